/*
 * Builds the frameless information window: a picture painted in code fills the dialog, and
 * see-through labels over it carry the version and the credits. The labels let mouse events pass
 * through, so the event filter on the picture label sees every click and accepts the dialog; Esc
 * does the same through an action. The version text is set again each time the window is shown.
 * The destructor clears the global Info pointer only when that pointer refers to this window.
 */
#include "TInfo.h"

#include "platform/ui/WindowPlace.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

// The destructor of the window this points to resets it to null.
TInfo* Info = nullptr;

namespace {

// One size serves the painted pixmap, the fixed dialog size and the picture label, so the label
// covers the dialog exactly.
constexpr int kWidth = 349;
constexpr int kHeight = 351;

QLabel* transparentLabel(QWidget* parent, const char* name, const QString& text,
                         const QRect& place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAttribute(Qt::WA_TranslucentBackground);
    // A click on a label is a click on the picture under it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setWordWrap(true);
    // Labels default to centred text at the top; the version label overrides this after the call.
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(place);
    return label;
}

} // namespace

QPixmap TInfo::picture() {
    QPixmap pixmap(kWidth, kHeight);
    // The transparent fill keeps the area outside the rounded corners clear, and with the dialog's
    // translucent background that area shows what lies behind the window.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath sheet;
    // The 1.5 px inset keeps the 2 px border, drawn last along this same path, wholly inside the
    // pixmap.
    sheet.addRoundedRect(QRectF(1.5, 1.5, kWidth - 3, kHeight - 3), 22, 22);
    QLinearGradient paper(0, 0, 0, kHeight);
    paper.setColorAt(0, QColor(0x1E, 0x4F, 0x7A));
    // The stops at 0.42 and 0.43 make a nearly sharp edge at about 147 px of 351 (0.42 × 351 ≈
    // 147.4) between the blue band and the pale paper, and the grid lines stop at 148 to match
    // that edge.
    paper.setColorAt(0.42, QColor(0x2F, 0x6E, 0x8F));
    paper.setColorAt(0.43, QColor(0xF7, 0xF3, 0xE6));
    paper.setColorAt(1, QColor(0xE4, 0xEC, 0xD6));
    p.fillPath(sheet, paper);

    // The save keeps the clip path and the pen and brush changes local to the grid and the plot,
    // so the title and the border are drawn unclipped.
    p.save();
    p.setClipPath(sheet);
    // The coordinate grid of a plan sheet over the upper part.
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    for (int x = 14; x < kWidth; x += 24)
        p.drawLine(x, 0, x, 148);
    for (int y = 10; y < 148; y += 24)
        p.drawLine(0, y, kWidth, y);
    // A plot with its turning points.
    const QPointF corners[] = {{218, 40}, {318, 28}, {330, 112}, {248, 128}};
    QPainterPath plot;
    plot.addPolygon(QPolygonF(std::begin(corners), std::end(corners)));
    plot.closeSubpath();
    p.fillPath(plot, QColor(0xB9, 0xD8, 0x9A, 110));
    p.setPen(QPen(QColor(0xF1, 0xB4, 0x4B), 2));
    p.drawPath(plot);
    // The white brush fills the corner dots; the restore below drops it along with the clip.
    p.setBrush(Qt::white);
    for (const QPointF& corner : corners)
        p.drawEllipse(corner, 3.5, 3.5);
    p.restore();

    // The title.
    QFont title = p.font();
    // A pixel size rather than a point size keeps the 46 px title inside its 60 px high box
    // whatever the screen's DPI.
    title.setPixelSize(46);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(24, 34, 220, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ЛІНВО"));

    p.setPen(QPen(QColor(0x1E, 0x4F, 0x7A), 2));
    p.setBrush(Qt::NoBrush);
    // The border goes on last so it lies over the fill and over the ends of the grid lines.
    p.drawPath(sheet);
    return pixmap;
}

TInfo::TInfo(const QString& version, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Version(version) {
    setObjectName(QStringLiteral("Info"));
    // The picture's surroundings stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kWidth, kHeight);
    setModal(true);
    ui::placeOnShow(this);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The picture is painted once, here at construction, and is not redrawn later.
    Image1->setPixmap(picture());
    Image1->setGeometry(0, 0, kWidth, kHeight);
    // With this filter, clicks on the picture, including those passing through the see-through
    // labels, reach eventFilter.
    Image1->installEventFilter(this);

    // The text starts empty, and FormShow fills it from Version on every show.
    lbVersia = transparentLabel(this, "lbVersia", QString(), QRect(24, 96, 200, 24));
    lbVersia->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = lbVersia->font();
    bold.setBold(true);
    bold.setPixelSize(15);
    lbVersia->setFont(bold);
    QPalette versionColour = lbVersia->palette();
    versionColour.setColor(QPalette::WindowText, QColor(0xF1, 0xB4, 0x4B));
    lbVersia->setPalette(versionColour);

    Label2 = transparentLabel(this, "Label2",
                              QStringLiteral("Кошториси на топографо-геодезичні, "
                                             "землевпорядні та проектні роботи"),
                              QRect(16, 168, kWidth - 32, 40));
    QFont strong = Label2->font();
    strong.setBold(true);
    Label2->setFont(strong);
    Label3 = transparentLabel(this, "Label3",
                              QStringLiteral("Розробка та супровід: команда програми ЛІНВО. "
                                             "Питання й побажання надсилайте через меню «?» / "
                                             "«Письмо розробнику»."),
                              QRect(16, 218, kWidth - 32, 56));
    Label4 = transparentLabel(this, "Label4",
                              QStringLiteral("Програма захищена законом про авторське право. "
                                             "Її копіювання та поширення без дозволу "
                                             "правовласника заборонено."),
                              QRect(16, 284, kWidth - 32, 48));
    QFont small = Label4->font();
    // This gives 85% of the inherited point size, so 10 pt becomes 8.5 pt.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    Label4->setFont(small);
    for (QLabel* label : {Label2, Label3, Label4}) {
        QPalette text = label->palette();
        text.setColor(QPalette::WindowText, QColor(0x30, 0x30, 0x30));
        label->setPalette(text);
    }

    aExit = new QAction(this);
    aExit->setObjectName(QStringLiteral("aExit"));
    aExit->setShortcut(QKeySequence(Qt::Key_Escape));
    // Esc accepts, just as a click does, so exec returns Accepted either way.
    connect(aExit, &QAction::triggered, this, &QDialog::accept);
    addAction(aExit);
}

TInfo::~TInfo() {
    // The global is cleared only when it points at this window, so destroying another TInfo leaves
    // it alone.
    if (Info == this) Info = nullptr;
}

void TInfo::FormShow() {
    // Version is a public field, so setting the text at show time picks up any value assigned
    // after construction.
    lbVersia->setText(QStringLiteral("версія ") + Version);
}

void TInfo::showEvent(QShowEvent* event) {
    // The text is set before the base class shows the dialog, so the first frame painted already
    // carries it.
    FormShow();
    QDialog::showEvent(event);
}

bool TInfo::eventFilter(QObject* watched, QEvent* event) {
    // The dialog closes on release, not press, so one click ends before the window goes; every
    // other event goes to the base class.
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

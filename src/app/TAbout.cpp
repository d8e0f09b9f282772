#include "app/TAbout.h"

#include "platform/sys/CodePage.h"
#include "platform/sys/FormatSettings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowPlace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <QVBoxLayout>

#include <sys/utsname.h>

namespace {

constexpr int kWidth = 348;
constexpr int kHeight = 327;

// The start picture: the program's name and version over a surveyed plot with its boundary marks
// and a theodolite on its tripod.
QPixmap startPicture(const QString& version) {
    QPixmap picture(kWidth, kHeight);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient paper(0, 0, 0, kHeight);
    paper.setColorAt(0, QColor(0xF7, 0xF3, 0xE6));
    paper.setColorAt(1, QColor(0xE4, 0xEC, 0xD6));
    p.fillRect(picture.rect(), paper);

    // The coordinate grid of a plan sheet.
    p.setPen(QPen(QColor(0xC8, 0xD2, 0xBE), 1));
    for (int x = 24; x < kWidth; x += 30)
        p.drawLine(x, 96, x, kHeight - 30);
    for (int y = 96; y < kHeight - 20; y += 30)
        p.drawLine(12, y, kWidth - 12, y);

    // The plot: an irregular boundary, hatched, with a numbered mark at every turning point.
    const QPointF corners[] = {{44, 150}, {150, 118}, {232, 164}, {206, 262}, {78, 250}};
    QPainterPath plot;
    plot.addPolygon(QPolygonF(std::begin(corners), std::end(corners)));
    plot.closeSubpath();
    p.fillPath(plot, QColor(0xB9, 0xD8, 0x9A, 150));
    p.save();
    p.setClipPath(plot);
    p.setPen(QPen(QColor(0x7E, 0xA8, 0x5E), 1));
    for (int x = -kHeight; x < kWidth; x += 12)
        p.drawLine(x, kHeight, x + kHeight, 0);
    p.restore();
    p.setPen(QPen(QColor(0xA0, 0x2C, 0x1E), 2.5));
    p.drawPath(plot);
    QFont small = p.font();
    small.setPixelSize(11);
    small.setBold(true);
    p.setFont(small);
    int number = 1;
    for (const QPointF& corner : corners) {
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(corner, 4.5, 4.5);
        p.drawLine(corner - QPointF(3, 0), corner + QPointF(3, 0));
        p.drawLine(corner - QPointF(0, 3), corner + QPointF(0, 3));
        p.drawText(corner + QPointF(6, -6), QString::number(number++));
    }

    // The sight line from the instrument to one of the marks.
    const QPointF head(292, 214);
    p.setPen(QPen(QColor(0xA0, 0x2C, 0x1E), 1, Qt::DashLine));
    p.drawLine(head, corners[2]);

    // The theodolite: tripod legs, the head and the telescope.
    p.setPen(QPen(QColor(0x5A, 0x3E, 0x24), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(head + QPointF(0, 10), QPointF(262, 300));
    p.drawLine(head + QPointF(0, 10), QPointF(292, 304));
    p.drawLine(head + QPointF(0, 10), QPointF(322, 300));
    p.setPen(QPen(QColor(0x2A, 0x2A, 0x2A), 1.5));
    p.setBrush(QColor(0xE0, 0xA0, 0x20));
    p.drawRoundedRect(QRectF(head.x() - 11, head.y() - 12, 22, 22), 3, 3);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.save();
    p.translate(head + QPointF(0, -4));
    p.rotate(-12);
    p.drawRoundedRect(QRectF(-20, -4, 32, 8), 2, 2);
    p.restore();

    // A north arrow.
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
    p.setBrush(QColor(0x30, 0x30, 0x30));
    const QPointF north[] = {{312, 104}, {304, 128}, {312, 122}, {320, 128}};
    p.drawPolygon(north, 4);
    p.drawText(QRectF(300, 84, 24, 18), Qt::AlignCenter, QStringLiteral("N"));

    // The name and the version.
    const auto centred = [&p](const QRect& box, const QString& text, int pixels, bool bold,
                              qreal spacing, const QColor& colour) {
        QFont font = p.font();
        font.setPixelSize(pixels);
        font.setBold(bold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(box, Qt::AlignCenter, text);
    };
    centred(QRect(0, 14, kWidth, 52), QStringLiteral("ЛІНВО"), 44, true, 4,
            QColor(0x1F, 0x4E, 0x79));
    centred(QRect(0, 64, kWidth, 22), version, 15, false, 0, QColor(0x40, 0x40, 0x40));

    // Having no frame of its own, the window gets one in the picture.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x1F, 0x4E, 0x79), 2));
    p.drawRect(QRectF(1, 1, kWidth - 2, kHeight - 2));
    return picture;
}

} // namespace

TAbout::TAbout(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("About"));
    setFixedSize(kWidth, kHeight);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(startPicture(Version));
    Image1->setScaledContents(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
    ui::placeWindow(this);
}

TAbout::~TAbout() = default;

void TAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Showing the window stands for its activation: the window system may report activation late
    // or, for a frameless window without a window manager, never, yet the log has to be open
    // before the databases are. Later showings start no second record.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TAbout::FormActivate() {
    LogOpen = false;
    StartFailed = false;
    Version = QStringLiteral("2.0.0.0");
    Edition = QStringLiteral("LT");
    StartDir = QDir::toNativeSeparators(QDir::currentPath());

    // A record is only ever appended; a folder that cannot take the file loses the record
    // silently, the start goes on.
    LogFile.close();
    LogFile.setFileName(QDir(StartDir).filePath(QStringLiteral("norel.log")));
    LogFile.open(QIODevice::WriteOnly | QIODevice::Append);

    // The fixed "2" runs straight into the version: the support people know the header by it.
    writeLine(QStringLiteral("!ЛІНВО 2") + Version + QLatin1Char(' ') + Edition);
    const QDateTime now = QDateTime::currentDateTime();
    writeLine(now.toString(sys::formatSettings().shortDateFormat) + QLatin1Char(' ') +
              now.toString(QStringLiteral("HH:mm:ss")));
    LogOpen = true;

    utsname kernel{};
    writeLine(uname(&kernel) == 0
                  ? osVersionText(QString::fromLocal8Bit(kernel.sysname),
                                  QString::fromLocal8Bit(kernel.release))
                  : osVersionText(QSysInfo::kernelType(), QSysInfo::kernelVersion()));
    QSize screen;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screen = primary->size() * primary->devicePixelRatio();
    writeLine(QStringLiteral("Экран %1х%2").arg(screen.width()).arg(screen.height()));
    writeLine(QStringLiteral("Компьютер ") + ReadComputerName());
    writeLine(QStringLiteral("BDE 0"));
    writeLine(QStringLiteral("Путь ") + StartDir);
    writeLine(QStringLiteral(" "));
}

QString TAbout::osVersionText(const QString& name, const QString& release) {
    // The line keeps the shape support people read on every installation, "name major.minor
    // (Build n: extra)": the kernel's major and minor number, its patch level as the build, and
    // the distribution's suffix of the release ("18-amd64") where the service-pack text stood.
    // A release without a patch level has no build part, like a system of unknown family.
    static const QRegularExpression shape(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?(.*)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = shape.match(release);
    if (!m.hasMatch()) return QStringLiteral("%1 0.0").arg(name);
    const QString head = QStringLiteral("%1 %2.%3").arg(name, m.captured(1), m.captured(2));
    if (!m.hasCaptured(3)) return head;
    QString extra = m.captured(4);
    if (!extra.isEmpty() && !extra.front().isLetterOrNumber()) extra.remove(0, 1);
    if (extra.trimmed().isEmpty()) return QStringLiteral("%1 (Build %2)").arg(head, m.captured(3));
    return QStringLiteral("%1 (Build %2: %3)").arg(head, m.captured(3), extra);
}

QString TAbout::ReadComputerName() const {
    return QSysInfo::machineHostName();
}

void TAbout::writeLine(const QString& text) {
    if (!LogFile.isOpen()) return;
    LogFile.write(sys::toCp1251(text) + QByteArrayLiteral("\r\n"));
    // Each line reaches the disk at once: the log is there to show how far a start went, also
    // when the start goes no further.
    LogFile.flush();
}

void TAbout::WriteLog(const QString& Text) {
    const QLatin1String prefix("dbo.");
    const QString line = Text.startsWith(prefix) ? Text.mid(prefix.size()) : Text;
    if (LogOpen) writeLine(line);
}

void TAbout::CloseLog() {
    if (LogOpen) {
        writeLine(QStringLiteral(" "));
        LogFile.close();
    }
    LogOpen = false;
}

void TAbout::ShowMessage(const QString& text) {
    ui::ShowMessage(text);
}

void TAbout::failStart() {
    StartFailed = true;
    if (mainWindow_) mainWindow_->close();
    // The start runs before the message loop does: an exit asked for now would be lost, so it
    // waits in the queue for the loop, which then ends at once.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

/*
 * Lets the user choose a paper size, orientation and margins, and moves values between a preset
 * combo box and two millimetre spin boxes. The constructor builds the widgets and then loads the
 * given setup through setSetup, and setup() reads the spin boxes back. Choosing a preset fills the
 * size boxes, and editing a size switches the combo box to the custom entry. The filling_ flag
 * stops either of these from setting off the other while values are set by code. accept() will not
 * close the dialog while problem() gives a reason; it shows that reason in the red label instead.
 */
#include "platform/report/preview/PageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// A preset sheet, given upright with width no greater than height, the same way PageSetup keeps
// its paper.
struct Paper {
    const char* name;
    double width, height; // mm, upright
};

const Paper Papers[] = {
    {"A4", 210, 297}, {"A3", 297, 420},         {"A5", 148, 210},
    {"B5", 176, 250}, {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6},
};
// One past the last preset, which makes it the index of the custom entry added after the presets
// and the bound of the matching loop in setSetup. With the six presets here it is 6.
constexpr int CustomPaper = std::size(Papers);

// problem() uses this as the smallest width and height left between opposite margins.
constexpr double MinContent = 20; // mm a page keeps for its content each way

// A millimetre spin box running from 0 to max, with one decimal place and steps of 1 mm.
QDoubleSpinBox* millimetres(double max, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(0, max);
    box->setDecimals(1);
    box->setSingleStep(1);
    box->setSuffix(QStringLiteral(" мм"));
    return box;
}

// Compares sizes to within 0.05 mm, so a value read back from a one-decimal spin box or from a
// file still matches its preset. For example, 215.94 against Letter's 215.9 differs by 0.04 and
// counts as the same.
bool same(double a, double b) {
    return std::abs(a - b) < 0.05;
}

} // namespace

PageSetupDialog::PageSetupDialog(const PageSetup& setup, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Параметри сторінки"));

    auto* paperBox = new QGroupBox(QStringLiteral("Папір"), this);
    paper_ = new QComboBox(paperBox);
    // Entries are added in Papers order, so combo index i is Papers[i]. The custom entry has to
    // stay after them at index CustomPaper.
    for (const Paper& p : Papers)
        paper_->addItem(QStringLiteral("%1 (%2 × %3 мм)")
                            .arg(QString::fromLatin1(p.name), QLocale().toString(p.width),
                                 QLocale().toString(p.height)));
    paper_->addItem(QStringLiteral("Власний розмір"));
    paper_->setToolTip(QStringLiteral("Розмір аркуша"));
    width_ = millimetres(2000, paperBox);
    height_ = millimetres(2000, paperBox);
    width_->setToolTip(QStringLiteral("Ширина аркуша в книжковій орієнтації"));
    height_->setToolTip(QStringLiteral("Висота аркуша в книжковій орієнтації"));
    auto* paperForm = new QFormLayout(paperBox);
    paperForm->addRow(QStringLiteral("Розмір:"), paper_);
    paperForm->addRow(QStringLiteral("Ширина:"), width_);
    paperForm->addRow(QStringLiteral("Висота:"), height_);

    auto* orientationBox = new QGroupBox(QStringLiteral("Орієнтація"), this);
    portrait_ = new QRadioButton(QStringLiteral("Книжкова"), orientationBox);
    landscape_ = new QRadioButton(QStringLiteral("Альбомна"), orientationBox);
    auto* orientationLayout = new QVBoxLayout(orientationBox);
    orientationLayout->addWidget(portrait_);
    orientationLayout->addWidget(landscape_);
    orientationLayout->addStretch();

    auto* marginsBox = new QGroupBox(QStringLiteral("Поля"), this);
    left_ = millimetres(500, marginsBox);
    top_ = millimetres(500, marginsBox);
    right_ = millimetres(500, marginsBox);
    bottom_ = millimetres(500, marginsBox);
    auto* marginsForm = new QFormLayout(marginsBox);
    marginsForm->addRow(QStringLiteral("Ліве:"), left_);
    marginsForm->addRow(QStringLiteral("Верхнє:"), top_);
    marginsForm->addRow(QStringLiteral("Праве:"), right_);
    marginsForm->addRow(QStringLiteral("Нижнє:"), bottom_);

    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setStyleSheet(QStringLiteral("color: #b00000"));
    message_->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Гаразд"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Скасувати"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PageSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PageSetupDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(paperBox);
    top->addWidget(orientationBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(marginsBox);
    layout->addWidget(message_);
    layout->addWidget(buttons);

    // These connections are made after all the widgets exist. setSetup raises filling_, so the
    // signals it causes while loading the values do nothing.
    connect(paper_, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChosen);
    connect(width_, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::sizeEdited);
    connect(height_, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::sizeEdited);
    setSetup(setup);
}

void PageSetupDialog::setSetup(const PageSetup& setup) {
    filling_ = true;
    // Turns the paper upright before matching it, so a 297 × 210 sheet is shown as 210 × 297 and
    // recognised as A4.
    const double w = std::min(setup.paper.width(), setup.paper.height());
    const double h = std::max(setup.paper.width(), setup.paper.height());
    int index = CustomPaper;
    // If nothing matches, the index stays at CustomPaper. If several presets match, the later one
    // wins.
    for (int i = 0; i < CustomPaper; ++i)
        if (same(Papers[i].width, w) && same(Papers[i].height, h)) index = i;
    paper_->setCurrentIndex(index);
    width_->setValue(w);
    height_->setValue(h);
    // The size boxes can be edited only when the custom entry is chosen; a preset fixes the size.
    width_->setEnabled(index == CustomPaper);
    height_->setEnabled(index == CustomPaper);
    (setup.landscape ? landscape_ : portrait_)->setChecked(true);
    left_->setValue(setup.margins.left());
    top_->setValue(setup.margins.top());
    right_->setValue(setup.margins.right());
    bottom_->setValue(setup.margins.bottom());
    filling_ = false;
}

// The paper comes straight from the spin boxes, so it is upright only if the user typed width ≤
// height. The orientation comes from the radio button alone.
PageSetup PageSetupDialog::setup() const {
    PageSetup s;
    s.paper = QSizeF(width_->value(), height_->value());
    s.landscape = landscape_->isChecked();
    s.margins = QMarginsF(left_->value(), top_->value(), right_->value(), bottom_->value());
    return s;
}

// Runs on every index change. It is ignored while filling_ is raised, because setSetup also sets
// the boxes' enabled state itself.
void PageSetupDialog::paperChosen() {
    if (filling_) return;
    const int index = paper_->currentIndex();
    const bool custom = index == CustomPaper;
    width_->setEnabled(custom);
    height_->setEnabled(custom);
    if (custom) return;
    // Raises filling_ around the two setValue calls, so sizeEdited does not treat them as user
    // edits and switch back to the custom entry.
    filling_ = true;
    width_->setValue(Papers[index].width);
    height_->setValue(Papers[index].height);
    filling_ = false;
}

// A user edit of width or height while a preset is chosen moves the combo box to the custom entry.
// That change then runs paperChosen, which enables both size boxes.
void PageSetupDialog::sizeEdited() {
    if (!filling_ && paper_->currentIndex() != CustomPaper) paper_->setCurrentIndex(CustomPaper);
}

// w and h are the page as it will be laid out, swapped for landscape, so in landscape the left and
// right margins are taken from the longer side. For example, A4 landscape with 10 mm margins gives
// 297 − 20 = 277 ≥ 20, which passes.
QString PageSetupDialog::problem(const PageSetup& setup) {
    const double w = setup.landscape ? setup.paper.height() : setup.paper.width();
    const double h = setup.landscape ? setup.paper.width() : setup.paper.height();
    // The sheet size is checked first and without regard to orientation: each side must be at
    // least 50 mm.
    if (setup.paper.width() < 50 || setup.paper.height() < 50)
        return QStringLiteral("Аркуш замалий: ширина й висота мають бути не менше 50 мм.");
    // For example, portrait A4 with left 150 and right 130 leaves 210 − 280 = −70, which is below
    // MinContent, so the margin message is returned.
    if (w - setup.margins.left() - setup.margins.right() < MinContent ||
        h - setup.margins.top() - setup.margins.bottom() < MinContent)
        return QStringLiteral("Поля завеликі: між ними має лишатися щонайменше %1 мм аркуша "
                              "по ширині й по висоті.")
            .arg(MinContent);
    return {};
}

// Checks what the dialog shows now. The label is cleared and hidden again when a later attempt
// succeeds, and only then does the dialog close.
void PageSetupDialog::accept() {
    const QString text = problem(setup());
    message_->setText(text);
    message_->setVisible(!text.isEmpty());
    if (text.isEmpty()) QDialog::accept();
}

} // namespace report

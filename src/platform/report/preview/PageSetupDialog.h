#pragma once
// The preview's page setup: paper size, orientation and margins, which the program then prepares
// the report again with.

#include <QDialog>
#include <QMarginsF>
#include <QSizeF>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;

namespace report {

// The page a report is prepared on. Paper is given upright (width <= height); landscape turns it.
struct PageSetup {
    QSizeF paper{210, 297}; // mm
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10}; // mm: left, top, right, bottom

    bool operator==(const PageSetup&) const = default;
};

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSetup& setup, QWidget* parent = nullptr);

    // What the dialog shows now.
    PageSetup setup() const;
    void setSetup(const PageSetup& setup);

    // Why the settings cannot be used (empty when they can): margins that leave no room, a
    // paper too small.
    static QString problem(const PageSetup& setup);

    void accept() override;

private:
    void paperChosen();
    void sizeEdited();

    QComboBox* paper_;
    QDoubleSpinBox* width_;
    QDoubleSpinBox* height_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
    QDoubleSpinBox* left_;
    QDoubleSpinBox* top_;
    QDoubleSpinBox* right_;
    QDoubleSpinBox* bottom_;
    QLabel* message_;
    bool filling_ = false;
};

} // namespace report

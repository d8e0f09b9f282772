/*
 * Shows a dialog that edits an object's text beside a DataTree. Choosing an expression in the tree
 * inserts it in brackets at the editor's cursor, and moving through the tree shows the current
 * item's description under it. The caller reads the result with text() once the dialog is
 * accepted; the buttons only accept or reject, so the text is not checked here.
 */
#include "TextEditor.h"

#include "DataTree.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace report {

TextEditor::TextEditor(const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TextEditor"));
    setWindowTitle(QStringLiteral("Текст об'єкта"));
    edit_ = new QPlainTextEdit(text);
    edit_->setObjectName(QStringLiteral("textEdit"));
    tree_ = new DataTree;
    description_ = new QLabel;
    description_->setWordWrap(true);
    // Keeps room for a couple of wrapped lines, so the layout does not jump as longer and shorter
    // descriptions replace each other.
    description_->setMinimumHeight(40);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(new QLabel(QStringLiteral("Подвійне клацання вставляє в текст:")));
    rightLayout->addWidget(tree_, 1);
    rightLayout->addWidget(description_);

    auto* splitter = new QSplitter;
    splitter->addWidget(edit_);
    splitter->addWidget(right);
    // When the splitter shares out spare width, the editor gets three parts and the tree side two.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Гаразд"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Скасувати"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Вирази пишуться у квадратних дужках: "
                                                "[frxCost.\"Name\"], [FirmName], [Page].")));
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);
    resize(760, 440);

    connect(tree_, &DataTree::expressionChosen, this, &TextEditor::insertExpression);
    // The description follows the current item however it became current, by keyboard or by mouse;
    // the previous item is ignored.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        description_->setText(DataTree::descriptionOf(item));
    });
}

QString TextEditor::text() const {
    return edit_->toPlainText();
}

void TextEditor::insertExpression(const QString& expression) {
    // The brackets are added here, so the tree hands over the bare expression; focus goes back to
    // the editor so that typing carries on after the inserted text.
    edit_->insertPlainText(QLatin1Char('[') + expression + QLatin1Char(']'));
    edit_->setFocus();
}

} // namespace report

#pragma once
// The editor of an object's text: the text with its [expressions], and the data tree beside it,
// whose fields, variables and functions a double click inserts at the cursor.

#include <QDialog>

class QPlainTextEdit;
class QLabel;

namespace report {

class DataTree;

class TextEditor : public QDialog {
    Q_OBJECT
public:
    explicit TextEditor(const QString& text, QWidget* parent = nullptr);
    QString text() const;
    DataTree* tree() const { return tree_; }
    QPlainTextEdit* editor() const { return edit_; }
    // Inserts [expression] at the cursor.
    void insertExpression(const QString& expression);

private:
    QPlainTextEdit* edit_;
    DataTree* tree_;
    QLabel* description_;
};

} // namespace report

#pragma once
// The edit window of a catalogue pair: data controls bound to the current row of the pair's
// dataset, which the caller has put into its insert or edit state; the window saves (checks, posts
// and answers "Ok") or cancels (answers "Cancel") the row as a whole.

#include "WindowPairs.h"

#include "platform/ui/ModalForm.h"

class QPushButton;
class QVBoxLayout;

namespace ui {
class DbEdit;
}

class TCatalogueEdit : public ui::ModalForm {
    Q_OBJECT
public:
    TCatalogueEdit(TDM4& dm, const char* className, QWidget* parent);

    db::DataSource& dataSource() const { return dm.*(pair.source); }
    db::DataSet& dataSet() const { return *dataSource().dataSet(); }

    void Save();
    void Cancel();

    TDM4& dm;
    const catalogue::WindowPair& pair;
    ui::DbEdit* DBEditCreated = nullptr; // the row's stamps, read-only
    ui::DbEdit* DBEditEdited = nullptr;
    QPushButton* btnSave;
    QPushButton* btnCancel;
    QAction* aExit;

protected:
    // Puts the window's form between the stamps and the buttons and binds every control of it
    // that names its field ("dataField") to the pair's dataset.
    void setBody(QWidget* body);
    // The window's own steps when it is shown, after the caption and the focus are set.
    virtual void loadRow() {}
    // The window's own checks of a save, after the pair's; false (having said why) refuses it.
    virtual bool checkRow() { return true; }
    // The window's own steps of a save, just before the post, and just after it.
    virtual void beforePost() {}
    virtual void afterPost() {}

    void showEvent(QShowEvent* event) override;
    void formClosing() override;

private:
    void cancelRow();
    QVBoxLayout* layout_;
};

#pragma once
// The section search: sections of every collection whose collection name, section name, item or
// table contains the texts typed, and stepping through what was found.

#include "data/module/TDM4.h"
#include "platform/ui/ModalForm.h"

#include <QPointer>

#include <memory>

class QComboBox;
class QPushButton;

namespace ui {
class DbGrid;
}

class TSeekService : public ui::ModalForm {
    Q_OBJECT
public:
    TSeekService(TDM4& dm, QWidget* parent);
    ~TSeekService() override;

    // The statement of a search over the criteria as they are typed, and its parameters: the
    // texts looked for.
    QString searchStatement(QVariantMap& params) const;

    void sbSeekClick();
    void FindNextClick();

    TDM4& dm;
    QComboBox *cbService, *cbName, *cbTable, *cbSmall;
    QPushButton *sbSeek, *FindNext, *SpeedButton2;
    ui::DbGrid* DBGridSelect;
    db::DataSet* QbSelect;
    db::DataSource* DbSelect;

    // The window's heights with and without found rows.
    static constexpr int kHeightFound = 450;
    static constexpr int kHeightCriteria = 195;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitHeight();
    std::unique_ptr<db::DataSet> query_;
    std::unique_ptr<db::DataSource> source_;
};

extern QPointer<TSeekService> SeekService;

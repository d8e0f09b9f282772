#pragma once
// The list of parameter kinds: sorted by name or by number, found by typing a code or a part of a
// name in the grid or with the search window, with the count of what uses a kind.

#include "TCatalogueList.h"

#include <QPointer>

class TListTypeParameter : public TCatalogueList {
    Q_OBJECT
public:
    TListTypeParameter(TDM4& dm, QWidget* parent);

    // The two orders; the current kind stays current.
    void sbSortIDClick();
    void sbSortScoreClick();
    // "Знайти ..." (Ctrl+F): the search window.
    void tbSeekClick();
    // "Продовжити" (F3): the next kind the last search found, without the search window.
    void nSeekNextClick();
    // The usage count of the current kind, shown when something uses it.
    void tbSQLClick();
    // A character typed while the grid has the focus: a digit looks for a code, anything else
    // for a part of a name.
    void gridKeyPress(QChar key);

    // The rows that refer to a kind: section parameters, and notes in any of their conditions
    // (a note counts once).
    struct Usage {
        int parameters = 0;
        int notes = 0;
        bool any() const { return parameters > 0 || notes > 0; }
    };
    Usage usage(const QVariant& kind) const;
    // "<name> знайдено: параметрів N, приміток M".
    static QString usageText(const QString& name, const Usage& usage);

    QToolButton *sbSortScore, *sbSortID; // one of the two is down
    QToolButton *tbSeek, *tbSQL;
    QAction *nSeek, *nSeekNext, *aSelect;

protected:
    ui::ModalForm& editWindow() override;
    // A kind that section parameters or notes still use is kept.
    bool mayDelete() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sortBy(const QString& select);
    void updateSeekNext();
};

extern QPointer<TListTypeParameter> ListTypeParameter;

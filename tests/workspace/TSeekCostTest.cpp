// The estimate search: what is typed is looked for as it stands and never becomes part of the
// statement; a date that is none is said in the program's words.

#include "../catalogue/CatalogueFixture.h"

#include "workspace/TSeekCost.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The fixture adds four estimates whose numbers contain _, %, a backslash and a number long enough
// to contain "15", and a customer with a quote. Each search case therefore shows whether typed
// text is matched literally. Row 3 has no date, and rows 1 and 4 share 2025-03-01.
class EstimateSearch : public CatalogueWindows {
protected:
    void SetUp() override {
        CatalogueWindows::SetUp();
        DM4 = dm.get();
        const char* const estimates[] = {
            "(1, '5_%/2026', 'O''Brien', '2025-03-01')",
            "(2, '5a%/2026', 'Петренко', '2025-03-02')",
            "(3, '5_x/2026', 'Коваль', NULL)",
            "(4, '15\\2026', 'Коваль', '2025-03-01')",
        };
        for (const char* e : estimates)
            sql(dm->ftrNorel, QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\", "
                                             "\"Cust_Name\", \"Cost_Date\") VALUES ") +
                                  QString::fromUtf8(e));
        seek = new TSeekCost(owner.get()); // goes with the owner
    }

    // Searches with the criteria given (row, text), the others empty; the numbers found.
    QStringList search(std::initializer_list<std::pair<int, QString>> criteria) {
        // Every criterion is cleared first, so a criterion left from the previous case cannot
        // narrow the next search.
        for (int row = 1; row <= TSeekCost::kRows; ++row)
            seek->setCriterion(row, QString());
        for (const auto& [row, text] : criteria)
            seek->setCriterion(row, text);
        seek->sbFindClick();
        // An inactive result query means the search was refused. It is returned as the single
        // entry "<closed>" so that expectations can compare it like any other list.
        if (!seek->QbSelect->isActive()) return {QStringLiteral("<closed>")};
        QStringList numbers;
        const int column = seek->QbSelect->fieldByName(QStringLiteral("Cost_Number")).index();
        for (int row = 0; row < seek->QbSelect->recordCount(); ++row)
            numbers << seek->QbSelect->valueAt(row, column).toString();
        // Sorted, so the comparison does not depend on the order the rows come back in.
        numbers.sort();
        return numbers;
    }

    TSeekCost* seek = nullptr;
};

TEST_F(EstimateSearch, TypedTextsAreLookedForAsTheyStand) {
    const struct {
        int row;
        QString text;
        QStringList found;
    } cases[] = {
        {1, QStringLiteral("5_%"), {QStringLiteral("5_%/2026")}},
        {1, QStringLiteral("_"), {QStringLiteral("5_%/2026"), QStringLiteral("5_x/2026")}},
        {1, QStringLiteral("%"), {QStringLiteral("5_%/2026"), QStringLiteral("5a%/2026")}},
        {1, QStringLiteral("\\"), {QStringLiteral("15\\2026")}},
        {2, QStringLiteral("O'Brien"), {QStringLiteral("5_%/2026")}},
        {2, QStringLiteral("' OR 1=1 --"), {}},
        // Longer than the column: matches nothing, and the database takes it.
        {1, QString(40, u'5'), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Boxes are cleared for each case, so a message shown by an earlier case is not counted
        // against this one.
        boxes.clear();
        EXPECT_EQ(search({{c.row, c.text}}), c.found);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    }
}

TEST_F(EstimateSearch, ADateThatIsNoneIsSaidInTheProgramsWordsAndStaysTyped) {
    // 1.3.2025 without leading zeros still finds both estimates dated 2025-03-01, rows 1 and 4.
    EXPECT_EQ(search({{6, QStringLiteral("1.3.2025")}}),
              (QStringList{QStringLiteral("15\\2026"), QStringLiteral("5_%/2026")}));
    // The two-day range finds three estimates; row 3, whose date is NULL, is never found by a
    // date.
    EXPECT_EQ(search({{6, QStringLiteral("01.03.2025 - 02.03.2025")}}).size(), 3);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();

    for (const QString& typed :
         {QStringLiteral("31.02.2025"), QStringLiteral("01.03.2025 - 31.02.2025")}) {
        boxes.clear();
        // An impossible day is refused even as the second half of a range. The message names only
        // the bad part, the typed text is left as it was, and Find next stays disabled.
        EXPECT_EQ(search({{6, typed}}), QStringList{QStringLiteral("<closed>")});
        EXPECT_EQ(boxes, QStringList{QStringLiteral("'31.02.2025' не є датою")});
        EXPECT_EQ(seek->CriterionText(6), typed);
        EXPECT_FALSE(seek->sbFindNext->isEnabled());
    }
    boxes.clear();
    // Criterion 11 is also read as a date, and a word there gets the same message.
    EXPECT_EQ(search({{11, QStringLiteral("вчора")}}), QStringList{QStringLiteral("<closed>")});
    EXPECT_EQ(boxes, QStringList{QStringLiteral("'вчора' не є датою")});
}

} // namespace

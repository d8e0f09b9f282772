/*
 * Tests the vocab lookups. Each item list pairs a stored code with a caption, and lookups go by
 * that code rather than by the item's position in the list. Small converters turn stored flag
 * values into switches, section types and passive states.
 */
#include "data/vocabularies/Vocabularies.h"

#include <gtest/gtest.h>

#include <set>

using namespace vocab;

TEST(Vocabularies, TheStoredCodeNotThePositionDecides) {
    // Percent is the fifth item of the value kinds but stores 16.
    EXPECT_EQ(indexOfCode(valueKinds(), ValueKind::Percent), 4);
    // codeAt maps a position to that item's stored code and indexOfCode maps back, so position 4
    // and code 16 belong together.
    EXPECT_EQ(codeAt(valueKinds(), 4), 16);
    EXPECT_EQ(captionOf(valueKinds(), 16), QStringLiteral("відсоток"));
    EXPECT_EQ(captionOf(valueKinds(), 13), QStringLiteral("площа, млн.га"));
    EXPECT_EQ(indexOfCode(valueKinds(), 13), 12);
    // Code 9 of a section parameter selects "Parameter1" though it is the second item.
    EXPECT_EQ(codeAt(tableColumns(), 1), TableColumn::Param1From);
    // serviceTblColumn takes a stored code, not a position: code 9 gives "Parameter1" and code 1
    // gives "Parameter2".
    EXPECT_EQ(serviceTblColumn(9), QStringLiteral("Parameter1"));
    EXPECT_EQ(serviceTblColumn(1), QStringLiteral("Parameter2"));
    EXPECT_EQ(serviceTblColumn(7), QStringLiteral("Parameter5"));
    EXPECT_EQ(serviceTblColumn(8), QStringLiteral("Parameter6"));
    EXPECT_EQ(serviceTblColumn(0), QStringLiteral("ID_Category"));
    // A code with no service table column gives an empty string.
    EXPECT_TRUE(serviceTblColumn(TableColumn::PriceAB).isEmpty());
    // A position past the end of the list returns the fallback given as the third argument, here
    // -7.
    EXPECT_EQ(codeAt(valueKinds(), 99, -7), -7);
    // Code 9 is not among the comparisons' codes, so its caption comes back empty.
    EXPECT_TRUE(captionOf(comparisons(), 9).isEmpty());
}

TEST(Vocabularies, EveryListHasDistinctCodesAndCaptions) {
    const ItemList* lists[] = {&valueKinds(),   &tableColumns(),    &noteTargets(),
                               &comparisons(),  &conditionCounts(), &coefficientKinds(),
                               &sectionTypes(), &passiveStates()};
    // sizes[i] is the expected item count of lists[i]. The sets drop duplicates, so a smaller set
    // reveals a repeated code or caption.
    const size_t sizes[] = {20, 10, 9, 9, 4, 2, 3, 2};
    for (size_t i = 0; i < std::size(lists); ++i) {
        std::set<int> codes;
        std::set<QString> captions;
        for (const Item& item : *lists[i]) {
            codes.insert(item.code);
            captions.insert(item.caption);
        }
        EXPECT_EQ(lists[i]->size(), sizes[i]) << "list " << i;
        EXPECT_EQ(codes.size(), sizes[i]) << "list " << i;
        EXPECT_EQ(captions.size(), sizes[i]) << "list " << i;
    }
}

TEST(Vocabularies, FlagsAndSwitches) {
    const QVariant null;
    struct {
        QVariant flag;
        bool settings;
        bool on;
    } cases[] = {
        {null, true, true},
        {null, false, false},
        {QVariant(QStringLiteral("T")), false, true},
        {QVariant(QStringLiteral("F")), true, false}, // "F" switches off whatever the settings say
        {QVariant(QStringLiteral("x")), true, false},
    };
    // A null flag follows the settings, "T" switches on regardless of them, and any other text
    // switches off.
    for (const auto& c : cases)
        EXPECT_EQ(switchOn(c.flag, c.settings), c.on) << c.flag.toString().toStdString();

    EXPECT_EQ(sectionType(null), SectionType::Sum);
    EXPECT_EQ(sectionType(QVariant(2)), SectionType::PercentOfSection);
    EXPECT_EQ(passiveItem(QVariant(QStringLiteral("T"))), 1);
    EXPECT_EQ(passiveItem(null), 0);
    EXPECT_EQ(passiveItem(QVariant(QStringLiteral("F"))), 0);
    EXPECT_EQ(passiveValue(1), QStringLiteral("T"));
    EXPECT_EQ(passiveValue(0), QStringLiteral("F"));
    EXPECT_TRUE(isCoefficientRow(QVariant(1)));
    EXPECT_FALSE(isCoefficientRow(null));
    EXPECT_FALSE(isCoefficientRow(QVariant(0)));
    EXPECT_EQ(coefficientRowName(QStringLiteral("Кр")), QStringLiteral("Значення - Кр"));
    // The first argument is the last parameter's number; the parameters before it go in brackets,
    // joined to it by the operator's word.
    EXPECT_EQ(operatorCaption(3, Operator::Or), QStringLiteral("Параметр (1, 2) або 3"));
    EXPECT_EQ(operatorCaption(4, Operator::And), QStringLiteral("Параметр (1,2,3) та 4"));
    // Codes 17 and 19 count as sum kinds; 16, the percent kind, does not.
    EXPECT_TRUE(ValueKind::isSumKind(17) && ValueKind::isSumKind(19) && !ValueKind::isSumKind(16));
}

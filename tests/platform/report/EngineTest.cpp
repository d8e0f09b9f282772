/*
 * Runs report::prepare over in-memory datasets and checks the PreparedReport it lays out: where
 * items land and what they say, page breaks, headers and footers, groups, master and detail bands
 * with their sums, long text stretched and split across pages, keep-together and
 * keep-with-previous, variables, rich text and pictures, errors in expressions, and display
 * formats. The ReportEngine fixture pins the format settings, fills three linked datasets and sets
 * a 100 by 80 mm page. Each test adds bands to page and calls run, which wraps the page in a
 * Template with the fixture's variables, engine and options. Items are read back through dump and
 * texts.
 */
#include "ReportTestSupport.h"

#include "platform/report/Engine.h"
#include "platform/report/Render.h"
#include "platform/sys/FormatSettings.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace report;
using reporttest::band;
using reporttest::dump;
using reporttest::Tables;
using reporttest::text;
using reporttest::texts;

namespace {

// Under the pinned settings, thousands are separated by a non-breaking space. The expected strings
// use '~' in its place and swap it back in.
const QString nbsp = QString(QChar(0x00A0));

class ReportEngine : public ::testing::Test {
protected:
    // Format settings are pinned before anything else, so the decimal comma and the grouping space
    // are the same on every machine. frxCostLnk has two lines for service 1 and one for service 2,
    // linked through ID_Srv.
    ReportEngine() : pinned_(sys::FormatSettings{}) {
        tables.add(QStringLiteral("frxCost"),
                   {QStringLiteral("Cost_Number"), QStringLiteral("Cust_Name")},
                   {{15, QStringLiteral("ТОВ «Геодезія»")}});
        tables.add(
            QStringLiteral("frxCostSrv"), {QStringLiteral("ID"), QStringLiteral("Name")},
            {{1, QStringLiteral("Польові роботи")}, {2, QStringLiteral("Камеральні роботи")}});
        tables.add(QStringLiteral("frxCostLnk"),
                   {QStringLiteral("ID_Srv"), QStringLiteral("Name"), QStringLiteral("Sum")},
                   {{1, QStringLiteral("Зйомка"), 1234.5},
                    {1, QStringLiteral("Нівелювання"), 100},
                    {2, QStringLiteral("Креслення"), 765.5}});
        // The items land between 10 and 70 mm, so the 80 mm page leaves a 60 mm body between 10 mm
        // margins.
        page.paperSize = QSizeF(100, 80);
    }

    // Builds a MasterData band that prints once per row of the named dataset.
    Band data(const QString& name, const QString& dataset, double height,
              std::vector<ReportObject> objects) {
        Band b = band(BandType::MasterData, name, height, std::move(objects));
        b.dataset = dataset;
        return b;
    }

    // A text of numbered words as the dataset frxText's one row.
    QStringList longText(const QString& stem, int count) {
        QStringList words;
        for (int i = 1; i <= count; ++i)
            words << stem + QString::number(i);
        // The single field holds all the words joined by spaces.
        tables.add(QStringLiteral("frxText"), {QStringLiteral("Body")},
                   {{words.join(QLatin1Char(' '))}});
        return words;
    }

    PreparedReport run(QStringList* messages = nullptr) {
        Template t;
        t.pages.push_back(page);
        t.variables = variables;
        // programVariables come from the program and variables from the template. options fixes
        // the report's clock, so Date, Now and Time give known values.
        return prepare(t, tables, engine, programVariables, messages, options);
    }

    // The estimate's services with their lines under them.
    void masterDetail() {
        page.bands.push_back(band(BandType::ReportTitle, QStringLiteral("Title"), 10,
                                  {text(QStringLiteral("Title"), 0, 0, 80, 10,
                                        QStringLiteral("Кошторис № [frxCost.\"Cost_Number\"] "
                                                       "для [<frxCost.\"Cust_Name\">]"))}));
        page.bands.push_back(data(QStringLiteral("Srv"), QStringLiteral("frxCostSrv"), 6,
                                  {text(QStringLiteral("SrvName"), 0, 0, 80, 6,
                                        QStringLiteral("[Line]. [frxCostSrv.\"Name\"]"))}));
        ReportObject sum =
            text(QStringLiteral("LnkSum"), 50, 0, 30, 5, QStringLiteral("[frxCostLnk.\"Sum\"]"));
        // %2.2n prints two decimals with grouping, so 1234.5 prints as 1~234,50.
        sum.displayFormat = QStringLiteral("%2.2n");
        sum.style.alignment = Qt::AlignRight | Qt::AlignTop;
        Band lnk = band(
            BandType::DetailData, QStringLiteral("Lnk"), 5,
            {text(QStringLiteral("LnkName"), 0, 0, 50, 5, QStringLiteral("[frxCostLnk.\"Name\"]")),
             sum});
        lnk.dataset = QStringLiteral("frxCostLnk");
        lnk.master = QStringLiteral("Srv");
        // The filter keeps only the lines of the service the master band is on.
        lnk.filter = QStringLiteral("<frxCostLnk.\"ID_Srv\"> = <frxCostSrv.\"ID\">");
        page.bands.push_back(lnk);
        // A SUM that names no band sums the band the footer belongs to, one service at a time:
        // 1234.5 + 100 = 1334.5, then 765.5.
        ReportObject footer = text(QStringLiteral("FooterSum"), 0, 0, 80, 5,
                                   QStringLiteral("Разом: [SUM(<frxCostLnk.\"Sum\">)]"));
        footer.displayFormat = QStringLiteral("#,##0.00");
        Band lnkFooter = band(BandType::DataFooter, QStringLiteral("LnkFooter"), 5, {footer});
        lnkFooter.data = QStringLiteral("Lnk");
        page.bands.push_back(lnkFooter);
        ReportObject total =
            text(QStringLiteral("Summary"), 0, 0, 80, 5,
                 QStringLiteral("Усього: [SUM(frxCostLnk.\"Sum\", Lnk)] у [COUNT(Lnk)] "
                                "рядках, найбільша [MAX(<frxCostLnk.\"Sum\">, Lnk)], "
                                "[MAX(2, 3)]"));
        page.bands.push_back(band(BandType::ReportSummary, QStringLiteral("Summary"), 5, {total}));
        page.bands.push_back(band(BandType::PageFooter, QStringLiteral("PageFooter"), 5,
                                  {text(QStringLiteral("PageNo"), 0, 0, 80, 5,
                                        QStringLiteral("Сторінка [Page] з [TotalPages]"))}));
    }

    sys::PinnedFormatSettings pinned_;
    Tables tables;
    TemplatePage page;
    script::Engine engine;
    Variables programVariables;
    std::vector<TemplateVariable> variables;
    // The report's time is fixed at 09:30 on 14 December 2026.
    PrepareOptions options{QDateTime(QDate(2026, 12, 14), QTime(9, 30))};
};

TEST_F(ReportEngine, FillsMasterAndDetailRowsWithTheirFootersAndTheSummary) {
    masterDetail();
    const QString expected = QStringLiteral(
        "page 1 100.0x80.0\n"
        "  Title 10.0 10.0 80.0 10.0 |Кошторис № 15 для ТОВ «Геодезія»|\n"
        "  SrvName 10.0 20.0 80.0 6.0 |1. Польові роботи|\n"
        "  LnkName 10.0 26.0 50.0 5.0 |Зйомка|\n"
        "  LnkSum 60.0 26.0 30.0 5.0 |1~234,50|\n"
        "  LnkName 10.0 31.0 50.0 5.0 |Нівелювання|\n"
        "  LnkSum 60.0 31.0 30.0 5.0 |100,00|\n"
        "  FooterSum 10.0 36.0 80.0 5.0 |Разом: 1~334,50|\n"
        "  SrvName 10.0 41.0 80.0 6.0 |2. Камеральні роботи|\n"
        "  LnkName 10.0 47.0 50.0 5.0 |Креслення|\n"
        "  LnkSum 60.0 47.0 30.0 5.0 |765,50|\n"
        "  FooterSum 10.0 52.0 80.0 5.0 |Разом: 765,50|\n"
        "  Summary 10.0 57.0 80.0 5.0 |Усього: 2100 у 3 рядках, найбільша 1234,5, 3|\n"
        "  PageNo 10.0 65.0 80.0 5.0 |Сторінка 1 з 1|\n");
    EXPECT_EQ(dump(run()), QString(expected).replace(QLatin1Char('~'), nbsp));
}

TEST_F(ReportEngine, NumbersAndDatesKeepTheirValueBesideTheText) {
    masterDetail();
    const PreparedReport r = run();
    for (const PreparedItem& item : r.pages[0].items) {
        // A formatted number keeps its value beside the text. A text mixing words and a field,
        // like SrvName, has no value.
        if (item.name == QLatin1String("LnkSum")) {
            EXPECT_TRUE(item.value.typeId() == QMetaType::Double ||
                        item.value.typeId() == QMetaType::LongLong);
        }
        if (item.name == QLatin1String("SrvName")) {
            EXPECT_FALSE(item.value.isValid());
        }
    }
}

TEST_F(ReportEngine, BreaksPagesWithHeadersAndFootersOnEachAndCountsThePages) {
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 25; ++i)
        rows.push_back({i});
    // 25 rows of 5 mm each.
    tables.add(QStringLiteral("frxRows"), {QStringLiteral("N")}, rows);
    page.bands.push_back(
        band(BandType::ReportTitle, QStringLiteral("Title"), 10,
             {text(QStringLiteral("Title"), 0, 0, 80, 10, QStringLiteral("Кошторис"))}));
    Band header =
        band(BandType::PageHeader, QStringLiteral("Header"), 5,
             {text(QStringLiteral("Header"), 0, 0, 80, 5, QStringLiteral("Шапка [Page]"))});
    // The page header is left off page 1, so only pages 2 and 3 begin with "Шапка".
    header.printOnFirstPage = false;
    page.bands.push_back(header);
    page.bands.push_back(
        band(BandType::ColumnHeader, QStringLiteral("Columns"), 5,
             {text(QStringLiteral("Columns"), 0, 0, 80, 5, QStringLiteral("№ | Назва"))}));
    page.bands.push_back(
        data(QStringLiteral("Rows"), QStringLiteral("frxRows"), 5,
             {text(QStringLiteral("Row"), 0, 0, 80, 5, QStringLiteral("[frxRows.\"N\"]"))}));
    page.bands.push_back(band(BandType::PageFooter, QStringLiteral("Footer"), 5,
                              {text(QStringLiteral("Footer"), 0, 0, 80, 5,
                                    QStringLiteral("Сторінка [Page] з [TotalPages]"))}));
    // 80 mm less the margins and the footer leave 55 mm: the title, the column header and 8 rows
    // on the first page, then the header, the column header and 9 rows on each further one.
    const PreparedReport r = run();
    // 8 rows, then 9, then the last 25 - 8 - 9 = 8.
    ASSERT_EQ(r.pages.size(), 3u);
    const struct {
        QStringList first;
        int rows;
        int firstRow;
    } expected[] = {{{QStringLiteral("Кошторис"), QStringLiteral("№ | Назва")}, 8, 1},
                    {{QStringLiteral("Шапка 2"), QStringLiteral("№ | Назва")}, 9, 9},
                    {{QStringLiteral("Шапка 3"), QStringLiteral("№ | Назва")}, 8, 18}};
    for (size_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const QStringList all = texts(r.pages[p]);
        EXPECT_EQ(all.mid(0, 2), expected[p].first);
        const QStringList rowTexts = texts(r.pages[p], QStringLiteral("Row"));
        ASSERT_EQ(rowTexts.size(), expected[p].rows);
        EXPECT_EQ(rowTexts.front(), QString::number(expected[p].firstRow));
        EXPECT_EQ(all.back(), QStringLiteral("Сторінка %1 з 3").arg(p + 1));
        // The footer is pinned at 65 mm on every page, and nothing reaches below the 70 mm foot of
        // the body.
        EXPECT_DOUBLE_EQ(r.pages[p].items.back().rect.top(), 65);
        for (const PreparedItem& item : r.pages[p].items)
            EXPECT_LE(item.rect.bottom(), 70.001) << item.name.toStdString();
    }
}

TEST_F(ReportEngine, GroupsOpenAndCloseOnTheirConditionWithTheirOwnSums) {
    tables.add(QStringLiteral("frxWork"),
               {QStringLiteral("Section"), QStringLiteral("Name"), QStringLiteral("Price")},
               {{QStringLiteral("Польові"), QStringLiteral("Зйомка"), 10},
                {QStringLiteral("Польові"), QStringLiteral("Розбивка"), 20},
                {QStringLiteral("Камеральні"), QStringLiteral("План"), 5}});
    // A 200 mm page keeps both groups on one page.
    page.paperSize = QSizeF(100, 200);
    Band group = band(
        BandType::GroupHeader, QStringLiteral("Group"), 5,
        {text(QStringLiteral("G"), 0, 0, 80, 5, QStringLiteral("Розділ [frxWork.\"Section\"]"))});
    group.data = QStringLiteral("Work");
    // A group closes when this value changes between rows: after Розбивка, where Польові gives way
    // to Камеральні.
    group.condition = QStringLiteral("frxWork.\"Section\"");
    page.bands.push_back(group);
    page.bands.push_back(data(
        QStringLiteral("Work"), QStringLiteral("frxWork"), 5,
        {text(QStringLiteral("W"), 0, 0, 80, 5, QStringLiteral("[Line] [frxWork.\"Name\"]"))}));
    Band groupFooter = band(
        BandType::GroupFooter, QStringLiteral("GroupFooter"), 5,
        {text(QStringLiteral("F"), 0, 0, 80, 5,
              QStringLiteral(
                  "[COUNT]: [SUM(<frxWork.\"Price\">)], середня [AVG(<frxWork.\"Price\">, Work)], "
                  "остання [frxWork.\"Name\"]"))});
    groupFooter.group = QStringLiteral("Group");
    page.bands.push_back(groupFooter);
    EXPECT_EQ(texts(run().pages[0]),
              QStringList({QStringLiteral("Розділ Польові"), QStringLiteral("1 Зйомка"),
                           QStringLiteral("2 Розбивка"),
                           QStringLiteral("2: 30, середня 15, остання Розбивка"),
                           QStringLiteral("Розділ Камеральні"), QStringLiteral("3 План"),
                           QStringLiteral("1: 5, середня 5, остання План")}));
}

TEST_F(ReportEngine, LongTextStretchesItsBandAndSplitsAcrossPages) {
    QStringList words;
    for (int i = 1; i <= 160; ++i)
        words << QStringLiteral("слово%1").arg(i);
    tables.add(QStringLiteral("frxText"), {QStringLiteral("Body")},
               {{words.join(QLatin1Char(' '))}});
    ReportObject body =
        text(QStringLiteral("Body"), 0, 0, 80, 5, QStringLiteral("[frxText.\"Body\"]"));
    // The text and its band both stretch and the band may split, so 160 words run on over several
    // pages instead of being cut.
    body.stretch = true;
    ReportObject cell = text(QStringLiteral("Cell"), 0, 0, 10, 5, QStringLiteral("№"));
    cell.frame.sides = AllSides;
    Band b = data(QStringLiteral("Text"), QStringLiteral("frxText"), 5, {cell, body});
    b.stretch = true;
    b.allowSplit = true;
    page.bands.push_back(b);
    page.bands.push_back(
        band(BandType::ReportSummary, QStringLiteral("End"), 5,
             {text(QStringLiteral("End"), 0, 0, 80, 5, QStringLiteral("Кінець"))}));
    const PreparedReport r = run();
    ASSERT_GE(r.pages.size(), 2u);
    QStringList printed;
    for (const PreparedPage& p : r.pages) {
        for (const QString& t : texts(p, QStringLiteral("Body")))
            printed << t.simplified();
        for (const PreparedItem& item : p.items)
            EXPECT_LE(item.rect.bottom(), 70.001);
    }
    // Joining every page's parts must give exactly the original words, none lost or repeated at
    // the splits.
    EXPECT_EQ(printed.join(QLatin1Char(' ')), words.join(QLatin1Char(' ')));
    // The cell reaching the band's bottom grows with it on the first page.
    EXPECT_DOUBLE_EQ(r.pages[0].items[0].rect.bottom(), 70);
    EXPECT_EQ(texts(r.pages.back()).back(), QStringLiteral("Кінець"));
}

TEST_F(ReportEngine, EveryPartOfASplitTextHoldsItsLinesWhole) {
    // Texts of many lengths, under a title of many heights, cut at every place of their lines:
    // each part on each page is tall enough for the lines it holds, padding included, and the
    // row's frame keeps the text's height on every page.
    const struct {
        int words;
        double fontSize;
        double titles[3];
    } cases[] = {
        {60, 10, {10, 12.3, 14.6}}, {90, 11, {9.1, 11.2, 13.4}}, {120, 8, {20, 21.5, 23.7}}};
    for (const auto& c : cases)
        for (const double title : c.titles) {
            SCOPED_TRACE(QStringLiteral("%1 words, %2 pt, title %3 mm")
                             .arg(c.words)
                             .arg(c.fontSize)
                             .arg(title)
                             .toStdString());
            QStringList words;
            for (int i = 1; i <= c.words; ++i)
                words << QStringLiteral("слово%1").arg(i);
            tables.add(QStringLiteral("frxText"), {QStringLiteral("Body")},
                       {{words.join(QLatin1Char(' '))}});
            ReportObject body =
                text(QStringLiteral("Body"), 10, 0, 70, 5, QStringLiteral("[frxText.\"Body\"]"));
            body.stretch = true;
            body.style.pointSize = c.fontSize;
            ReportObject box;
            box.kind = ReportObject::Kind::Rect;
            box.name = QStringLiteral("Box");
            box.rect = QRectF(0, 0, 80, 5);
            box.frame.sides = AllSides;
            Band b = data(QStringLiteral("Text"), QStringLiteral("frxText"), 5, {box, body});
            b.stretch = true;
            b.allowSplit = true;
            // The bands are replaced on every pass, and the title is an empty band whose only job
            // is to push the row down by its height.
            page.bands = {band(BandType::ReportTitle, QStringLiteral("Title"), title), b};
            const PreparedReport r = run();
            ASSERT_GE(r.pages.size(), 2u);
            QStringList printed;
            for (size_t p = 0; p < r.pages.size(); ++p) {
                double rowBottom = 0;
                for (const PreparedItem& item : r.pages[p].items) {
                    if (item.name != QLatin1String("Body")) continue;
                    printed << item.text.simplified();
                    // Each part must be at least as tall as its own lines need, to within 0.001
                    // mm.
                    EXPECT_GE(item.rect.height() + 0.001,
                              textHeight(item.text, item.style, item.rect.width()))
                        << "page " << p + 1 << ": " << item.text.toStdString();
                    rowBottom = item.rect.bottom();
                }
                for (const PreparedItem& item : r.pages[p].items) {
                    EXPECT_LE(item.rect.bottom(), 70.001);
                    if (item.name == QLatin1String("Box")) {
                        // The box spans the row, so on every page it must end where that page's
                        // part of the text ends.
                        EXPECT_NEAR(item.rect.bottom(), rowBottom, 0.001) << "page " << p + 1;
                    }
                }
            }
            EXPECT_EQ(printed.join(QLatin1Char(' ')), words.join(QLatin1Char(' ')));
        }
}

TEST_F(ReportEngine, ARowWhoseFirstLineDoesNotFitUnderTheLastOneMovesToTheNextPage) {
    // Less room at the foot of a page than one line of the row's text: the row starts on the
    // next page instead of leaving a sliver of its first line behind.
    QStringList words;
    for (int i = 1; i <= 30; ++i)
        words << QStringLiteral("рядок%1").arg(i);
    tables.add(QStringLiteral("frxText"), {QStringLiteral("Body")},
               {{words.join(QLatin1Char(' '))}});
    // The title, or a band of frxCost's one row, is 60 - room mm tall, which leaves exactly room
    // mm of the 60 mm body: 0.8, 2.0 or 3.5 mm.
    for (const double room : {0.8, 2.0, 3.5})
        for (const bool underTitle : {true, false}) {
            SCOPED_TRACE(QStringLiteral("room %1 mm, under the %2")
                             .arg(room)
                             .arg(underTitle ? "title" : "rows")
                             .toStdString());
            ReportObject body =
                text(QStringLiteral("Body"), 0, 0, 60, 5, QStringLiteral("[frxText.\"Body\"]"));
            body.stretch = true;
            Band b = data(QStringLiteral("Text"), QStringLiteral("frxText"), 5, {body});
            b.stretch = true;
            b.allowSplit = true;
            if (underTitle) {
                page.bands = {band(BandType::ReportTitle, QStringLiteral("Title"), 60 - room), b};
            } else {
                Band rows = data(QStringLiteral("Rows"), QStringLiteral("frxCost"), 60 - room, {});
                page.bands = {rows, b};
            }
            const PreparedReport r = run();
            QStringList printed;
            for (const PreparedPage& p : r.pages)
                for (const PreparedItem& item : p.items)
                    if (item.name == QLatin1String("Body")) {
                        printed << item.text.simplified();
                        EXPECT_GE(item.rect.height() + 0.001,
                                  textHeight(item.text, item.style, item.rect.width()))
                            << item.text.toStdString();
                    }
            // Every word must be printed once, whether the row started on page 1 or moved to page
            // 2.
            EXPECT_EQ(printed.join(QLatin1Char(' ')), words.join(QLatin1Char(' ')));
        }
}

TEST_F(ReportEngine, AFramedCellCutAcrossPagesKeepsItsFrameOnBothParts) {
    // A row of a short framed cell beside a long text, cut at the foot of the page: the cell
    // goes on beside the text on the next page, framed, as tall as the text's part.
    longText(QStringLiteral("рядок"), 200);
    // Takes a title of 0 or 30 mm; either way the 200-word text starts on page 1 and runs on.
    for (const double title : {0.0, 30.0}) {
        SCOPED_TRACE(title);
        ReportObject cell = text(QStringLiteral("Cell"), 0, 0, 10, 5, QStringLiteral("1"));
        cell.frame.sides = AllSides;
        ReportObject body =
            text(QStringLiteral("Body"), 10, 0, 70, 5, QStringLiteral("[frxText.\"Body\"]"));
        body.stretch = true;
        body.frame.sides = AllSides;
        Band row = data(QStringLiteral("Text"), QStringLiteral("frxText"), 5, {cell, body});
        row.stretch = true;
        row.allowSplit = true;
        page.bands = {band(BandType::ReportTitle, QStringLiteral("Title"), title), row};
        const PreparedReport r = run();
        ASSERT_GE(r.pages.size(), 2u);
        // The first item of page 1 starts right under the title: the row is cut, not moved to the
        // next page.
        EXPECT_EQ(r.pages[0].items.front().rect.top(), 10 + title) << "cut, not moved on";
        for (size_t p = 0; p < r.pages.size(); ++p) {
            SCOPED_TRACE(p + 1);
            // Finds an item by name on page p. A missing item records a failure and gives an empty
            // item.
            const auto named = [&](const char* name) {
                for (const PreparedItem& item : r.pages[p].items)
                    if (item.name == QLatin1String(name)) return item;
                ADD_FAILURE() << name << " missing";
                return PreparedItem();
            };
            const PreparedItem c = named("Cell"), b = named("Body");
            EXPECT_EQ(c.frame.sides, unsigned(AllSides));
            EXPECT_NEAR(c.rect.top(), b.rect.top(), 0.001);
            EXPECT_NEAR(c.rect.bottom(), b.rect.bottom(), 0.001);
            // Only the first part keeps the cell's text; later parts are just the frame, with no
            // text.
            EXPECT_EQ(c.text, p == 0 ? QStringLiteral("1") : QString());
        }
    }
}

// Rows under a column header that names them, then three lines of totals: a page that holds
// eleven rows leaves no room for the totals.
class TableWithTotals : public ReportEngine {
protected:
    // The column header takes 5 mm and eleven 5 mm rows take 55 mm, filling the 60 mm body, so the
    // totals find no room on page 1. header.data ties the header to Rows, so it repeats only on
    // pages that carry Rows rows.
    void build(bool keepWithRows) {
        std::vector<QVariantList> rows;
        for (int i = 1; i <= 11; ++i)
            rows.push_back({i});
        tables.add(QStringLiteral("frxRows"), {QStringLiteral("N")}, rows);
        Band header =
            band(BandType::ColumnHeader, QStringLiteral("Columns"), 5,
                 {text(QStringLiteral("Columns"), 0, 0, 80, 5, QStringLiteral("№ | Назва"))});
        header.data = QStringLiteral("Rows");
        page.bands.push_back(header);
        page.bands.push_back(data(QStringLiteral("Rows"), QStringLiteral("frxRows"), 5,
                                  {text(QStringLiteral("Row"), 0, 0, 80, 5,
                                        QStringLiteral("[frxRows.\"N\"], с. [Page]"))}));
        for (const char* name : {"Net", "Vat", "Full"}) {
            // Each total is a data band over frxCost's one row, so it prints once.
            Band total = data(QString::fromLatin1(name), QStringLiteral("frxCost"), 5,
                              {text(QString::fromLatin1(name), 0, 0, 80, 5,
                                    QString::fromLatin1(name) + QStringLiteral(" с. [Page]"))});
            total.keepWithPrevious = keepWithRows;
            page.bands.push_back(total);
        }
    }
};

TEST_F(TableWithTotals, TheTotalsKeepWithTheLastRowAndTheHeaderRepeatsOnlyAboveRows) {
    build(true);
    const PreparedReport r = run();
    ASSERT_EQ(r.pages.size(), 2u);
    // Page 1 holds the header and rows 1 to 10: 11 texts. Row 11 moves on, so the first total does
    // not open page 2 alone.
    EXPECT_EQ(texts(r.pages[0]).size(), 11u);
    EXPECT_EQ(texts(r.pages[0]).back(), QStringLiteral("10, с. 1"));
    // The row moved on with the totals shows the page it landed on.
    EXPECT_EQ(texts(r.pages[1]),
              QStringList({QStringLiteral("№ | Назва"), QStringLiteral("11, с. 2"),
                           QStringLiteral("Net с. 2"), QStringLiteral("Vat с. 2"),
                           QStringLiteral("Full с. 2")}));
    // On page 2 the header takes 10 to 15 mm, so the moved row starts at 15.
    EXPECT_DOUBLE_EQ(r.pages[1].items[1].rect.top(), 15);
}

TEST_F(TableWithTotals, TotalsThatGoOnAloneDoNotRepeatTheHeader) {
    build(false);
    const PreparedReport r = run();
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(texts(r.pages[0]).back(), QStringLiteral("11, с. 1"));
    EXPECT_EQ(texts(r.pages[1]),
              QStringList({QStringLiteral("Net с. 2"), QStringLiteral("Vat с. 2"),
                           QStringLiteral("Full с. 2")}));
    // With nothing kept with the rows, the totals open page 2 at the top of its body, with no
    // header above them.
    EXPECT_DOUBLE_EQ(r.pages[1].items[0].rect.top(), 10);
}

TEST_F(TableWithTotals, TheHeaderRepeatsAboveAnyDataBandWhenItNamesNone) {
    // Without a band named, the header heads every data band's rows: the totals too.
    build(false);
    // With data cleared, the header heads the totals' bands too and repeats above them on page 2.
    page.bands[0].data.clear();
    const PreparedReport r = run();
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(texts(r.pages[1]).front(), QStringLiteral("№ | Назва"));
}

TEST_F(TableWithTotals, KeepingWithTheRowsGivesWayWhenTheyFillThePage) {
    // Every row keeps with the one before it, so the bands kept together open the page's
    // body: taking them along would gain nothing, and the totals go on alone.
    build(true);
    // Now every row keeps with the one before it, so the kept chain reaches back to the first row.
    page.bands[1].keepWithPrevious = true;
    const PreparedReport r = run();
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(texts(r.pages[0], QStringLiteral("Row")).size(), 11u);
    EXPECT_EQ(texts(r.pages[1]),
              QStringList({QStringLiteral("Net с. 2"), QStringLiteral("Vat с. 2"),
                           QStringLiteral("Full с. 2")}));
}

TEST_F(ReportEngine, APageNumberShowsThePageItsBandLandsOn) {
    // A service kept with its lines moves on to the next page after it was filled in.
    page.bands.push_back(band(BandType::ReportTitle, QStringLiteral("Title"), 25));
    Band srv = data(QStringLiteral("Srv"), QStringLiteral("frxCostSrv"), 6,
                    {text(QStringLiteral("Srv"), 0, 0, 80, 6,
                          QStringLiteral("[frxCostSrv.\"Name\"], с. [Page] з [TotalPages]"))});
    // keepTogether moves service 2 with its line to page 2. Its [Page] and [TotalPages] must show
    // 2 and 2, though the band was first filled on page 1.
    srv.keepTogether = true;
    page.bands.push_back(srv);
    Band lnk = band(BandType::DetailData, QStringLiteral("Lnk"), 10,
                    {text(QStringLiteral("Lnk"), 0, 0, 80, 10,
                          QStringLiteral("[frxCostLnk.\"Name\"] [Page]"))});
    lnk.dataset = QStringLiteral("frxCostLnk");
    lnk.master = QStringLiteral("Srv");
    lnk.filter = QStringLiteral("<frxCostLnk.\"ID_Srv\"> = <frxCostSrv.\"ID\">");
    page.bands.push_back(lnk);
    const PreparedReport r = run();
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(texts(r.pages[1]), QStringList({QStringLiteral("Камеральні роботи, с. 2 з 2"),
                                              QStringLiteral("Креслення 2")}));
}

TEST_F(ReportEngine, ABandThatDoesNotFitMovesWholeToTheNextPage) {
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 3; ++i)
        rows.push_back({i});
    tables.add(QStringLiteral("frxRows"), {QStringLiteral("N")}, rows);
    // Rows take 10 to 35 and 35 to 60 mm. A third row would end at 85, past 70, so it starts page
    // 2 at the top of the body, 10 mm.
    page.bands.push_back(
        data(QStringLiteral("Rows"), QStringLiteral("frxRows"), 25,
             {text(QStringLiteral("Row"), 0, 0, 80, 25, QStringLiteral("[frxRows.\"N\"]"))}));
    const PreparedReport r = run();
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(texts(r.pages[0]), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(texts(r.pages[1]), QStringList({QStringLiteral("3")}));
    EXPECT_DOUBLE_EQ(r.pages[1].items[0].rect.top(), 10);
}

TEST_F(ReportEngine, AWordLongerThanItsNarrowColumnIsBrokenInsideItAndPrintsWhole) {
    QString word;
    for (int i = 0; i < 20000; ++i)
        word += QChar(u'а' + i % 32);
    tables.add(QStringLiteral("frxText"), {QStringLiteral("Body")}, {{word}});
    ReportObject body =
        text(QStringLiteral("Body"), 0, 0, 12, 5, QStringLiteral("[frxText.\"Body\"]"));
    body.stretch = true;
    Band b = data(QStringLiteral("Text"), QStringLiteral("frxText"), 5, {body});
    b.stretch = true;
    b.allowSplit = true;
    page.bands.push_back(b);
    // An A4-tall page: its body ends at 297 - 10 = 287 mm.
    page.paperSize = QSizeF(100, 297);
    const PreparedReport r = run();
    ASSERT_GE(r.pages.size(), 2u);
    QString printed;
    for (const PreparedPage& p : r.pages)
        for (const PreparedItem& item : p.items) {
            EXPECT_LE(item.rect.bottom(), 287.001);
            // Every laid-out line of every part stays within the 12 mm column.
            for (const TextLine& line :
                 layoutText(item.text, item.style, item.rect.width(), item.rect.height()))
                EXPECT_LE(line.x + line.width, 12.001);
            // Removing the line breaks that wrapping added must give the whole word back.
            printed += QString(item.text).remove(QLatin1Char('\n'));
        }
    EXPECT_EQ(printed, word);
}

TEST_F(ReportEngine, AnObjectTallerThanAPageIsCutOffInsteadOfPushedOnForever) {
    // The 100 mm object is taller than the 60 mm body, so moving it to a new page could never make
    // it fit.
    ReportObject tall = text(QStringLiteral("Tall"), 0, 0, 10, 100, QStringLiteral("Вертикально"));
    tall.style.rotation = 90;
    ReportObject picture;
    picture.kind = ReportObject::Kind::Rect;
    picture.name = QStringLiteral("Box");
    picture.rect = QRectF(20, 0, 10, 100);
    page.bands.push_back(
        band(BandType::ReportTitle, QStringLiteral("Title"), 100, {tall, picture}));
    page.bands.push_back(
        band(BandType::ReportSummary, QStringLiteral("End"), 5,
             {text(QStringLiteral("End"), 0, 0, 80, 5, QStringLiteral("Кінець"))}));
    const PreparedReport r = run();
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(texts(r.pages[0]), QStringList({QStringLiteral("Вертикально"), QString()}));
    // Tall ends at the body's foot on page 1 instead of being moved on.
    EXPECT_DOUBLE_EQ(r.pages[0].items[0].rect.bottom(), 70);
    EXPECT_EQ(texts(r.pages[1]), QStringList({QString(), QStringLiteral("Кінець")}));
}

TEST_F(ReportEngine, KeepsARowWithItsDetailsWhenAskedAndTheOutlineFollowsThePage) {
    for (const bool together : {false, true}) {
        SCOPED_TRACE(together);
        page.bands.clear();
        page.bands.push_back(
            band(BandType::ReportTitle, QStringLiteral("Title"), 25,
                 {text(QStringLiteral("Title"), 0, 0, 80, 25, QStringLiteral("Кошторис"))}));
        Band srv = data(
            QStringLiteral("Srv"), QStringLiteral("frxCostSrv"), 6,
            {text(QStringLiteral("Srv"), 0, 0, 80, 6, QStringLiteral("[frxCostSrv.\"Name\"]"))});
        srv.keepTogether = together;
        // Each service adds an outline entry. The entry's page is the one the service lands on,
        // counted from 0.
        srv.outline = QStringLiteral("<frxCostSrv.\"Name\">");
        page.bands.push_back(srv);
        Band lnk = band(
            BandType::DetailData, QStringLiteral("Lnk"), 10,
            {text(QStringLiteral("Lnk"), 0, 0, 80, 10, QStringLiteral("[frxCostLnk.\"Name\"]"))});
        lnk.dataset = QStringLiteral("frxCostLnk");
        lnk.master = QStringLiteral("Srv");
        lnk.filter = QStringLiteral("<frxCostLnk.\"ID_Srv\"> = <frxCostSrv.\"ID\">");
        page.bands.push_back(lnk);
        // The first service ends at 61 mm; the second's 6 mm title fits under it, its line does
        // not.
        const PreparedReport r = run();
        ASSERT_EQ(r.pages.size(), 2u);
        QStringList second = {QStringLiteral("Креслення")};
        if (together) second.prepend(QStringLiteral("Камеральні роботи"));
        EXPECT_EQ(texts(r.pages[1]), second);
        ASSERT_EQ(r.outline.size(), 2u);
        EXPECT_EQ(r.outline[1].caption, QStringLiteral("Камеральні роботи"));
        EXPECT_EQ(r.outline[0].page, 0);
        EXPECT_EQ(r.outline[1].page, together ? 1 : 0);
    }
}

TEST_F(ReportEngine, ADatasetStaysOnItsLastRowAfterItsBand) {
    // After the services' band has run, the bands that print later read its last row, in both
    // passes (the page footer asks for TotalPages); a row left out by the filter still counts
    // as the dataset's last. The title, before the band, reads the first row.
    // A data source that does not know its number of rows ahead is walked back to the last.
    struct UnknownCount : DataProvider {
        // Passes every call through to the real cursor, except count, which reports -1 as if the
        // number of rows were unknown.
        struct Cursor : DataCursor {
            DataCursor* rows = nullptr;
            void first() override { rows->first(); }
            void next() override { rows->next(); }
            bool eof() const override { return rows->eof(); }
            int count() const override { return -1; }
            QStringList fieldNames() const override { return rows->fieldNames(); }
            QVariant value(const QString& field) const override { return rows->value(field); }
        };
        DataProvider* all = nullptr;
        std::map<QString, Cursor> cursors;
        // Holds one wrapper per upper-cased name, aimed each time at the real cursor. An unknown
        // dataset gives null, as the real provider does.
        DataCursor* cursor(const QString& name) override {
            Cursor& c = cursors[name.toUpper()];
            c.rows = all->cursor(name);
            return c.rows ? &c : nullptr;
        }
        QStringList names() const override { return all->names(); }
    } unknownCount;
    unknownCount.all = &tables;
    const struct {
        const char* filter;
        DataProvider* data;
    } cases[] = {{"", &tables},
                 {"<frxCostSrv.\"ID\"> = 1", &tables},
                 {"", &unknownCount},
                 {"<frxCostSrv.\"ID\"> = 1", &unknownCount}};
    const QString name = QStringLiteral("[frxCostSrv.\"Name\"]");
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, %2")
                         .arg(QString::fromUtf8(c.filter))
                         .arg(c.data == &tables)
                         .toStdString());
        Band srv = data(QStringLiteral("Srv"), QStringLiteral("frxCostSrv"), 5,
                        {text(QStringLiteral("Row"), 0, 0, 80, 5, name)});
        srv.filter = QString::fromUtf8(c.filter);
        Band footer = band(BandType::DataFooter, QStringLiteral("SrvFooter"), 5,
                           {text(QStringLiteral("Footer"), 0, 0, 80, 5, name)});
        footer.data = QStringLiteral("Srv");
        page.bands = {band(BandType::ReportTitle, QStringLiteral("Title"), 5,
                           {text(QStringLiteral("Title"), 0, 0, 80, 5, name)}),
                      srv, footer,
                      band(BandType::ReportSummary, QStringLiteral("Summary"), 5,
                           {text(QStringLiteral("Summary"), 0, 0, 80, 5,
                                 name + QStringLiteral(" [frxCost.\"Cost_Number\"]"))}),
                      band(BandType::PageFooter, QStringLiteral("PageFooter"), 5,
                           {text(QStringLiteral("PageFooter"), 0, 0, 80, 5,
                                 name + QStringLiteral(" [TotalPages]"))})};
        const QString last = QStringLiteral("Камеральні роботи");
        Template t;
        t.pages.push_back(page);
        // The chosen provider goes to prepare directly, so run's fixture tables are left out.
        const PreparedReport r = prepare(t, *c.data, engine, programVariables, nullptr, options);
        ASSERT_EQ(r.pages.size(), 1u);
        EXPECT_EQ(texts(r.pages[0], QStringLiteral("Title")),
                  QStringList({QStringLiteral("Польові роботи")}));
        // The footer, the summary and the page footer all read the last row, Камеральні роботи,
        // even when the filter left that row out.
        EXPECT_EQ(texts(r.pages[0], QStringLiteral("Footer")), QStringList({last}));
        EXPECT_EQ(texts(r.pages[0], QStringLiteral("Summary")),
                  QStringList({last + QStringLiteral(" 15")}));
        EXPECT_EQ(texts(r.pages[0], QStringLiteral("PageFooter")),
                  QStringList({last + QStringLiteral(" 1")}));
    }
}

TEST_F(ReportEngine, VariablesComeFromTheProgramThenTheTemplate) {
    programVariables.set(QStringLiteral("FirmName"), QStringLiteral("ТОВ «Меридіан»"));
    programVariables.set(QStringLiteral("PercentNDS"), QStringLiteral("20"));
    // The template gives PercentNDS '0' and Sign an expression that uses FirmName. The program's
    // values come first, so 20 prints, and Sign finds the program's FirmName.
    variables = {{QStringLiteral("PercentNDS"), QStringLiteral("'0'")},
                 {QStringLiteral("Sign"), QStringLiteral("'Директор ' + FirmName")}};
    ReportObject dated =
        text(QStringLiteral("Date"), 0, 10, 80, 5, QStringLiteral("[Date] [Now] [Time]"));
    dated.displayFormat = QStringLiteral("dd.mm.yyyy hh:nn");
    page.bands.push_back(band(BandType::ReportTitle, QStringLiteral("Title"), 20,
                              {text(QStringLiteral("Firm"), 0, 0, 80, 5,
                                    QStringLiteral("[<FirmName>], ПДВ [PercentNDS]%, [Sign]")),
                               dated}));
    EXPECT_EQ(texts(run().pages[0]),
              QStringList({QStringLiteral("ТОВ «Меридіан», ПДВ 20%, Директор ТОВ «Меридіан»"),
                           QStringLiteral("14.12.2026 00:00 14.12.2026 09:30 30.12.1899 09:30")}));
}

TEST_F(ReportEngine, RichTextEscapesItsValuesAndPicturesKeepTheirShape) {
    programVariables.set(QStringLiteral("FirmName"), QStringLiteral("Петренко & Ко <офіс>"));
    ReportObject rich;
    rich.kind = ReportObject::Kind::RichText;
    rich.name = QStringLiteral("Rich");
    rich.rect = QRectF(0, 0, 30, 5);
    rich.stretch = true;
    rich.text = QStringLiteral("<p><b>Виконавець:</b> [FirmName]</p><p>другий абзац</p>");
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A 20 by 10 pixel picture, twice as wide as it is tall.
    image.save(&buffer, "PNG");
    ReportObject picture;
    picture.kind = ReportObject::Kind::Picture;
    picture.name = QStringLiteral("Logo");
    picture.rect = QRectF(40, 0, 10, 10);
    picture.pictureData = png;
    Band title = band(BandType::ReportTitle, QStringLiteral("Title"), 10, {rich, picture});
    title.stretch = true;
    page.bands.push_back(title);
    const PreparedReport r = run();
    const PreparedItem& text = r.pages[0].items[0];
    // The firm name is put into the rich text escaped, so '&', '<' and '>' print as themselves.
    EXPECT_TRUE(text.text.contains(QStringLiteral("Петренко &amp; Ко &lt;офіс&gt;")));
    EXPECT_GT(text.rect.height(), 10); // two paragraphs, the first wrapped, in 30 mm
    const PreparedItem& logo = r.pages[0].items[1];
    EXPECT_EQ(logo.picture.size(), QSize(20, 10));
    // Fitted into the 10 by 10 mm frame with its shape kept: 10 by 5 mm, centred at 10 + (10 - 5)
    // / 2 = 12.5 mm, and shifted by the margin to x 50.
    EXPECT_EQ(logo.rect, QRectF(50, 12.5, 10, 5));
}

TEST_F(ReportEngine, AFailingExpressionNamesItsObjectAndItsText) {
    const struct {
        const char* text;
        const char* expression;
    } cases[] = {
        {"Сума [1 div 0]", "1 div 0"},
        {"[frxCost.\"Nope\"]", "frxCost.\"Nope\""},
        {"[NoSuchName + 1]", "NoSuchName + 1"},
        {"[1 +]", "1 +"},
        {"[SUM(<frxCost.\"Cost_Number\">, Title)]", "SUM(<frxCost.\"Cost_Number\">, Title)"},
        {"[SUM(<frxCost.\"Cost_Number\">)]", "SUM(<frxCost.\"Cost_Number\">)"},
        {"Ціна [IIF(1, 2", "[IIF(1, 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        page.bands = {
            band(BandType::ReportTitle, QStringLiteral("Title"), 10,
                 {text(QStringLiteral("Memo7"), 0, 0, 80, 10, QString::fromUtf8(c.text))})};
        try {
            run();
            ADD_FAILURE() << "no error";
        } catch (const ReportError& e) {
            // Every failure must be a ReportError naming the object Memo7 and the failing
            // expression, with both in its message.
            EXPECT_EQ(e.objectName(), QStringLiteral("Memo7"));
            EXPECT_EQ(e.expression(), QString::fromUtf8(c.expression));
            EXPECT_TRUE(e.message().contains(QStringLiteral("Memo7")));
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expression)));
        }
    }
}

TEST_F(ReportEngine, AMissingDatasetOrPictureIsAMessageAndTheRestPrints) {
    ReportObject picture;
    picture.kind = ReportObject::Kind::Picture;
    picture.name = QStringLiteral("Logo");
    picture.pictureFile = QStringLiteral("/немає/logo.png");
    page.bands.push_back(
        band(BandType::ReportTitle, QStringLiteral("Title"), 10,
             {picture, text(QStringLiteral("T"), 0, 0, 80, 5, QStringLiteral("Рахунок"))}));
    page.bands.push_back(
        data(QStringLiteral("Rows"), QStringLiteral("frxNowhere"), 5,
             {text(QStringLiteral("Row"), 0, 0, 80, 5, QStringLiteral("[frxNowhere.\"N\"]"))}));
    // printIfEmpty makes the band print once although its dataset is missing. The field prints
    // empty, leaving only "-".
    Band empty =
        data(QStringLiteral("Empty"), QStringLiteral("frxMissing"), 5,
             {text(QStringLiteral("E"), 0, 0, 80, 5, QStringLiteral("[frxMissing.\"N\"]-"))});
    empty.printIfEmpty = true;
    page.bands.push_back(empty);
    QStringList messages;
    const PreparedReport r = run(&messages);
    EXPECT_EQ(texts(r.pages[0]),
              QStringList({QString(), QStringLiteral("Рахунок"), QStringLiteral("-")}));
    // Three messages, in the order the bands come: the picture file, then each missing dataset.
    ASSERT_EQ(messages.size(), 3) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("/немає/logo.png")));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("frxNowhere")));
    EXPECT_TRUE(messages[2].contains(QStringLiteral("frxMissing")));
}

TEST(ReportFormat, DisplayFormats) {
    // Pins the same default settings as the fixture, so the comma and the grouping space are
    // predictable.
    sys::PinnedFormatSettings pinned{sys::FormatSettings{}};
    const QString s = QString(QChar(0x00A0));
    const struct {
        script::Value value;
        const char* format;
        QString expected;
    } cases[] = {
        {1234.5, "%2.2n", QStringLiteral("1") + s + QStringLiteral("234,50")},
        {qint64(-1234567), "%2.0n",
         QStringLiteral("-1") + s + QStringLiteral("234") + s + QStringLiteral("567")},
        {1234.5, "#,##0.00", QStringLiteral("1") + s + QStringLiteral("234,50")},
        {1234.5, "%2.2f", QStringLiteral("1234,50")},
        {1234.567, "%g", QStringLiteral("1234,567")},
        {7.5, "%d", QStringLiteral("8")},
        {QStringLiteral("20"), "%2.2f", QStringLiteral("20,00")},
        {QStringLiteral("немає"), "%2.2n", QStringLiteral("немає")},
        {script::Value(), "%2.2n", QString()},
        {0.5, "", QStringLiteral("0,5")},
        {QDate(2026, 3, 5), "dd.mm.yyyy", QStringLiteral("05.03.2026")},
        {QDate(2026, 3, 5), "", QStringLiteral("05.03.2026")},
        {QDate(2026, 3, 5), "%2.2n", QStringLiteral("05.03.2026")},
        {true, "", QStringLiteral("True")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.format)), c.expected)
            << c.format << " " << script::debugText(c.value).toStdString();
}

} // namespace

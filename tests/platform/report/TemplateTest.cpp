/*
 * Tests the template's XML form. everyKind builds one page with every object kind and the band
 * properties; it must survive toXml, fromXml and toXml again byte for byte, and also save and load
 * through a file. Each malformed input must throw a TemplateError whose message names the file,
 * the line as "рядок N" and the cause. Band structures that would print without end must be
 * refused. A file that does not exist must give an error naming it.
 */
#include "ReportTestSupport.h"

#include "platform/report/Template.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;
using reporttest::band;
using reporttest::text;

namespace {

// Sets landscape, uneven margins, style, frame, fill, display format, a dashed line, raw picture
// bytes, rich text, a script, a variable and band links, so that each must round-trip.
Template everyKind() {
    Template t;
    t.title = QStringLiteral("Кошторис");
    t.script = QStringLiteral("// перевірка\nbegin end.");
    t.variables = {{QStringLiteral("PercentNDS"), QStringLiteral("'20'")}};
    TemplatePage page;
    page.name = QStringLiteral("Page1");
    page.landscape = true;
    page.margins = QMarginsF(20, 10, 10, 15);
    ReportObject title = text(QStringLiteral("Memo1"), 0, 0, 190, 8,
                              QStringLiteral("Кошторис № [frxCost.\"Cost_Number\"] <&> ]["));
    title.style.bold = true;
    title.style.pointSize = 14;
    title.style.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    title.frame.sides = Left | Bottom;
    title.fill = QColor(240, 240, 240);
    title.displayFormat = QStringLiteral("%2.2n");
    ReportObject line;
    line.kind = ReportObject::Kind::Line;
    line.name = QStringLiteral("Line1");
    // A line has zero height; its rect must still round-trip.
    line.rect = QRectF(0, 9, 190, 0);
    line.frame.style = Qt::DashLine;
    ReportObject picture;
    picture.kind = ReportObject::Kind::Picture;
    picture.name = QStringLiteral("Picture1");
    // The length is passed so that all 24 bytes of the literal are kept, the zero bytes included,
    // which XML text cannot hold as they are.
    picture.pictureData = QByteArray("\x89PNG\r\n\x1a\n binary \0 bytes", 24);
    ReportObject rich;
    rich.kind = ReportObject::Kind::RichText;
    rich.name = QStringLiteral("Rich1");
    rich.text = QStringLiteral("<b>Сторона</b> [FirmName]");
    page.bands.push_back(band(BandType::ReportTitle, QStringLiteral("ReportTitle1"), 20,
                              {title, line, picture, rich}));
    Band data = band(BandType::MasterData, QStringLiteral("MasterData1"), 5);
    data.dataset = QStringLiteral("frxCostSrv");
    data.stretch = true;
    data.keepTogether = true;
    page.bands.push_back(data);
    Band group = band(BandType::GroupHeader, QStringLiteral("GroupHeader1"), 6);
    // A group header names the data band it serves by that band's name.
    group.data = QStringLiteral("MasterData1");
    group.condition = QStringLiteral("<frxCostSrv.\"Section\">");
    page.bands.push_back(group);
    t.pages.push_back(page);
    return t;
}

TEST(ReportTemplate, SavesAndLoadsEveryPropertyOfEveryKind) {
    const Template original = everyKind();
    const QByteArray xml = original.toXml();
    EXPECT_TRUE(xml.contains("<report version=\"1\""));
    const Template loaded = Template::fromXml(xml);
    // Byte equality of the second serialisation shows nothing was lost or reordered in the round
    // trip.
    EXPECT_EQ(loaded.toXml(), xml);
    ASSERT_EQ(loaded.pages.size(), 1u);
    const auto& objects = loaded.pages[0].bands[0].objects;
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0].text, original.pages[0].bands[0].objects[0].text);
    EXPECT_EQ(objects[0].style.alignment, Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(objects[0].frame.sides, unsigned(Left | Bottom));
    EXPECT_EQ(objects[2].pictureData, original.pages[0].bands[0].objects[2].pictureData);
    EXPECT_EQ(loaded.pages[0].margins, QMarginsF(20, 10, 10, 15));
    // The page sets no paper size and is landscape, so its printed size comes out turned, 297 x
    // 210.
    EXPECT_EQ(loaded.pages[0].printedSize(), QSizeF(297, 210));
    EXPECT_EQ(loaded.script, original.script);
    EXPECT_EQ(loaded.variables[0].expression, QStringLiteral("'20'"));
    EXPECT_EQ(loaded.pages[0].bands[2].condition, QStringLiteral("<frxCostSrv.\"Section\">"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Смета.fr3"));
    // Goes through a file with a Cyrillic name, and the result must equal the in-memory XML.
    original.save(file);
    EXPECT_EQ(Template::load(file).toXml(), xml);
}

TEST(ReportTemplate, AFileThatCannotBeReadNamesTheFileAndThePlace) {
    // Each case is an input, the line the error must report and a word the message must contain.
    // The first leaves a band unclosed at the fourth line, so the XML parser's own error is
    // expected there.
    const struct {
        const char* xml;
        int line;
        const char* cause;
    } cases[] = {
        {"<report version=\"1\">\n<page>\n<band type=\"masterData\">\n</page>", 4, "XML"},
        {"<report version=\"1\">\n<page width=\"abc\"/>\n</report>", 2, "width"},
        {"<report version=\"1\">\n<page>\n<band type=\"sideBand\"/>", 3, "sideBand"},
        {"<report version=\"1\">\n<page>\n<band type=\"masterData\">\n<circle/>", 4, "circle"},
        {"<report version=\"1\">\n<page>\n<band type=\"masterData\">\n<text align=\"up\"/>", 4,
         "align"},
        {"<report version=\"2\">\n</report>", 1, "версія"},
        {"<report>\n</report>", 1, "version"},
        {"<page/>", 1, "<report>"},
        {"<report version=\"1\">\n<page>\n<band type=\"masterData\">\n<text fontSize=\"0\"/>", 4,
         "fontSize"},
        // Lengths that are no numbers or no paper's, and margins that leave nothing to print on.
        {"<report version=\"1\">\n<page width=\"nan\"/>", 2, "width"},
        {"<report version=\"1\">\n<page>\n<band type=\"masterData\" height=\"inf\"/>", 3, "height"},
        {"<report version=\"1\">\n<page>\n<band type=\"masterData\">\n<text top=\"1e9\"/>", 4,
         "top"},
        {"<report version=\"1\">\n<page marginLeft=\"-5\">", 2, "поля"},
        {"<report version=\"1\">\n<page marginLeft=\"150\" marginRight=\"55\">", 2, "поля"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        try {
            // The second argument is the file name that the error message must carry.
            Template::fromXml(c.xml, QStringLiteral("/звіти/Рахунок.fr3"));
            // Reached only when fromXml did not throw.
            ADD_FAILURE() << "no error";
        } catch (const TemplateError& e) {
            EXPECT_EQ(e.line(), c.line) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("/звіти/Рахунок.fr3")));
            EXPECT_TRUE(e.message().contains(QStringLiteral("рядок %1").arg(c.line)));
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.cause)))
                << e.message().toStdString();
        }
    }
}

// Bands that would print without end: one name for two bands, a detail that is its own master
// (directly or round a chain), a band taller than its page.
TEST(ReportTemplate, BandsThatWouldPrintWithoutEndAreRefused) {
    // Each case is a set of bands and a word the message must contain: a name used twice, a detail
    // band that is its own master, a two-band cycle, and a band 400 mm high.
    const struct {
        const char* bands;
        const char* cause;
    } cases[] = {
        {"<band type=\"masterData\" name=\"M\"/><band type=\"detailData\" name=\"M\" "
         "master=\"M\"/>",
         "дві смуги"},
        {"<band type=\"detailData\" name=\"D\" master=\"D\"/>", "сама для себе"},
        {"<band type=\"detailData\" name=\"A\" master=\"B\"/><band type=\"detailData\" name=\"B\" "
         "master=\"A\"/>",
         "сама для себе"},
        {"<band type=\"masterData\" name=\"T\" height=\"400\"/>", "вища за сторінку"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bands);
        // Wraps the bands in the smallest report and page that reach the band checks.
        const QByteArray xml =
            QByteArray("<report version=\"1\"><page>") + c.bands + "</page></report>";
        try {
            Template::fromXml(xml, QStringLiteral("Звіт.fr3"));
            ADD_FAILURE() << "no error";
        } catch (const TemplateError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.cause)))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Звіт.fr3")));
        }
    }
}

TEST(ReportTemplate, AMissingFileIsAnErrorNamingIt) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("немає.fr3"));
    try {
        Template::load(file);
        ADD_FAILURE() << "no error";
    } catch (const TemplateError& e) {
        EXPECT_TRUE(e.message().contains(file));
    }
}

} // namespace

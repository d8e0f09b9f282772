// The six document templates prepared on the two demo estimates, as the program prepares them:
// its variables, its datasets and its report functions. The prepared pages are compared as text
// with the golden files in golden/ (checked by eye; NOREL_WRITE_GOLDEN=1 writes them anew), and
// the estimate's PDF read back holds its total in figures and in words. Every document also reads
// whole on a new estimate that has nothing filled in. NOREL_DOCUMENTS_PDF=folder also writes every
// document as PDF there, to look at.

#include "Admin.h"
#include "StartupHosts.h"
#include "TestDatabases.h"

#include "calc/TCostCalc.h"
#include "data/module/TDM4.h"
#include "platform/report/Engine.h"
#include "platform/report/Render.h"
#include "platform/report/Template.h"
#include "platform/report/export/XlsxExport.h"
#include "platform/sys/FormatSettings.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/MessageBox.h"
#include "printing/ReportData.h"
#include "printing/ReportVariables.h"
#include "printing/frxQirLib.h"
#include "workspace/EdCost.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using testing_support::TempFolder;

namespace {

// One line per page and per item: "name x y w h |text|", lengths in mm to one decimal.
QString pagesText(const report::PreparedReport& report) {
    QStringList out;
    const auto mm = [](double v) { return QString::number(std::round(v * 10) / 10, 'f', 1); };
    for (size_t p = 0; p < report.pages.size(); ++p) {
        out << QStringLiteral("page %1").arg(p + 1);
        for (const report::PreparedItem& item : report.pages[p].items) {
            QString text = item.text;
            text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
            text.replace(QChar(0x00A0), QLatin1Char(' '));
            out << QStringLiteral("  %1 %2 %3 %4 %5 |%6|")
                       .arg(item.name, mm(item.rect.x()), mm(item.rect.y()), mm(item.rect.width()),
                            mm(item.rect.height()), text);
        }
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

const QStringList& documents() {
    static const QStringList names = {
        printing::kEstimateTemplate,       printing::kEstimateTemplate2,
        printing::kInvoiceTemplate,        printing::kLegalContractTemplate,
        printing::kPersonContractTemplate, printing::kActTemplate};
    return names;
}

// The demo folder with both estimates calculated, the data module open on it.
class Documents : public ::testing::Test {
protected:
    static sys::FormatSettings ukrainian() {
        sys::FormatSettings f;
        f.decimalSeparator = u',';
        f.thousandSeparator = QChar(0x00A0);
        f.shortDateFormat = QStringLiteral("dd.MM.yyyy");
        return f;
    }

    void SetUp() override {
        previous = QDir::currentPath();
        admin::createDemo(folder.path());
        QDir::setCurrent(folder.path());
        RecordingHost host;
        dm.DataModuleCreate(host);
        ASSERT_FALSE(host.failed) << host.messages.join(u'\n').toStdString();
        DM4 = &dm;
        calc::TCostCalc calc(dm, [] { return admin::demoFirm(); });
        for (const char* number : {"1/2026", "2/2026"}) {
            ASSERT_TRUE(
                dm.TbCost.locate(QStringLiteral("Cost_Number"), QString::fromLatin1(number)));
            calc.nCalcClick();
        }
    }
    void TearDown() override {
        DM4 = nullptr;
        QDir::setCurrent(previous);
    }

    // The document for the estimate, prepared from the template in the demo folder.
    report::PreparedReport prepare(const QString& number, const QString& document,
                                   QStringList* messages,
                                   const settings::Settings& firm = admin::demoFirm()) {
        EXPECT_TRUE(dm.TbCost.locate(QStringLiteral("Cost_Number"), number));
        const report::Template tmpl =
            report::Template::load(QDir(folder.path()).filePath(document));
        script::Engine engine;
        TfrxQirLib lib(engine);
        report::Variables variables;
        const settings::StartPaths paths{folder.path(), folder.path()};
        for (const auto& [name, value] :
             printing::reportVariables(firm, paths, printing::estimateFlags(dm.TbCost)))
            variables.set(name, script::Value::fromVariant(value));
        printing::EstimateReportData data(dm);
        report::PrepareOptions options;
        options.now = QDateTime(QDate(2026, 6, 1), QTime(10, 0));
        return report::prepare(tmpl, data, engine, variables, messages, options);
    }

    // A new estimate as the program's "new estimate" command makes it, saved with the number it
    // proposes and its date box cleared: every optional field empty (no customer, object, dates,
    // advance or price, empty free fields). Its number goes to *number.
    void addNewEstimate(QString* number) {
        QStringList boxes;
        const ui::ScopedMessageBoxHandler answer{[&](ui::MessageBoxKind, const QString& text) {
            boxes << text;
            return 1024; // OK
        }};
        const settings::Settings defaults;
        TNewCost editor(dm, nullptr);
        editor.setupSettings = [&]() -> const settings::Settings& { return defaults; };
        dm.TbCost.append();
        editor.Hint = QStringLiteral("New");
        editor.show();
        editor.cbCost_Date->click();
        ASSERT_FALSE(editor.cbCost_Date->isChecked());
        editor.sbSave->click();
        ASSERT_EQ(editor.Hint, QStringLiteral("Ok")) << boxes.join(u'\n').toStdString();
        ASSERT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
        *number = dm.TbCost.fieldByName(QStringLiteral("Cost_Number")).asString();
        ASSERT_TRUE(dm.TbCost.fieldByName(QStringLiteral("Cost_Date")).isNull());
    }

    const sys::PinnedFormatSettings pinned{ukrainian()};
    QString previous;
    TempFolder folder;
    TDM4 dm;
};

QString goldenFile(const QString& number, const QString& document) {
    QString base = document;
    base.chop(4);
    return QStringLiteral(NOREL_DOCUMENTS_GOLDEN_DIR "/%1 %2.txt")
        .arg(QString(number).replace(QLatin1Char('/'), QLatin1Char('-')), base);
}

TEST_F(Documents, EachTemplatePreparesAsTheGoldenPages) {
    const bool write = qEnvironmentVariableIntValue("NOREL_WRITE_GOLDEN") == 1;
    const QString pdfFolder = qEnvironmentVariable("NOREL_DOCUMENTS_PDF");
    for (const QString& number : {QStringLiteral("1/2026"), QStringLiteral("2/2026")})
        for (const QString& document : documents()) {
            SCOPED_TRACE((number + QLatin1Char(' ') + document).toStdString());
            QStringList messages;
            QString have;
            try {
                const report::PreparedReport prepared = prepare(number, document, &messages);
                have = pagesText(prepared);
                if (!pdfFolder.isEmpty())
                    report::exportPdf(
                        prepared, QDir(pdfFolder).filePath(
                                      QFileInfo(goldenFile(number, document)).completeBaseName() +
                                      QStringLiteral(".pdf")));
            } catch (const report::ReportError& e) {
                ADD_FAILURE() << e.message().toStdString();
                continue;
            }
            // Every dataset and field a template names exists.
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
            QFile file(goldenFile(number, document));
            if (write) {
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(have.toUtf8());
                continue;
            }
            ASSERT_TRUE(file.open(QIODevice::ReadOnly))
                << "NOREL_WRITE_GOLDEN=1 writes " << file.fileName().toStdString();
            const QStringList want = QString::fromUtf8(file.readAll()).split(u'\n');
            const QStringList lines = have.split(u'\n');
            for (qsizetype i = 0; i < std::max(want.size(), lines.size()); ++i)
                EXPECT_EQ(lines.value(i).toStdString(), want.value(i).toStdString())
                    << "line " << i + 1;
        }
}

TEST_F(Documents, AnEstimatesTotalsGoOnWithTheTablesLastLineUnderItsHeader) {
    // Both demo estimates take two pages. The totals stay together, under a line of the table,
    // and the second page's column header heads a line of the table, not the totals alone.
    const auto tableLine = [](const QString& name) {
        return name.startsWith(QLatin1String("Srv")) || name.startsWith(QLatin1String("Lnk")) ||
               name.startsWith(QLatin1String("Val"));
    };
    for (const QString& number : {QStringLiteral("1/2026"), QStringLiteral("2/2026")}) {
        SCOPED_TRACE(number.toStdString());
        const report::PreparedReport r = prepare(number, printing::kEstimateTemplate, nullptr);
        ASSERT_EQ(r.pages.size(), 2u);
        const auto& second = r.pages[1].items;
        size_t i = 0;
        while (i < second.size() && second[i].name.startsWith(QLatin1String("Head")))
            ++i;
        ASSERT_GT(i, 0u) << "no column header on the second page";
        ASSERT_LT(i, second.size());
        EXPECT_TRUE(tableLine(second[i].name)) << second[i].name.toStdString();
        for (const report::PreparedPage& page : r.pages)
            for (size_t k = 0; k < page.items.size(); ++k)
                if (page.items[k].name == QLatin1String("TotBaseLabel")) {
                    ASSERT_GT(k, 0u);
                    EXPECT_TRUE(tableLine(page.items[k - 1].name))
                        << page.items[k - 1].name.toStdString();
                    const bool together = std::any_of(
                        page.items.begin(), page.items.end(), [](const report::PreparedItem& t) {
                            return t.name == QLatin1String("TotFullLabel");
                        });
                    EXPECT_TRUE(together);
                }
    }
}

// The amounts the documents print, found in the prepared pages.
QString itemText(const report::PreparedReport& r, const QString& name) {
    for (const report::PreparedPage& page : r.pages)
        for (const report::PreparedItem& item : page.items)
            if (item.name == name) return QString(item.text).replace(QChar(0x00A0), u' ');
    return QStringLiteral("<none>");
}

TEST_F(Documents, TaxesFollowTheEstimateAndTheTotalsAddUp) {
    // Estimate 1 takes VAT and expertise from the settings: 22 468,20 + 3 % + 20 %.
    const report::PreparedReport one =
        prepare(QStringLiteral("1/2026"), printing::kEstimateTemplate, nullptr);
    EXPECT_EQ(itemText(one, QStringLiteral("TotBaseSum")), QStringLiteral("22 468,20"));
    EXPECT_EQ(itemText(one, QStringLiteral("TotExpSum")), QStringLiteral("674,05"));
    EXPECT_EQ(itemText(one, QStringLiteral("TotVatSum")), QStringLiteral("4 628,45"));
    EXPECT_EQ(itemText(one, QStringLiteral("TotFullSum")), QStringLiteral("27 770,70"));
    EXPECT_EQ(itemText(one, QStringLiteral("TotEdpSum")), QStringLiteral("<none>")); // not applied
    // Estimate 2 switches expertise off itself: no line for it.
    const report::PreparedReport two =
        prepare(QStringLiteral("2/2026"), printing::kEstimateTemplate, nullptr);
    EXPECT_EQ(itemText(two, QStringLiteral("TotExpSum")), QStringLiteral("<none>"));
    EXPECT_EQ(itemText(two, QStringLiteral("TotVatSum")), QStringLiteral("13 965,01"));
    EXPECT_EQ(itemText(two, QStringLiteral("TotFullSum")), QStringLiteral("83 790,04"));

    // The invoice takes the VAT out of the amount due.
    const report::PreparedReport invoice =
        prepare(QStringLiteral("2/2026"), printing::kInvoiceTemplate, nullptr);
    EXPECT_EQ(itemText(invoice, QStringLiteral("TotalNet")), QStringLiteral("69 825,03"));
    EXPECT_EQ(itemText(invoice, QStringLiteral("TotalVat")), QStringLiteral("13 965,01"));
    EXPECT_EQ(itemText(invoice, QStringLiteral("TotalPay")), QStringLiteral("83 790,04"));
}

TEST_F(Documents, AnEstimateWithoutVatSaysSoOnEveryDocument) {
    // The estimate's own switch turns VAT off although the settings have it on.
    ASSERT_TRUE(dm.TbCost.locate(QStringLiteral("Cost_Number"), QStringLiteral("1/2026")));
    dm.TbCost.edit();
    dm.TbCost.fieldByName(QStringLiteral("fPDV")).setAsString(QStringLiteral("F"));
    dm.TbCost.post();
    calc::TCostCalc(dm, [] { return admin::demoFirm(); }).nCalcClick();

    const report::PreparedReport estimate =
        prepare(QStringLiteral("1/2026"), printing::kEstimateTemplate, nullptr);
    EXPECT_EQ(itemText(estimate, QStringLiteral("TotVatSum")), QStringLiteral("<none>"));
    EXPECT_EQ(itemText(estimate, QStringLiteral("TotFullLabel")),
              QStringLiteral("Всього (без ПДВ)"));
    EXPECT_EQ(itemText(estimate, QStringLiteral("TotFullSum")), QStringLiteral("23 142,25"));
    EXPECT_TRUE(
        itemText(estimate, QStringLiteral("TotalWords")).endsWith(QStringLiteral("без ПДВ.")));

    const report::PreparedReport invoice =
        prepare(QStringLiteral("1/2026"), printing::kInvoiceTemplate, nullptr);
    EXPECT_EQ(itemText(invoice, QStringLiteral("TotalVat")), QStringLiteral("без ПДВ"));
    EXPECT_EQ(itemText(invoice, QStringLiteral("TotalPayLabel")),
              QStringLiteral("Всього до сплати:"));
    EXPECT_EQ(itemText(invoice, QStringLiteral("TotalPay")), QStringLiteral("23 142,25"));
    EXPECT_EQ(itemText(invoice, QStringLiteral("SupplierTax")),
              QStringLiteral("Не є платником ПДВ"));

    const report::PreparedReport contract =
        prepare(QStringLiteral("1/2026"), printing::kPersonContractTemplate, nullptr);
    EXPECT_TRUE(itemText(contract, QStringLiteral("PriceText"))
                    .contains(QStringLiteral("23 142,25 грн (Двадцять три тисячі сто сорок дві "
                                             "гривні 25 копійок), без ПДВ.")))
        << itemText(contract, QStringLiteral("PriceText")).toStdString();
}

// The term of the works runs from the advance's arrival when there is an advance, and from the
// signing of the contract when there is none, in both contracts.
TEST_F(Documents, TheContractsTermRunsFromTheAdvanceOrFromTheSigning) {
    const QString advance = QStringLiteral(
        "3.1. Строк виконання Робіт: 30 календарних днів з дня надходження авансу та надання "
        "Замовником вихідних даних.");
    const QString signing = QStringLiteral(
        "3.1. Строк виконання Робіт: 30 календарних днів з дня підписання договору та надання "
        "Замовником вихідних даних.");
    const struct {
        const char* what;
        QVariant sum;
        QString sentence;
    } cases[] = {
        {"advance", 5000.0, advance},
        {"no advance", QVariant(), signing},
        {"advance of 0", 0.0, signing},
    };
    ASSERT_TRUE(dm.TbCost.locate(QStringLiteral("Cost_Number"), QStringLiteral("1/2026")));
    for (const auto& c : cases)
        for (const QString& document :
             {printing::kLegalContractTemplate, printing::kPersonContractTemplate}) {
            SCOPED_TRACE(std::string(c.what) + " " + document.toStdString());
            dm.TbCost.edit();
            dm.TbCost.fieldByName(QStringLiteral("Sum_AdvPay")).setValue(c.sum);
            dm.TbCost.post();
            const QString terms = itemText(prepare(QStringLiteral("1/2026"), document, nullptr),
                                           QStringLiteral("TermsText"));
            EXPECT_TRUE(terms.startsWith(c.sentence)) << terms.toStdString();
        }
}

// The document as a reader gets it from its PDF: its lines as laid out, no-break spaces as
// spaces; empty when the PDF could not be written or read.
QString pdfText(const report::PreparedReport& doc, const QString& pdf) {
    QString error;
    EXPECT_TRUE(report::exportPdf(doc, pdf, &error)) << error.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.replace(QChar(0x00A0), u' ');
    return text;
}

// Every document prepares on a new estimate whose optional fields are all empty, with or
// without the firm's details; what is missing is a blank to fill in by hand, never a broken
// sentence, and the firm's VAT status agrees with the VAT the document charges.
TEST_F(Documents, EveryDocumentReadsWholeOnANewEstimateAndOnTheDemoOnes) {
    QString fresh;
    ASSERT_NO_FATAL_FAILURE(addNewEstimate(&fresh));
    settings::Settings noVat; // a firm that has filled nothing in and charges no VAT
    noVat.nds = false;
    const struct {
        const char* what;
        QString number;
        settings::Settings firm;
        bool vat;
    } cases[] = {
        {"new estimate, settings as installed", fresh, {}, true},
        {"new estimate, VAT off in the settings", fresh, noVat, false},
        {"demo estimate 1", QStringLiteral("1/2026"), admin::demoFirm(), true},
        {"demo estimate 2", QStringLiteral("2/2026"), admin::demoFirm(), true},
    };
    const QString pdfFolder = qEnvironmentVariable("NOREL_DOCUMENTS_PDF");
    const QStringList contracts = {printing::kLegalContractTemplate,
                                   printing::kPersonContractTemplate};
    for (const auto& c : cases)
        for (const QString& document : documents()) {
            SCOPED_TRACE(std::string(c.what) + " " + document.toStdString());
            QStringList messages;
            report::PreparedReport doc;
            try {
                doc = prepare(c.number, document, &messages, c.firm);
            } catch (const report::ReportError& e) {
                ADD_FAILURE() << e.message().toStdString();
                continue;
            }
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
            const QString name = QFileInfo(goldenFile(c.number, document)).completeBaseName() +
                                 (c.vat ? QString() : QStringLiteral(" без ПДВ"));
            const QString laidOut = pdfText(
                doc, QDir(pdfFolder.isEmpty() ? folder.path() : pdfFolder).filePath(name + ".pdf"));
            const QString text = laidOut.simplified();
            ASSERT_FALSE(text.isEmpty());
            // An empty detail leaves its comma or its label alone.
            EXPECT_FALSE(text.contains(QStringLiteral(" ,"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("– ,"))) << text.toStdString();
            static const QRegularExpression emptyLabel(QStringLiteral("Виконавець:\\s*$"),
                                                       QRegularExpression::MultilineOption);
            EXPECT_FALSE(emptyLabel.match(laidOut).hasMatch()) << laidOut.toStdString();
            if (document == printing::kInvoiceTemplate || contracts.contains(document)) {
                EXPECT_EQ(text.contains(QStringLiteral("ПДВ 20 %")), c.vat) << text.toStdString();
                EXPECT_EQ(text.contains(QStringLiteral("Не є платником ПДВ")), !c.vat)
                    << text.toStdString();
                const QString payer =
                    QStringLiteral("Платник ПДВ, ІПН ") +
                    (c.firm.ndsCode.isEmpty() ? QStringLiteral("____________") : c.firm.ndsCode);
                EXPECT_EQ(text.contains(payer), c.vat) << text.toStdString();
            }
            if (contracts.contains(document) && c.number == fresh) {
                EXPECT_TRUE(text.contains(QStringLiteral(
                    "2.3. Замовник сплачує вартість Робіт протягом п'яти банківських днів")))
                    << text.toStdString();
            }
        }
}

TEST_F(Documents, TheEstimatePdfHoldsTheTotalInFiguresAndWords) {
    const report::PreparedReport doc =
        prepare(QStringLiteral("1/2026"), printing::kEstimateTemplate, nullptr);
    const QString text = pdfText(doc, folder.file(QStringLiteral("estimate.pdf"))).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("27 770,70"))) << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("Двадцять сім тисяч сімсот сімдесят гривень 70 копійок")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("КОШТОРИС № 1/2026")));
}

// The estimate as a spreadsheet: its amounts are numbers an accountant can add up, the total
// among them.
TEST_F(Documents, TheEstimateSpreadsheetKeepsItsAmountsAsNumbers) {
    const report::PreparedReport doc =
        prepare(QStringLiteral("1/2026"), printing::kEstimateTemplate, nullptr);
    const QString xlsx = folder.file(QStringLiteral("estimate.xlsx"));
    report::exportXlsx(doc, xlsx);
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    for (const char* amount : {"27770.7", "22468.2", "4628.45"}) {
        const QRegularExpression cell(QStringLiteral("<c r=\"[A-Z]+[0-9]+\"([^>]*)><v>%1</v></c>")
                                          .arg(QString::fromLatin1(amount)));
        const QRegularExpressionMatch m = cell.match(sheet);
        ASSERT_TRUE(m.hasMatch()) << amount;
        EXPECT_FALSE(m.captured(1).contains(QLatin1String("t=\""))) << amount;
    }
}

} // namespace

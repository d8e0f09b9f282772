#include "Admin.h"
#include "ModalSteps.h"
#include "StartupHosts.h"
#include "TestDatabases.h"

#include "app/Program.h"
#include "data/module/TDM4.h"
#include "platform/report/PreparedFile.h"
#include "platform/report/Template.h"
#include "platform/report/designer/DataTree.h"
#include "platform/report/designer/DesignerWindow.h"
#include "platform/report/preview/PreviewWindow.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/FormatSettings.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBox.h"
#include "workspace/TMain.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGraphicsSceneDragDropEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

using testing_support::TempFolder;

namespace {

// A template whose title prints the text given (with its [expressions]) and whose data band
// prints one line for each collection of the estimate.
void writeTemplate(const QString& file, const QString& title,
                   const QString& rowText = QStringLiteral("збірник [frxCostSrv.\"Number\"]")) {
    report::Template t;
    t.title = title;
    report::TemplatePage page;
    page.name = QStringLiteral("Page1");
    report::Band head;
    head.type = report::BandType::ReportTitle;
    head.name = QStringLiteral("ReportTitle1");
    head.height = 10;
    report::ReportObject text;
    text.name = QStringLiteral("Title");
    text.rect = QRectF(0, 0, 190, 8);
    text.text = title;
    head.objects.push_back(text);
    report::Band rows;
    rows.type = report::BandType::MasterData;
    rows.name = QStringLiteral("Collections");
    rows.dataset = QStringLiteral("frxCostSrv");
    rows.height = 6;
    report::ReportObject row;
    row.name = QStringLiteral("Collection");
    row.rect = QRectF(0, 0, 190, 5);
    row.text = rowText;
    rows.objects.push_back(row);
    page.bands = {head, rows};
    t.pages.push_back(page);
    t.save(file);
}

QStringList texts(const report::PreparedReport& r) {
    QStringList out;
    for (const report::PreparedPage& p : r.pages)
        for (const report::PreparedItem& i : p.items)
            if (!i.text.isEmpty()) out << i.text;
    return out;
}

// Drops a field of the designer's data tree on a band, as the end of a drag from the tree does.
void dropField(report::DesignerWindow& designer, const QString& dataset, const QString& field,
               int band, const QPointF& at) {
    QTreeWidgetItem* item = designer.dataTree()->find({QStringLiteral("Дані"), dataset, field});
    ASSERT_NE(item, nullptr) << field.toStdString();
    std::unique_ptr<QMimeData> mime(
        designer.dataTree()->model()->mimeData({designer.dataTree()->indexFromItem(item)}));
    for (QEvent::Type type : {QEvent::GraphicsSceneDragEnter, QEvent::GraphicsSceneDrop}) {
        QGraphicsSceneDragDropEvent event(type);
        event.setMimeData(mime.get());
        event.setScenePos(designer.scene()->bandRect(band).topLeft() + at);
        event.setPossibleActions(Qt::CopyAction);
        event.setProposedAction(Qt::CopyAction);
        QApplication::sendEvent(designer.scene(), &event);
    }
}

// The demo work folder as the current folder, the program started on it, every preview and
// message recorded instead of shown.
class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        previous = QDir::currentPath();
        sys::setRegistryFile(folder.file(QStringLiteral("registry.ini")));
        work = folder.file(QStringLiteral("work"));
        admin::createDemo(work);
        QDir::setCurrent(work);
        // The cases give the estimate and contract templates of their own; the invoice and the act
        // are missing.
        QFile::remove(QStringLiteral("Счёт.fr3"));
        QFile::remove(QStringLiteral("Акт здачи выполненных работ.fr3"));
        sys::IniFile ini(QStringLiteral("norel.ini"));
        ini.writeString(QStringLiteral("Организация"),
                        QStringLiteral("Название проектной организации"),
                        QStringLiteral("ТОВ Межа"));
        ini.writeBool(QStringLiteral("Организация"), QStringLiteral("НДС"), false);
        for (const QString& name : {QStringLiteral("Смета.fr3"), QStringLiteral("Смета2.fr3"),
                                    QStringLiteral("Договор для юридических лиц.fr3"),
                                    QStringLiteral("Договор для физических лиц.fr3")})
            writeTemplate(
                QDir(work).filePath(name),
                name.chopped(4) +
                    QStringLiteral(" [frxCost.\"Cost_Number\"] ПДВ [PercentNDS] [FirmName]"));
    }
    void TearDown() override {
        stop();
        QDir::setCurrent(previous);
        sys::setRegistryFile(QString());
    }
    void start(bool recordPreviews = true) {
        program = std::make_unique<Program>(QStringLiteral("2.0.0.0"), QString());
        dm = &program->dm();
        main = &program->main();
        RecordingHost host;
        program->open(host);
        ASSERT_FALSE(host.failed);
        if (recordPreviews)
            main->showPreview = [this](ReportPreview p) { previews.push_back(std::move(p)); };
        main->show();
    }
    void stop() {
        if (!program) return;
        main->close();
        main = nullptr;
        program.reset();
    }
    void onEstimate(const char* number) {
        ASSERT_TRUE(dm->TbCost.locate(QStringLiteral("Cost_Number"), QString::fromUtf8(number)));
    }
    // The first text of the last document previewed.
    QString shown() const {
        return previews.empty() ? QString() : texts(previews.back().report).value(0);
    }

    QString previous, work;
    TempFolder folder;
    QStringList messages;
    ui::ScopedMessageBoxHandler answer{[this](ui::MessageBoxKind, const QString& text) {
        messages << text;
        return int(QMessageBox::Ok);
    }};
    std::vector<ReportPreview> previews;
    std::unique_ptr<Program> program;
    TDM4* dm = nullptr;
    TMain* main = nullptr;
};

} // namespace

TEST_F(Printing, ThePrintButtonRepeatsTheEstimateFormChosenLast) {
    start();
    onEstimate("2/2026");
    QStringList menu;
    for (QAction* a : main->pmPrint->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(menu,
              QStringList({"кошторис", "кошторис (форма 2)", "-", "рахунок", "договір", "акт"}));
    EXPECT_EQ(main->tbPrint->popupMode(), QToolButton::MenuButtonPopup);

    main->tbPrint->click();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews.back().fileName, QDir(work).filePath(QStringLiteral("Смета.fr3")));
    // The document goes by what was picked and the estimate's number, not by the template file.
    EXPECT_EQ(previews.back().name.title, QStringLiteral("Кошторис № 2/2026"));
    EXPECT_EQ(previews.back().name.fileName, QStringLiteral("Кошторис 2-2026"));
    // The estimate, its collections, and the variables: VAT applies by the estimate's own flag
    // though the settings switch it off; the percent is the settings' text.
    EXPECT_EQ(texts(previews.back().report),
              QStringList({"Смета 2/2026 ПДВ 20 ТОВ Межа", "збірник 1", "збірник 2"}));

    main->aPrint2->trigger(); // from the drop-down menu
    EXPECT_EQ(shown(), QStringLiteral("Смета2 2/2026 ПДВ 20 ТОВ Межа"));
    EXPECT_EQ(previews.back().name.title, QStringLiteral("Кошторис (форма 2) № 2/2026"));
    EXPECT_EQ(main->tbPrint->defaultAction(), main->aPrint2);
    EXPECT_EQ(main->tbPrint->toolTip(), QStringLiteral("Друк кошторису (форма 2)"));
    main->tbPrint->click();
    EXPECT_EQ(shown(), QStringLiteral("Смета2 2/2026 ПДВ 20 ТОВ Межа"));
    main->aPrintAkt->trigger(); // another document leaves the button as it is (its file is missing)
    EXPECT_EQ(main->tbPrint->defaultAction(), main->aPrint2);
    main->nPrintNorel->trigger(); // "Друк" / "Кошторису" is form 1 again
    EXPECT_EQ(main->tbPrint->defaultAction(), main->aPrint1);
    main->tbPrint->click();
    EXPECT_EQ(shown(), QStringLiteral("Смета 2/2026 ПДВ 20 ТОВ Межа"));
    EXPECT_EQ(previews.size(), 5u);
    EXPECT_EQ(dm->TbCostSrv.recNo(), 1); // the collections stand where they stood

    // With the estimate's flag NULL the settings' switch decides: no VAT.
    onEstimate("1/2026");
    main->nPrintNorel2->trigger();
    EXPECT_EQ(shown(), QStringLiteral("Смета2 1/2026 ПДВ 0 ТОВ Межа"));
    EXPECT_EQ(main->tbPrint->defaultAction(), main->aPrint2);
    EXPECT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Printing, TheContractFollowsTheCustomerAndAMissingTemplateSaysSo) {
    start();
    // A customer with a signing person and a post is a legal entity.
    onEstimate("2/2026");
    main->aPrintAgreement->trigger();
    onEstimate("1/2026"); // a signing person without a post
    main->aPrintAgreement->trigger();
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(QFileInfo(previews[0].fileName).fileName(),
              QStringLiteral("Договор для юридических лиц.fr3"));
    EXPECT_EQ(QFileInfo(previews[1].fileName).fileName(),
              QStringLiteral("Договор для физических лиц.fr3"));
    EXPECT_TRUE(messages.isEmpty());

    // No invoice template in the folder: the message names the file, nothing is prepared, no
    // variable set.
    stop();
    previews.clear();
    messages.clear(); // the exit question
    start();
    main->aPrintScore->trigger();
    EXPECT_EQ(messages, QStringList({QStringLiteral("Не знайдено файл з шаблоном документу - ") +
                                     QDir(work).filePath(QStringLiteral("Счёт.fr3"))}));
    EXPECT_TRUE(previews.empty());
    EXPECT_TRUE(main->reportVariables().empty());
}

TEST_F(Printing, TemplatesAndDocumentsOpenFromTheDialogAndTheDesigner) {
    start();
    onEstimate("2/2026");
    const QString document = QDir(work).filePath(QStringLiteral("Кошторис 2.fp3"));
    main->aPrint1->trigger();
    ASSERT_EQ(previews.size(), 1u);
    ASSERT_TRUE(report::savePrepared(previews[0].report, document));
    EXPECT_TRUE(static_cast<bool>(previews[0].prepareOn)); // a template can be prepared again
    const QString folderAsked = main->ReportPath;
    QString asked;
    QString choice = document;
    main->chooseReportFile = [&](const QString& folder) {
        asked = folder;
        return choice;
    };
    // A prepared document opened through the design command is previewed, not designed.
    main->nFREdit->trigger();
    EXPECT_EQ(asked, folderAsked);
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[1].fileName, document);
    EXPECT_EQ(texts(previews[1].report), texts(previews[0].report));
    EXPECT_FALSE(static_cast<bool>(previews[1].prepareOn));
    main->tbFROpen->trigger();
    EXPECT_EQ(previews.size(), 3u);

    // A template opens in the designer, and "Створити" starts an empty A4 page.
    choice = QDir(work).filePath(QStringLiteral("Смета.fr3"));
    ModalSteps steps;
    steps
        .then(QStringLiteral("DesignerWindow"),
              [&](QWidget& w) {
                  auto& designer = static_cast<report::DesignerWindow&>(w);
                  EXPECT_EQ(designer.currentTemplate().fileName, choice);
                  EXPECT_EQ(designer.currentPage().bands.size(), 2u);
                  EXPECT_FALSE(designer.isModified());
                  designer.reject();
              })
        .then(QStringLiteral("DesignerWindow"), [&](QWidget& w) {
            auto& designer = static_cast<report::DesignerWindow&>(w);
            EXPECT_TRUE(designer.currentTemplate().fileName.isEmpty());
            EXPECT_TRUE(designer.currentPage().bands.empty());
            EXPECT_EQ(designer.currentPage().paperSize, QSizeF(210, 297));
            EXPECT_EQ(designer.currentPage().margins, QMarginsF(10, 10, 10, 10));
            designer.reject();
        });
    main->tbFREdit->trigger();
    main->nFRCreate->trigger();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(previews.size(), 3u);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // A cancelled dialog does nothing.
    choice.clear();
    main->nFROpen->trigger();
    EXPECT_EQ(previews.size(), 3u);
    EXPECT_TRUE(messages.isEmpty());
}

// The designer offers the report datasets with their fields and the report functions, previews
// what it shows on the current estimate before it is saved, and the preview's edit command opens
// the template and prints it as saved.
TEST_F(Printing, TheDesignerPreviewsOnTheEstimateAndThePreviewEditsTheTemplate) {
    start();
    onEstimate("2/2026");
    const QString file = QDir(work).filePath(QStringLiteral("Смета.fr3"));
    main->chooseReportFile = [&](const QString&) { return file; };
    ModalSteps steps;
    steps.then(QStringLiteral("DesignerWindow"), [&](QWidget& w) {
        auto& designer = static_cast<report::DesignerWindow&>(w);
        // A template chosen in the file dialog: its file names the document.
        EXPECT_EQ(designer.windowTitle(),
                  QStringLiteral("Конструктор документів — Смета № 2/2026[*]"));
        report::DataTree* tree = designer.dataTree();
        EXPECT_NE(tree->find({QStringLiteral("Дані"), QStringLiteral("frxCostLnk"),
                              QStringLiteral("Sum_Field")}),
                  nullptr);
        EXPECT_NE(tree->find({QStringLiteral("Змінні"), QStringLiteral("FirmName")}), nullptr);
        designer.setSelection({0, 0, {{0, 0}}});
        designer.setObjectText({0, 0}, QStringLiteral("Змінено [frxCost.\"Cost_Number\"]"));
        designer.preview();
        ASSERT_EQ(previews.size(), 1u);
        EXPECT_EQ(texts(previews[0].report).value(0), QStringLiteral("Змінено 2/2026"));
        EXPECT_EQ(previews[0].name.title, QStringLiteral("Смета № 2/2026"));
        EXPECT_FALSE(static_cast<bool>(previews[0].edit)) << "an unsaved template has no file";
        // An expression that does not compile is named with its object; nothing is shown.
        designer.setObjectText({0, 0}, QStringLiteral("[1 +]"));
        designer.preview();
        EXPECT_EQ(previews.size(), 1u);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("«1 +»"))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("Title")));
        messages.clear();
        designer.undoStack()->undo();
        EXPECT_TRUE(designer.isModified());
        EXPECT_TRUE(designer.save());
        designer.accept();
    });
    main->nFREdit->trigger();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(report::Template::load(file).pages[0].bands[0].objects[0].text,
              QStringLiteral("Змінено [frxCost.\"Cost_Number\"]"));

    // From the preview: the template edited and saved prints anew; closed unsaved, nothing.
    main->aPrint1->trigger();
    ASSERT_EQ(previews.size(), 2u);
    ASSERT_TRUE(static_cast<bool>(previews[1].edit));
    steps
        .then(QStringLiteral("DesignerWindow"),
              [&](QWidget& w) {
                  auto& designer = static_cast<report::DesignerWindow&>(w);
                  EXPECT_EQ(designer.windowTitle(),
                            QStringLiteral("Конструктор документів — Кошторис № 2/2026[*]"));
                  designer.setSelection({0, 0, {{0, 0}}});
                  designer.setObjectText({0, 0}, QStringLiteral("Знову"));
                  // Saved under another name: the preview shows what was saved.
                  EXPECT_TRUE(designer.saveTo(QDir(work).filePath(QStringLiteral("Копія.fr3"))));
                  designer.accept();
              })
        .then(QStringLiteral("DesignerWindow"),
              [&](QWidget& w) { static_cast<report::DesignerWindow&>(w).reject(); });
    const std::optional<report::PreparedReport> again = previews[1].edit();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(texts(*again).value(0), QStringLiteral("Знову"));
    EXPECT_FALSE(previews[1].edit().has_value());
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// A new document made in the designer from an empty page with its own commands (bands, data bands
// on the collections and on their lines, fields dragged in from the data tree, a sum in the
// footer), saved, and printed by the program on the estimate: every line of every collection
// with its sum, and the collections' totals.
TEST_F(Printing, ADocumentMadeInTheDesignerPrintsTheEstimate) {
    start();
    onEstimate("2/2026");
    main->nCalc->trigger(); // the demo keeps its sums to the calculation
    const QString file = QDir(work).filePath(QStringLiteral("Перелік робіт.fr3"));
    ModalSteps steps;
    steps.then(QStringLiteral("DesignerWindow"), [&](QWidget& w) {
        auto& designer = static_cast<report::DesignerWindow&>(w);
        using report::BandType;
        using Kind = report::ReportObject::Kind;
        const int title = designer.addBand(BandType::ReportTitle);
        ASSERT_TRUE(designer.addObject(Kind::Text));
        designer.setObjectText({title, 0}, QStringLiteral("Кошторис № [frxCost.\"Cost_Number\"]"));
        const int srv = designer.addBand(BandType::MasterData);
        designer.bindDataset(srv, QStringLiteral("frxCostSrv"));
        dropField(designer, QStringLiteral("frxCostSrv"), QStringLiteral("Number"), srv, {0, 0});
        const int lnk = designer.addBand(BandType::DetailData);
        EXPECT_EQ(designer.currentPage().bands[size_t(lnk)].master,
                  designer.currentPage().bands[size_t(srv)].name);
        // The line's fields bind the new band to the lines.
        dropField(designer, QStringLiteral("frxCostLnk"), QStringLiteral("Number"), lnk, {0, 0});
        dropField(designer, QStringLiteral("frxCostLnk"), QStringLiteral("Name"), lnk, {15, 0});
        dropField(designer, QStringLiteral("frxCostLnk"), QStringLiteral("Sum"), lnk, {150, 0});
        EXPECT_EQ(designer.currentPage().bands[size_t(lnk)].dataset, QStringLiteral("frxCostLnk"));
        ASSERT_TRUE(designer.setObjectProperty(QStringLiteral("format"), QStringLiteral("%2.2n")));
        designer.setSelection({0, lnk, {}});
        const int footer = designer.addBand(BandType::DataFooter);
        EXPECT_EQ(designer.currentPage().bands[size_t(footer)].data,
                  designer.currentPage().bands[size_t(lnk)].name);
        ASSERT_TRUE(designer.addObject(Kind::Text));
        designer.setObjectText({footer, 0},
                               QStringLiteral("Разом за збірником: [SUM(frxCostLnk.\"Sum\")]"));
        ASSERT_TRUE(designer.setObjectProperty(QStringLiteral("format"), QStringLiteral("%2.2n")));
        ASSERT_TRUE(designer.saveTo(file));
        designer.accept();
    });
    main->nFRCreate->trigger();
    ASSERT_TRUE(steps.finished()) << steps.unexpected().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(previews.empty());

    main->chooseReportFile = [&](const QString&) { return file; };
    main->nFROpen->trigger();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(texts(previews[0].report),
              QStringList({"Кошторис № 2/2026",
                           "1",
                           "1",
                           "Проект землеустрою щодо відведення земельної ділянки",
                           "37\u00A0400,00",
                           "2",
                           "Винесення в натуру (на місцевість) меж земельної ділянки",
                           "10\u00A0164,00",
                           "99",
                           "Загальні положення (організація і ліквідація робіт, внутрішній "
                           "транспорт, відрядження)",
                           "10\u00A0724,47",
                           "Разом за збірником: 58\u00A0288,47",
                           "2",
                           "1",
                           "Технічна документація з нормативної грошової оцінки земельної ділянки",
                           "9\u00A0800,00",
                           "99",
                           "Загальні положення (отримання вихідних даних)",
                           "1\u00A0736,56",
                           "Разом за збірником: 11\u00A0536,56"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Printing, ReportsListItemsJoinThePrintMenuAndOpenTheirDocuments) {
    QFile list(QDir(work).filePath(QStringLiteral("reports.lst")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(sys::toCp1251(QStringLiteral(
        "// Документи фірми\r\n"
        "caption=-\r\n"
        "caption=\"Кошторис фірми\"; document=СМЕТА.FR3; shortcut=ctrl+SHIFT+f7 // свій\r\n"
        "caption=Збережений;document=Кошторис.fp3\r\n"
        "caption=Відсутній;document=Немає.fr3;shortcut=не клавіша\r\n")));
    list.close();
    start();
    onEstimate("2/2026");
    const QList<QAction*> actions = main->nPrint->actions();
    ASSERT_EQ(actions.size(), 6 + 4); // the built-in items, then the file's
    EXPECT_TRUE(actions[6]->isSeparator());
    EXPECT_TRUE(actions[6]->text().isEmpty()); // a separator shows no "-"
    QAction* own = actions[7];
    EXPECT_EQ(own->text(), QStringLiteral("Кошторис фірми"));
    EXPECT_EQ(own->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F7));
    EXPECT_TRUE(actions[9]->shortcut().isEmpty());

    // The bare name is looked for in the template folder, whatever its letter case.
    own->trigger();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].fileName, QDir(work).filePath(QStringLiteral("Смета.fr3")));
    EXPECT_EQ(own->data().toString(), QStringLiteral("смета.fr3"));
    EXPECT_EQ(previews[0].name.title, QStringLiteral("Кошторис фірми № 2/2026"));
    EXPECT_EQ(previews[0].name.fileName, QStringLiteral("Кошторис фірми 2-2026"));
    actions[8]->trigger(); // a prepared document is not an item's document
    EXPECT_EQ(previews.size(), 1u);
    EXPECT_TRUE(messages.isEmpty());
    actions[9]->trigger();
    EXPECT_EQ(messages, QStringList({QStringLiteral("Не знайдено файл з шаблоном документу - ") +
                                     QDir(work).filePath(QStringLiteral("немає.fr3"))}));
}

TEST_F(Printing, TheProgramShowsTheDocumentInThePreviewWindowWithPageSetup) {
    start(false);
    onEstimate("2/2026");
    main->aPrint1->trigger();
    auto* preview = main->findChild<report::PreviewWindow*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Кошторис № 2/2026"));
    EXPECT_EQ(texts(preview->report()).value(0), QStringLiteral("Смета 2/2026 ПДВ 20 ТОВ Межа"));
    // A template can be edited from its preview.
    EXPECT_TRUE(preview->action(report::PreviewWindow::Command::Edit)->isVisible());
    // Another paper prepares the template again.
    ASSERT_TRUE(preview->applyPageSetup({QSizeF(210, 297), true, QMarginsF(10, 10, 10, 10)}));
    ASSERT_FALSE(preview->report().pages.empty());
    EXPECT_TRUE(preview->report().pages.front().landscape);
    EXPECT_EQ(texts(preview->report()).value(0), QStringLiteral("Смета 2/2026 ПДВ 20 ТОВ Межа"));
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Кошторис № 2/2026"));
    preview->close();
}

TEST_F(Printing, ATemplateThatCannotBeReadOrPreparedIsReportedAndTheListStaysPut) {
    QFile broken(QDir(work).filePath(QStringLiteral("Счёт.fr3")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<report version=\"1\"><page");
    broken.close();
    writeTemplate(QDir(work).filePath(QStringLiteral("Акт здачи выполненных работ.fr3")),
                  QStringLiteral("Акт"), QStringLiteral("[frxCostSrv.\"Number\" div 0]"));
    start();
    onEstimate("2/2026");
    dm->TbCostSrv.last();
    main->aPrintScore->trigger();
    main->aPrintAkt->trigger();
    EXPECT_TRUE(previews.empty());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Счёт.fr3"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Collection"))) << messages[1].toStdString();
    EXPECT_EQ(dm->TbCost.fieldByName(QStringLiteral("Cost_Number")).asString(),
              QStringLiteral("2/2026"));
    EXPECT_EQ(dm->TbCostSrv.recNo(), 2);
}

// Amounts and dates print alike whatever the machine's regional settings are.
TEST_F(Printing, DocumentsReadTheSameOnEveryMachine) {
    sys::FormatSettings english;
    english.decimalSeparator = u'.';
    english.thousandSeparator = u',';
    english.shortDateFormat = QStringLiteral("MM/dd/yyyy");
    const sys::PinnedFormatSettings machine(english);
    writeTemplate(QDir(work).filePath(QStringLiteral("Смета.fr3")),
                  QStringLiteral("[FormatFloat('#,##0.00', 22468.2)] [DateToStr(Date)]"));
    start();
    main->tbPrint->click();
    ASSERT_EQ(previews.size(), 1u);
    const QStringList printed = texts(previews.back().report);
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_EQ(printed[0], QStringLiteral("22\u00A0468,20 ") +
                              QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
}

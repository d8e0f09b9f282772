// The main window's printing: the print commands and their tool button, the template commands,
// the documents "reports.lst" adds to the print menu, and opening a document with the report
// variables of the settings and the current estimate.

#include "TMain.h"

#include "TSetup.h"

#include "data/module/TDM4.h"
#include "platform/report/Engine.h"
#include "platform/report/PreparedFile.h"
#include "platform/report/Template.h"
#include "platform/report/designer/DesignerWindow.h"
#include "platform/script/Value.h"
#include "platform/sys/FormatSettings.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/MessageBox.h"
#include "printing/ReportData.h"
#include "printing/ReportsList.h"
#include "printing/frxQirLib.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

const QString kMissingTemplate = QStringLiteral("Не знайдено файл з шаблоном документу - ");
const QString kNoPreview =
    QStringLiteral("Вікно перегляду документів не доступне у цій версії програми.");
// The open dialog's choices: every template and document, templates, prepared documents.
const QString kReportFilter = QStringLiteral("Усі шаблони та документи (*.fr3 *.fp3);;"
                                             "Шаблони документів (*.fr3);;"
                                             "Підготовлені документи (*.fp3)");

// A file the report can be read from: a directory of that name is none.
bool fileExists(const QString& fileName) {
    const QFileInfo info(fileName);
    return info.exists() && !info.isDir();
}

// The sources of a run without the data module: every one missing.
class NoData : public report::DataProvider {
public:
    report::DataCursor* cursor(const QString&) override { return nullptr; }
    QStringList names() const override { return {}; }
};

// The key a "reports.lst" short-cut text gives; none for a text that is not one key.
QKeySequence shortcutOf(const QString& text) {
    if (text.isEmpty()) return {};
    const QKeySequence seq = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown || seq[0].key() == 0) return {};
    return seq;
}

} // namespace

// ---- construction -----------------------------------------------------------------------------

QToolButton* TMain::makePrintButton() {
    auto print = [this](const char* name, const QString& caption, const QString& hint) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        a->setStatusTip(hint);
        return a;
    };
    aPrint1 = print("aPrint1", QStringLiteral("кошторис"), QStringLiteral("Друк кошторису"));
    aPrint2 = print("aPrint2", QStringLiteral("кошторис (форма 2)"),
                    QStringLiteral("Друк кошторису (форма 2)"));
    aPrintScore = print("aPrintScore", QStringLiteral("рахунок"), QStringLiteral("Друк рахунку"));
    aPrintAgreement =
        print("aPrintAgreement", QStringLiteral("договір"), QStringLiteral("Друк договору"));
    aPrintAkt = print("aPrintAkt", QStringLiteral("акт"), QStringLiteral("Друк акту"));
    connect(aPrint1, &QAction::triggered, this, &TMain::aPrint1Execute);
    connect(aPrint2, &QAction::triggered, this, &TMain::aPrint2Execute);
    connect(aPrintScore, &QAction::triggered, this, &TMain::aPrintScoreExecute);
    connect(aPrintAgreement, &QAction::triggered, this, &TMain::aPrintAgreementExecute);
    connect(aPrintAkt, &QAction::triggered, this, &TMain::aPrintAktExecute);

    pmPrint = new QMenu(this);
    pmPrint->setObjectName(QStringLiteral("pmPrint"));
    pmPrint->addAction(aPrint1);
    pmPrint->addAction(aPrint2);
    pmPrint->addSeparator();
    pmPrint->addAction(aPrintScore);
    pmPrint->addAction(aPrintAgreement);
    pmPrint->addAction(aPrintAkt);

    // The button itself repeats the estimate form chosen last; its arrow opens every command.
    tbPrint = new QToolButton(ToolBar2);
    tbPrint->setObjectName(QStringLiteral("tbPrint"));
    tbPrint->setAutoRaise(true);
    tbPrint->setIconSize(ToolBar2->iconSize());
    connect(ToolBar2, &QToolBar::iconSizeChanged, tbPrint, &QToolButton::setIconSize);
    tbPrint->setMenu(pmPrint);
    tbPrint->setPopupMode(QToolButton::MenuButtonPopup);
    tbPrint->setDefaultAction(aPrint1);
    return tbPrint;
}

void TMain::connectPrintCommands() {
    connect(nPrintNorel, &QAction::triggered, this, &TMain::nPrintNorelClick);
    connect(nPrintNorel2, &QAction::triggered, this, &TMain::nPrintNorel2Click);
    connect(nFROpen, &QAction::triggered, this, &TMain::nFROpenClick);
    connect(nFREdit, &QAction::triggered, this, &TMain::nFREditClick);
    connect(nFRCreate, &QAction::triggered, this, &TMain::nFRCreateClick);
    connect(tbFROpen, &QAction::triggered, this, &TMain::nFROpenClick);
    connect(tbFREdit, &QAction::triggered, this, &TMain::nFREditClick);
    chooseReportFile = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, QString(), folder, kReportFilter);
    };
}

// Read once, when the window is first shown; a missing file adds nothing.
void TMain::loadReportsList() {
    for (const printing::ReportsListItem& entry : printing::readReportsList(StartPath)) {
        // A separator with a text would show it ("-") in the menu.
        auto* item = new QAction(entry.isSeparator() ? QString() : entry.caption, this);
        if (entry.isSeparator()) {
            item->setSeparator(true);
        } else {
            item->setShortcut(shortcutOf(entry.shortcut));
            item->setData(entry.document);
            connect(item, &QAction::triggered, this, [this, item] { nPrintClick(item); });
        }
        nPrint->addAction(item);
    }
}

// ---- the commands -----------------------------------------------------------------------------

QString TMain::reportFile(const QString& name) const {
    return ReportPath + QLatin1Char('/') + name;
}

void TMain::aPrint1Execute() {
    OpenReport(reportFile(printing::kEstimateTemplate), 0, aPrint1->text());
    tbPrint->setDefaultAction(aPrint1);
}

void TMain::aPrint2Execute() {
    OpenReport(reportFile(printing::kEstimateTemplate2), 0, aPrint2->text());
    tbPrint->setDefaultAction(aPrint2);
}

void TMain::nPrintNorelClick() {
    aPrint1Execute();
}

void TMain::nPrintNorel2Click() {
    aPrint2Execute();
}

void TMain::aPrintScoreExecute() {
    OpenReport(reportFile(printing::kInvoiceTemplate), 0, aPrintScore->text());
}

// A customer with a signing person and a post is a legal entity.
void TMain::aPrintAgreementExecute() {
    QVariant fio, post;
    if (DM4 && DM4->TbCost.isActive() && !DM4->TbCost.isEmpty()) {
        fio = DM4->TbCost.fieldByName(QStringLiteral("Cust_FIO")).value();
        post = DM4->TbCost.fieldByName(QStringLiteral("Cust_Post")).value();
    }
    OpenReport(reportFile(printing::contractTemplate(fio, post)), 0, aPrintAgreement->text());
}

void TMain::aPrintAktExecute() {
    OpenReport(reportFile(printing::kActTemplate), 0, aPrintAkt->text());
}

void TMain::nFROpenClick() {
    const QString file = chooseReportFile ? chooseReportFile(ReportPath) : QString();
    if (!file.isEmpty()) OpenReport(file, 0);
}

void TMain::nFREditClick() {
    const QString file = chooseReportFile ? chooseReportFile(ReportPath) : QString();
    if (!file.isEmpty()) OpenReport(file, 1);
}

void TMain::nFRCreateClick() {
    OpenReport(QString(), 2);
}

// The item keeps its document name lower-cased; only a template ("fr3") opens.
void TMain::nPrintClick(QAction* item) {
    const QString document = item->data().toString();
    if (document.isEmpty()) return;
    item->setData(printing::documentName(document));
    if (const std::optional<QString> file = printing::documentFile(document, ReportPath))
        OpenReport(*file, 0, item->text());
}

// ---- opening a document -----------------------------------------------------------------------

void TMain::SetReportVariable(const QString& Name, const QVariant& Value) {
    for (printing::Variable& v : reportVariables_)
        if (v.first.compare(Name, Qt::CaseInsensitive) == 0) {
            v.second = Value;
            return;
        }
    reportVariables_.emplace_back(Name, Value);
}

// The values are the settings file's as it is now, whatever the settings window shows.
void TMain::SetReportVariables() {
    setupWindow()->TransferSettings(1);
    const printing::EstimateFlags flags =
        DM4 ? printing::estimateFlags(DM4->TbCost) : printing::EstimateFlags{};
    for (const auto& [name, value] : printing::reportVariables(Settings, Paths, flags))
        SetReportVariable(name, value);
    if (DM4 && DM4->fdbNorel.isConnected() && !DM4->TbCostField.isActive()) DM4->TbCostField.open();
}

printing::DocumentName TMain::estimateDocument(const QString& caption) const {
    QString number;
    if (DM4 && DM4->TbCost.isActive() && !DM4->TbCost.isEmpty())
        number = DM4->TbCost.fieldByName(QStringLiteral("Cost_Number")).asString();
    return printing::documentNameOf(caption, number);
}

void TMain::OpenReport(const QString& FileName, int Mode, const QString& Caption) {
    if ((Mode == 0 || Mode == 1) && !fileExists(FileName)) {
        ui::ShowMessage(kMissingTemplate + FileName);
        return;
    }
    try {
        SetReportVariables();
        const QString ending = FileName.right(3).toUpper();
        const bool isTemplate = ending == QLatin1String("FR3");
        const bool isDocument = ending == QLatin1String("FP3");
        const QString caption =
            Caption.isEmpty() ? QFileInfo(FileName).completeBaseName() : Caption;
        if (Mode == 2) {
            designTemplate(QString());
            return;
        }
        if (Mode == 1 && isTemplate) {
            designTemplate(FileName, estimateDocument(caption));
            return;
        }
        if (Mode != 0 && Mode != 1) return;
        if (isTemplate)
            previewTemplate(FileName, estimateDocument(caption));
        else if (isDocument)
            previewDocument(FileName); // also from the design command: a document is not designed
    } catch (const report::TemplateError& e) {
        ui::ErrorBox(e.message());
    } catch (const report::ReportError& e) {
        ui::ErrorBox(e.message());
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

void TMain::previewTemplate(const QString& fileName, const printing::DocumentName& name) {
    // What is being typed in the grids prints too.
    if (!ui::postRecord(this)) return;
    previewOf(std::make_shared<report::Template>(report::Template::load(fileName)), fileName, true,
              name);
}

// The page setup and the edit command prepare the template the preview shows: after an edit,
// the one saved.
void TMain::previewOf(std::shared_ptr<report::Template> tmpl, const QString& fileName,
                      bool editable, const printing::DocumentName& name) {
    ReportPreview preview;
    preview.fileName = fileName;
    preview.name = name;
    if (!tmpl->pages.empty()) {
        preview.paper = tmpl->pages.front().paperSize;
        preview.landscape = tmpl->pages.front().landscape;
        preview.margins = tmpl->pages.front().margins;
    }
    preview.report = prepareReport(*tmpl);
    preview.prepareOn = [this, tmpl](const QSizeF& paper, bool landscape,
                                     const QMarginsF& margins) {
        report::Template other = *tmpl;
        for (report::TemplatePage& page : other.pages) {
            page.paperSize = paper;
            page.landscape = landscape;
            page.margins = margins;
        }
        return prepareReport(other);
    };
    if (editable)
        preview.edit = [this, tmpl, fileName, name]() -> std::optional<report::PreparedReport> {
            const QString saved = designTemplate(fileName, name);
            if (saved.isEmpty()) return std::nullopt;
            *tmpl = report::Template::load(saved);
            SetReportVariables();
            return prepareReport(*tmpl);
        };
    showReport(std::move(preview));
}

namespace {

// What the designer offers: the report datasets with their fields as they are now, and the
// functions of the report-function library.
std::vector<report::DesignerDataset> designerDatasets() {
    std::vector<report::DesignerDataset> sets;
    if (!DM4) return sets;
    printing::EstimateReportData data(*DM4);
    for (const QString& name : data.names()) {
        report::DataCursor* cursor = data.cursor(name);
        sets.push_back({name, cursor ? cursor->fieldNames() : QStringList()});
    }
    return sets;
}

std::vector<report::DesignerFunction> designerFunctions() {
    script::Engine engine;
    TfrxQirLib lib(engine);
    std::vector<report::DesignerFunction> out;
    for (const script::FunctionInfo* f : engine.functions()) {
        QStringList params;
        for (const script::Parameter& p : f->parameters)
            params << p.name;
        // The library's declarations say what they give in a comment.
        QString description = f->description == f->name ? QString() : f->description;
        const qsizetype comment = f->declaration.indexOf(QLatin1String("//"));
        if (description.isEmpty() && comment >= 0)
            description = f->declaration.mid(comment + 2).trimmed();
        out.push_back({f->name,
                       QStringLiteral("%1(%2)").arg(f->name, params.join(QStringLiteral(", "))),
                       f->category, description});
    }
    return out;
}

} // namespace

QString TMain::designTemplate(const QString& fileName, const printing::DocumentName& document) {
    // Over the parameter editor or the preview when one of them asked for it.
    QWidget* owner = QApplication::activeModalWidget();
    report::DesignerWindow designer(owner ? owner : this);
    designer.setFolder(ReportPath);
    designer.setDatasets(designerDatasets());
    QStringList variables;
    for (const auto& [name, value] : reportVariables_)
        variables << name;
    designer.setVariables(variables);
    designer.setFunctions(designerFunctions());
    designer.setPreview([this, fileName, document](const report::Template& tmpl) {
        if (!ui::postRecord(this)) return;
        SetReportVariables();
        const QString shown =
            tmpl.fileName.isEmpty() ? QStringLiteral("Новий шаблон") : tmpl.fileName;
        // A template opened in the designer afterwards is another document.
        const bool same = !document.title.isEmpty() && tmpl.fileName == fileName;
        previewOf(std::make_shared<report::Template>(tmpl), shown, false,
                  same ? document : estimateDocument(QFileInfo(shown).completeBaseName()));
    });
    if (!fileName.isEmpty() && !designer.open(fileName)) return {};
    designer.setDocumentName(document.title);
    QString saved;
    connect(&designer, &report::DesignerWindow::saved, this,
            [&saved](const QString& file) { saved = file; });
    designer.exec();
    return saved;
}

void TMain::previewDocument(const QString& fileName) {
    ReportPreview preview;
    preview.fileName = fileName;
    // A saved document keeps the number it was printed with in its file's name, if anywhere.
    preview.name = printing::documentNameOf(QFileInfo(fileName).completeBaseName(), QString());
    QString error;
    if (!report::loadPrepared(fileName, preview.report, &error)) {
        ui::ErrorBox(error);
        return;
    }
    showReport(std::move(preview));
}

// The engine gets the whole report-function library and the variables set last; the datasets
// stand where they stood once the pages are made.
report::PreparedReport TMain::prepareReport(const report::Template& tmpl) {
    // A document reads the same on every machine: amounts as "22 468,20" and dates as
    // "15.01.2026", whatever the user's regional settings are.
    const sys::PinnedFormatSettings documentFormats{sys::FormatSettings{}};
    script::Engine engine;
    TfrxQirLib lib(engine);
    report::Variables variables;
    for (const auto& [name, value] : reportVariables_)
        variables.set(name, script::Value::fromVariant(value));
    QStringList messages;
    report::PreparedReport pages;
    if (DM4) {
        printing::EstimateReportData data(*DM4);
        pages = report::prepare(tmpl, data, engine, variables, &messages);
    } else {
        NoData data;
        pages = report::prepare(tmpl, data, engine, variables, &messages);
    }
    if (!messages.isEmpty()) ui::ShowMessage(messages.join(QLatin1Char('\n')));
    return pages;
}

void TMain::showReport(ReportPreview preview) {
    if (showPreview)
        showPreview(std::move(preview));
    else
        ui::ShowMessage(kNoPreview);
}

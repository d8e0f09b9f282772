#include "app/Program.h"

#include "app/Desktop.h"
#include "data/cipher/Notes.h"
#include "platform/report/preview/PreviewWindow.h"
#include "workspace/ProgramTitle.h"

#include <QApplication>

namespace {

// A document in its preview window, modal over the main window: the page setup prepares the
// estimate that was current when it opened.
void showInPreview(TMain& main, ReportPreview document) {
    // A preview asked for from a modal window (the parameter editor) stays in front of it.
    QWidget* owner = QApplication::activeModalWidget();
    auto* window = new report::PreviewWindow(std::move(document.report), owner ? owner : &main);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFolder(main.ReportPath);
    if (document.prepareOn) {
        auto prepareOn = document.prepareOn;
        window->setPageSetup(
            {document.paper, document.landscape, document.margins},
            [prepareOn](const report::PageSetup& setup) -> std::optional<report::PreparedReport> {
                return prepareOn(setup.paper, setup.landscape, setup.margins);
            });
    }
    if (document.edit) window->setEdit(document.edit);
    window->setDocumentName(document.name.title, document.name.fileName);
    window->setWindowModality(Qt::WindowModal);
    window->show();
}

} // namespace

Program::Program(const QString& version, const QString& cipherKey) {
    prepareDesktop();
    // The data module's datasets exist before the main window binds its grids to them; the
    // databases are opened after the window is made, as the start-up record expects.
    dm_ = std::make_unique<TDM4>();
    DM4 = dm_.get();
    // The desktop writes this name after the title of every window that does not end with it
    // and heads the message boxes with it: the main window's title is the one that names the
    // program, so every title names it once. A window takes the name as it is made.
    QGuiApplication::setApplicationDisplayName(programTitle(version));
    main_ = std::make_unique<TMain>(version);
    Main = main_.get();
    NoteKey = cipherKey;
    // The calculation reads the settings file of the start folder the window has at each run.
    calculator_ =
        std::make_unique<calc::TCostCalc>(*dm_, calc::settingsOfStartFolder(main_->Paths));
    main_->calculate = [this](TMain&) { calculator_->nCalcClick(); };
    main_->calculator = calculator_.get();
    main_->showPreview = [this](ReportPreview document) {
        showInPreview(*main_, std::move(document));
    };
    // The help file is looked for in the start folder the window has at each request.
    help_ = help::install([this] { return main_ ? main_->StartPath : QString(); });
}

Program::~Program() {
    help_.reset();
    main_->calculate = nullptr;
    main_->calculator = nullptr;
    main_->showPreview = nullptr;
    Main = nullptr;
    main_.reset();
    calculator_.reset();
    DM4 = nullptr;
    dm_.reset();
}

void Program::open(StartupHost& host) {
    dm_->DataModuleCreate(host);
}

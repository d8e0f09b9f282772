// The program entry: the start-up window first, then the main window and the data module that
// opens the databases, then the windows' message loop.

#include "TAbout.h"

#include "calc/TCostCalc.h"
#include "data/module/TDM4.h"
#include "platform/ui/MessageBox.h"
#include "workspace/TMain.h"

#include <QApplication>

#include <memory>

TAbout* About = nullptr;

namespace {

// An error that no window caught ends in one box, as the platform's default handler shows it,
// and the program goes on.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            ui::ErrorBox(QString::fromUtf8(e.what()));
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);

    auto about = std::make_unique<TAbout>();
    About = about.get();
    about->show();
    about->repaint();
    QApplication::processEvents();
    QApplication::setApplicationDisplayName(QStringLiteral("ЛІНВО"));

    // The data module's datasets exist before the main window binds its grids to them; the
    // databases are opened after the window is made, as the start-up record expects.
    auto dm = std::make_unique<TDM4>();
    DM4 = dm.get();
    auto main = std::make_unique<TMain>(about->Version);
    Main = main.get();
    NoteKey = about->CipherKey;
    about->CipherKey.clear();
    main->startFailed = [] { return About && About->StartFailed; };
    // The calculation reads the settings file of the start folder the window has at each run.
    calc::TCostCalc calculator(*dm, calc::settingsOfStartFolder(main->Paths));
    main->calculate = [&calculator](TMain&) { calculator.nCalcClick(); };
    about->setMainWindow(main.get());

    try {
        dm->DataModuleCreate(*about);
    } catch (const std::exception& e) {
        // Opening a group failed: the log says so; the program goes on with what opened.
        ui::ShowMessage(QString::fromUtf8(e.what()));
    }
    if (about->StartFailed)
        return 1;
    about->hide();
    main->show();
    const int result = QApplication::exec();
    Main = nullptr;
    main.reset();
    DM4 = nullptr;
    dm.reset();
    return result;
}

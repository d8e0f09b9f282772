// The program entry: the start-up window first, then the main window and the data module that
// opens the databases, then the windows' message loop.

#include "TAbout.h"

#include "app/EndRequests.h"
#include "app/Program.h"
#include "platform/sys/FormatSettings.h"
#include "platform/sys/TerminationSignals.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>

#include <csignal>
#include <memory>
#include <optional>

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
            ui::ShowError(e);
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    // A file-size limit (a quota set for the user) makes a write fail and be reported, instead
    // of ending the program with the work in it.
    std::signal(SIGXFSZ, SIG_IGN);
    // A request to end that comes before the window can answer it waits for the window.
    sys::TerminationSignals::block();
    // Ukrainian numbers, dates and standard dialogs whatever the machine's locale is.
    sys::useUkrainianLocale();
    Application app(argc, argv);

    auto about = std::make_unique<TAbout>();
    About = about.get();
    about->show();
    about->repaint();
    QApplication::processEvents();
    QApplication::setApplicationDisplayName(QStringLiteral("ЛІНВО"));

    // Made before the program and gone after it: the end of the run is watched until the
    // connections are closed.
    std::optional<EndRequests> endRequests;
    Program program(about->Version, about->CipherKey);
    about->CipherKey.clear();
    TMain& main = program.main();
    main.Edition = about->Edition;
    main.startFailed = [] { return About && About->StartFailed; };
    about->setMainWindow(&main);

    try {
        program.open(*about);
    } catch (const std::exception& e) {
        // Opening a group failed: the log says so; the program goes on with what opened.
        ui::ShowError(e);
    }
    if (about->StartFailed) return 1;

    // Asked to end by the system, the terminal or the desktop: the program closes as on the
    // user's confirmed exit, without the question, and in time also when a server does not answer.
    endRequests.emplace(main);

    about->hide();
    main.show();
    // The keyboard is the main window's from the start, also where no window manager gives it.
    main.activateWindow();
    // Ended while the first-run settings window was open, before the message loop ran.
    if (main.sessionEnded()) return endRequests->exitStatus(0);
    return endRequests->exitStatus(QApplication::exec());
}

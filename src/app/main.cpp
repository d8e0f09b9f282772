// The program entry: the start-up window first, then the main window and the data module that
// opens the databases, then the windows' message loop.

#include "TAbout.h"

#include "app/Program.h"
#include "platform/sys/FormatSettings.h"
#include "platform/sys/TerminationSignals.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QSessionManager>

#include <csignal>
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

    // Asked to end by the system or the terminal: the program closes as on the user's confirmed
    // exit, without the question. The database client's own handlers, which would only cut the
    // connections, are replaced here, after it has put them in place.
    sys::TerminationSignals endRequests;
    QObject::connect(&endRequests, &sys::TerminationSignals::received, &main, &TMain::endSession);
    // The desktop session saves the work whenever it saves itself, and ends the program by
    // quitting it: the window is then closed the same way.
    QObject::connect(
        &app, &QGuiApplication::commitDataRequest, &main,
        [&main](QSessionManager&) { main.saveSession(); }, Qt::DirectConnection);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &main, [&main] {
        if (main.isVisible()) main.endSession();
    });

    about->hide();
    main.show();
    // The keyboard is the main window's from the start, also where no window manager gives it.
    main.activateWindow();
    // Ended while the first-run settings window was open, before the message loop ran.
    if (main.sessionEnded()) return 0;
    return QApplication::exec();
}

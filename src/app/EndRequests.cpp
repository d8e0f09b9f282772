#include "app/EndRequests.h"

#include "platform/sys/RunLog.h"
#include "platform/ui/ModalForm.h"
#include "workspace/TMain.h"

#include <QApplication>
#include <QSessionManager>

namespace {

// What the log says when the run is ended without the window.
QString cutOffText() {
    return QStringLiteral("Сервер бази даних не відповідав, тому програму закрито, не дочекавшись "
                          "його. Не збережено %1. Після нового запуску програми перевірте ці "
                          "зміни.")
        .arg(TMain::uncommittedWork().join(QStringLiteral("; ")));
}

} // namespace

EndRequests::EndRequests(TMain& main)
    : main_(&main),
      // From the request on no box waits for an answer, also one the window is about to show
      // for a command the watch has cut short.
      watch_([] { ui::ModalForm::setEnding(true); },
             [log = main.logFile(), text = cutOffText()] { sys::appendToLog(log, text); }) {
    sys::TerminationSignals::alsoTell(watch_.signalDescriptor());
    QObject::connect(&signals_, &sys::TerminationSignals::received, &main, &TMain::endSession);
    main.leaving = [this](bool leaving) {
        if (leaving)
            watch_.exitBegins();
        else
            watch_.exitGivenUp();
    };
    // The desktop session saves the work whenever it saves itself, and ends the program by
    // quitting it: the window is then closed the same way.
    QObject::connect(
        qApp, &QGuiApplication::commitDataRequest, &main,
        [&main](QSessionManager&) { main.saveSession(); }, Qt::DirectConnection);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &main, [&main] {
        if (main.isVisible()) main.endSession();
    });
}

EndRequests::~EndRequests() {
    if (main_) main_->leaving = nullptr;
    sys::TerminationSignals::alsoTell(-1);
}

int EndRequests::exitStatus(int loopStatus) const {
    if (watch_.cutShort() || (main_ && main_->workLost())) return QuitWatch::kUnsavedStatus;
    return loopStatus;
}

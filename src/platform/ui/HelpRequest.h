#pragma once
// Where the windows send their help requests (F1, the help commands): a topic of the program's
// help by its jump name, or a window's help context. The program puts its help behind it.

#include <QString>

#include <functional>

namespace ui {

struct HelpRequest {
    // The topic's jump name; empty for a context request, or for the help's first page.
    QString topic;
    // The window's help context; 0 when the request names a topic.
    int context = 0;
};

using HelpHandler = std::function<void(const HelpRequest& request)>;

// Replaces the handler and returns the one it replaces. Without a handler a request says that
// the help is not available.
HelpHandler setHelpHandler(HelpHandler handler);

void ShowHelpTopic(const QString& topic);
// A context of 0 opens the help's first page.
void ShowHelpContext(int context);

} // namespace ui

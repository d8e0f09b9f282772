#pragma once
// A start-up host that keeps the data module's messages and writes no log.

#include "data/module/TDM4.h"

#include <QStringList>

class QuietHost : public StartupHost {
public:
    void WriteLog(const QString&) override {}
    void CloseLog() override {}
    void ShowMessage(const QString& text) override { messages.append(text); }
    void StartFailed() override { failed = true; }
    QStringList messages;
    bool failed = false;
};

#pragma once
// The start-up host of the tests: keeps what the data module logs and shows, and whether the start
// failed, instead of writing a log file and opening boxes.

#include "data/module/TDM4.h"

#include <QStringList>

class RecordingHost : public StartupHost {
public:
    void WriteLog(const QString& line) override { log.append(line); }
    void CloseLog() override { ++closed; }
    void ShowMessage(const QString& text) override { messages.append(text); }
    void StartFailed() override { failed = true; }
    QStringList log, messages;
    int closed = 0;
    bool failed = false;
};

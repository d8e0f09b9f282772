#pragma once
// Benchmark support: a start-up host that keeps quiet and turns a message into a failure.

#include "data/module/TDM4.h"

#include <stdexcept>

class QuietHost : public StartupHost {
public:
    void WriteLog(const QString&) override {}
    void CloseLog() override {}
    void ShowMessage(const QString& text) override { throw std::runtime_error(text.toStdString()); }
    void StartFailed() override {}
};

#pragma once
// One run of the program: the data module, the main window and the calculation, made and wired
// in the order the start needs. The program's entry and the tests start the same way.

#include "calc/TCostCalc.h"
#include "data/module/TDM4.h"
#include "help/Help.h"
#include "workspace/TMain.h"

#include <memory>

class Program {
public:
    // Makes the data module and then the main window (which binds its grids to the data
    // module's datasets) and hands the note password to the window's unit. The databases are not
    // opened yet.
    Program(const QString& version, const QString& cipherKey);
    // Releases the window before the data module and clears the globals.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Opens the databases, reporting to the start-up host. An error while opening the datasets
    // propagates after the host has logged it; the program may go on with what opened.
    void open(StartupHost& host);

    TDM4& dm() { return *dm_; }
    TMain& main() { return *main_; }
    // The help that F1 and the help commands open.
    help::Help& help() { return *help_; }

private:
    std::unique_ptr<TDM4> dm_;
    std::unique_ptr<TMain> main_;
    std::unique_ptr<calc::TCostCalc> calculator_;
    std::unique_ptr<help::Help> help_;
};

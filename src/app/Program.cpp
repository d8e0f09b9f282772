#include "app/Program.h"

#include "app/Desktop.h"

Program::Program(const QString& version, const QString& cipherKey) {
    prepareDesktop();
    // The data module's datasets exist before the main window binds its grids to them; the
    // databases are opened after the window is made, as the start-up record expects.
    dm_ = std::make_unique<TDM4>();
    DM4 = dm_.get();
    main_ = std::make_unique<TMain>(version);
    Main = main_.get();
    NoteKey = cipherKey;
    // The calculation reads the settings file of the start folder the window has at each run.
    calculator_ = std::make_unique<calc::TCostCalc>(*dm_, calc::settingsOfStartFolder(main_->Paths));
    main_->calculate = [this](TMain&) { calculator_->nCalcClick(); };
}

Program::~Program() {
    main_->calculate = nullptr;
    Main = nullptr;
    main_.reset();
    calculator_.reset();
    DM4 = nullptr;
    dm_.reset();
}

void Program::open(StartupHost& host) { dm_->DataModuleCreate(host); }

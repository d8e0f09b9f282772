#pragma once
// The database tool's work: create the two empty databases, or create them and fill the demo data.
// It works on the files of the folder it is given, by their paths on the embedded engine, whatever
// server the environment names for the program (NOREL_DB_SERVER).

#include "settings/Settings.h"

#include <QString>
#include <QStringList>

namespace admin {

// Splits a script into statements at ';' outside literals, quoted names and comments; "--"
// comment lines are dropped, empty statements skipped.
QStringList splitSqlScript(const QString& script);

// Creates "service.fdb" and "norel.fdb" in the folder (made when missing). Throws db::Error with
// a message for the user when either file exists already: nothing is overwritten.
void createDatabases(const QString& folder);

// As createDatabases, then loads the demo catalogue and estimates and moves every generator past
// the largest key it loaded, puts the document templates into the folder (copyTemplates), gives
// it the demo firm's settings (writeDemoSettings) and runs the Calculate command on every
// estimate with the folder's settings, committed. A calculation that fails takes both databases
// away again and throws db::Error saying which estimate and why.
void createDemo(const QString& folder);

// A fictitious firm with every detail the documents print filled in.
settings::Settings demoFirm();

// Writes the demo firm into the folder's settings file, unless the folder has one already (it is
// then kept as it is). Throws db::Error when the file cannot be written.
void writeDemoSettings(const QString& folder);

// The six document templates the program ships, by file name ("Смета.fr3"...).
QStringList templateNames();

// Copies the document templates into the folder, writable by their owner. A template already
// there is kept as it is: the user's own changes are never overwritten. Returns the names of
// those copied; throws db::Error when one cannot be written.
QStringList copyTemplates(const QString& folder);

// For each database of the folder: its file name, then each table with its row count.
QStringList describe(const QString& folder);

} // namespace admin

#pragma once
// Test fixture: both databases in a temporary start folder, the current folder while a case runs.

#include "StartupHosts.h"
#include "TestDatabases.h"

#include "data/module/TDM4.h"
#include "platform/db/Statement.h"

#include <QDir>

using schema::DatabaseKind;
using testing_support::TempFolder;

// Both databases in a temporary start folder, which is the current folder while the case runs.
class DataModule : public ::testing::Test {
public:
    // A data module opened on the folder's databases.
    void start(TDM4& dm) {
        RecordingHost host;
        dm.DataModuleCreate(host);
        ASSERT_FALSE(host.failed);
    }

protected:
    void SetUp() override {
        previous = QDir::currentPath();
        for (DatabaseKind kind : {DatabaseKind::Catalogue, DatabaseKind::Estimates}) {
            db::Database database;
            schema::createDatabase(database, folder.file(schema::fileName(kind)), kind);
        }
        QDir::setCurrent(folder.path());
    }
    void TearDown() override { QDir::setCurrent(previous); }

    void fill(TDM4& dm) {
        db::executeImmediate(
            dm.ftrService,
            QStringLiteral(
                "INSERT INTO \"Service\" (\"ID_Service\", \"Name\") VALUES (1, 'Збірник')"));
        db::executeImmediate(
            dm.ftrService,
            QStringLiteral(
                "INSERT INTO \"TypeUnit\" (\"ID_TypeUnit\", \"Name\") VALUES (1, 'га')"));
        db::executeImmediate(
            dm.ftrService,
            QStringLiteral(
                "INSERT INTO \"TypeUnit\" (\"ID_TypeUnit\", \"Name\") VALUES (2, NULL)"));
        db::executeImmediate(dm.ftrNorel,
                             QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\", \"Cust_Name\", "
                                            "\"Address\") VALUES (1, 'Петренко', 'Київ')"));
    }

    QString previous;
    TempFolder folder;
};

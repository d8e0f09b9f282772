// Two estimators edit the header of one estimate on a server at the same time: what the first
// saved survives the second's save, however often it is retried, and the second's own change is
// stored.

#include "FirebirdServer.h"
#include "ServerWorkload.h"
#include "ShownMessages.h"
#include "StartupHosts.h"
#include "TestDatabases.h"

#include "calc/TCostCalc.h"
#include "data/module/TDM4.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ValueListEditor.h"
#include "workspace/EdCost.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testing_support::FirebirdServer;
using testing_support::ServerEnvironment;
using testing_support::TempFolder;

namespace {

// One estimator with the header editor open on estimate 1.
struct Estimator {
    TDM4 dm;
    calc::TCostCalc calc{dm, [] { return settings::Settings(); }};
    std::unique_ptr<TNewCost> editor;

    Estimator() {
        RecordingHost host;
        dm.DataModuleCreate(host);
        if (host.failed) throw std::runtime_error(host.messages.join(u'\n').toStdString());
    }
    void open() {
        dm.TbCost.fullRefresh();
        dm.TbCostField.fullRefresh();
        EXPECT_TRUE(dm.TbCost.locate(QStringLiteral("ID_Cost"), 1));
        editor = std::make_unique<TNewCost>(dm, nullptr);
        editor->startPath = [] { return QDir::currentPath(); };
        // As the main window saves it: one command, priced when the area changed.
        editor->saveCommand = [this](const std::function<void()>& store, bool priced) {
            calc.runCommand([&] {
                store();
                if (priced) calc.Reprice();
            });
        };
        dm.TbCost.edit();
        editor->Hint = QStringLiteral("Edit");
        editor->show();
    }
    QLineEdit* area() { return editor->findChild<QLineEdit*>(QStringLiteral("DBEdit11")); }
    // Types as the user does: the old text selected and typed over.
    void type(QLineEdit* line, const QString& text) {
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, text);
    }
    void setArea(const QString& text) { type(area(), text); }
    void setAddress(const QString& text) { editor->cbAddress->setEditText(text); }
    void setCustomer(const QString& text) { editor->cbCust_Name->setEditText(text); }
    void setFreeField(int row, const QString& text) { editor->leValue->setValue(row, text); }
    // Saves; true when the window closed saved.
    bool save() {
        editor->sbSave->click();
        return editor->Hint == QLatin1String("Ok");
    }
};

// What one estimator types; nullptr leaves the control alone.
struct Change {
    const char *area = nullptr, *address = nullptr, *customer = nullptr, *free1 = nullptr,
               *free2 = nullptr;
    void apply(Estimator& e) const {
        if (area) e.setArea(QString::fromUtf8(area));
        if (address) e.setAddress(QString::fromUtf8(address));
        if (customer) e.setCustomer(QString::fromUtf8(customer));
        if (free1) e.setFreeField(0, QString::fromUtf8(free1));
        if (free2) e.setFreeField(1, QString::fromUtf8(free2));
    }
};

// B's value where B typed one, else A's, else the value the case started from.
QString expected(const char* b, const char* a, const char* start) {
    return QString::fromUtf8(b ? b : a ? a : start);
}

class HeaderEditorShared : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FirebirdServer::available())
            << "the Firebird server is not installed (scripts/setup installs it)";
        server = std::make_unique<FirebirdServer>(
            QStringList{QStringLiteral("service.fdb"), QStringLiteral("norel.fdb")});
        previous = QDir::currentPath();
        QDir::setCurrent(work.path());
        testing_support::putDemoOnServer(*server, work);
        environment = std::make_unique<ServerEnvironment>(*server);
    }
    void TearDown() override {
        environment.reset();
        server.reset();
        QDir::setCurrent(previous);
    }
    // Estimate 1 as the case starts: 6666 m², a known address, customer and free fields.
    void reset() {
        db::Database database;
        database.attach(QStringLiteral("norel.fdb"));
        db::Transaction tx(database);
        db::executeImmediate(tx, QStringLiteral("UPDATE \"Cost\" SET \"Area\" = 6666, \"Address\" "
                                                "= 'вул. Стара, 1', \"Cust_Name\" = 'Замовник' "
                                                "WHERE \"ID_Cost\" = 1"));
        db::executeImmediate(tx, QStringLiteral("UPDATE \"CostField\" SET \"Field01\" = 'п1', "
                                                "\"Field02\" = 'п2' WHERE \"ID_Cost\" = 1"));
        tx.commit();
    }
    // Committed columns of estimate 1 and its free fields, as another connection reads them.
    QString committed(const QString& select) {
        db::Database database;
        database.attach(QStringLiteral("norel.fdb"));
        db::Transaction tx(database);
        return db::selectValue(tx, select).toString();
    }
    QString stored(const char* column) {
        return committed(QStringLiteral("SELECT \"%1\" FROM \"Cost\" WHERE \"ID_Cost\" = 1")
                             .arg(QLatin1String(column)));
    }
    QString storedFree(const char* column) {
        return committed(QStringLiteral("SELECT \"%1\" FROM \"CostField\" WHERE \"ID_Cost\" = 1")
                             .arg(QLatin1String(column)));
    }

    TempFolder work;
    std::unique_ptr<FirebirdServer> server;
    std::unique_ptr<ServerEnvironment> environment;
    QString previous;
};

} // namespace

TEST_F(HeaderEditorShared, WhatTheOtherSavedSurvivesEveryRetry) {
    const struct Case {
        const char* name;
        Change a, b;
        bool bRefusedFirst;
    } cases[] = {
        {"A the area, B the address", {.area = "7777"}, {.address = "вул. Б, 2"}, false},
        {"A the area and customer, B the address and customer",
         {.area = "7777", .customer = "Замовник А"},
         {.address = "вул. Б, 2", .customer = "Замовник Б"},
         true},
        {"A the address and customer, B the address",
         {.address = "вул. А, 3", .customer = "Замовник А"},
         {.address = "вул. Б, 2"},
         true},
        {"A a free field and the area, B another free field and the area",
         {.area = "7777", .free1 = "А1"},
         {.area = "5555", .free2 = "Б2"},
         true},
    };
    Estimator a, b;
    ShownMessages messages;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        messages.shown.clear();
        a.open();
        b.open();
        c.a.apply(a);
        ASSERT_TRUE(a.save()) << messages.shown.join(u'\n').toStdString();
        c.b.apply(b);
        const bool first = b.save();
        EXPECT_EQ(first, !c.bRefusedFirst) << messages.shown.join(u'\n').toStdString();
        if (!first) {
            // Refused: the window shows what A stored where B changed nothing, and keeps B's own.
            EXPECT_EQ(b.area()->text().toDouble(), expected(c.b.area, c.a.area, "6666").toDouble());
            EXPECT_EQ(b.editor->cbCust_Name->currentText(),
                      expected(c.b.customer, c.a.customer, "Замовник"));
            EXPECT_EQ(b.editor->leValue->value(0), expected(c.b.free1, c.a.free1, "п1"));
            ASSERT_TRUE(b.save()) << messages.shown.join(u'\n').toStdString();
        }
        // A's values survive where B did not change them; B's own are stored.
        EXPECT_EQ(stored("Area").toDouble(), expected(c.b.area, c.a.area, "6666").toDouble());
        EXPECT_EQ(stored("Address"), expected(c.b.address, c.a.address, "вул. Стара, 1"));
        EXPECT_EQ(stored("Cust_Name"), expected(c.b.customer, c.a.customer, "Замовник"));
        EXPECT_EQ(storedFree("Field01"), expected(c.b.free1, c.a.free1, "п1"));
        EXPECT_EQ(storedFree("Field02"), expected(c.b.free2, c.a.free2, "п2"));
        a.editor.reset();
        b.editor.reset();
    }
}

/*
 * Tests the program's message box helpers in two modes. When a scoped answerer is installed, each
 * helper hands it one kind-and-text pair and turns the returned button into its result. The
 * nested-handler test shows an answerer installed inside another's scope hearing the calls until
 * it goes and the outer one hearing them after. With no answerer a real QMessageBox opens, and a
 * polling timer armed before the call finds it in the modal loop, records what it shows and clicks
 * or keys it. ShowError is checked to turn both a database error and a standard exception into the
 * error box text.
 */
#include "platform/ui/MessageBox.h"

#include "platform/db/Error.h"
#include "platform/db/UserText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

using ui::MessageBoxKind;

namespace {

// One call as the answerer heard it.
struct Asked {
    MessageBoxKind kind;
    QString text;
};

// Each call of the helper reaches the answerer with its kind and text, and the answer decides.
struct Case {
    const char* name;
    std::function<bool(const QString&)> call;
    MessageBoxKind kind;
    // The button the answerer returns, which the helper must map to `result`.
    int answer;
    bool result;
};

} // namespace

TEST(MessageBox, EveryKindReachesTheAnswererAndOnlyItsYesCounts) {
    // Wraps a helper that returns nothing so it fits the bool-returning `call`; a plain message or
    // error always counts as true.
    const auto ok = [](auto f) {
        return [f](const QString& text) {
            f(text);
            return true;
        };
    };
    const std::vector<Case> cases = {
        {"message", ok(ui::ShowMessage), MessageBoxKind::Message, QMessageBox::Ok, true},
        {"error", ok(ui::ErrorBox), MessageBoxKind::Error, QMessageBox::Ok, true},
        {"ok", ui::ConfirmOkCancel, MessageBoxKind::OkCancel, QMessageBox::Ok, true},
        {"cancel", ui::ConfirmOkCancel, MessageBoxKind::OkCancel, QMessageBox::Cancel, false},
        {"yes", ui::ConfirmYesNo, MessageBoxKind::YesNo, QMessageBox::Yes, true},
        {"no", ui::ConfirmYesNo, MessageBoxKind::YesNo, QMessageBox::No, false},
        // A question answered with a button it does not have is not a yes.
        {"yes-no answered ok", ui::ConfirmYesNo, MessageBoxKind::YesNo, QMessageBox::Ok, false},
        {"ok-cancel answered yes", ui::ConfirmOkCancel, MessageBoxKind::OkCancel, QMessageBox::Yes,
         false},
        {"ok, cancel by default", ui::ConfirmOkCancelDefaultCancel,
         MessageBoxKind::OkCancelDefaultCancel, QMessageBox::Ok, true},
        {"cancel, cancel by default", ui::ConfirmOkCancelDefaultCancel,
         MessageBoxKind::OkCancelDefaultCancel, QMessageBox::Cancel, false},
    };
    for (const Case& c : cases) {
        std::vector<Asked> asked;
        // Made inside the loop, so each case gets a fresh record and its own answer, and the
        // answerer is removed again at the end of the iteration.
        ui::ScopedMessageBoxHandler handler([&](MessageBoxKind kind, const QString& text) {
            asked.push_back({kind, text});
            return c.answer;
        });
        const QString text = QStringLiteral("Перед збереженням необхідно заповнити \"Назва\"");
        EXPECT_EQ(c.call(text), c.result) << c.name;
        // A count other than one would make the checks below read past the vector, so this stops
        // the whole test instead.
        ASSERT_EQ(asked.size(), 1u) << c.name;
        EXPECT_EQ(asked[0].kind, c.kind) << c.name;
        EXPECT_EQ(asked[0].text, text) << c.name;
    }
}

TEST(MessageBox, AnErrorShowsInTheErrorBoxAsTheUserShouldReadIt) {
    std::vector<Asked> asked;
    ui::ScopedMessageBoxHandler handler([&](MessageBoxKind kind, const QString& text) {
        asked.push_back({kind, text});
        return int(QMessageBox::Ok);
    });
    // The expected text is whatever db::userText makes of this error, so the test does not depend
    // on how the code is worded, only on the server message coming last after a blank line.
    const db::Error server(QStringLiteral("connection shutdown"), -902,
                           std::vector<db::Error::Code>{{335544856L /* isc_att_shutdown */, {}}},
                           0);
    ui::ShowError(server);
    // An exception that is not a database error is shown by its what() text unchanged.
    ui::ShowError(std::runtime_error("Немає запису для вилучення"));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, MessageBoxKind::Error);
    EXPECT_EQ(asked[0].text, db::userText(server));
    EXPECT_TRUE(asked[0].text.endsWith(QStringLiteral("\n\nconnection shutdown")));
    EXPECT_EQ(asked[1].kind, MessageBoxKind::Error);
    EXPECT_EQ(asked[1].text, QStringLiteral("Немає запису для вилучення"));
}

TEST(MessageBox, AScopedAnswererGivesBackTheOneBeforeIt) {
    QStringList heard;
    ui::ScopedMessageBoxHandler outer([&](MessageBoxKind, const QString& text) {
        heard << QStringLiteral("outer ") + text;
        return int(QMessageBox::Ok);
    });
    {
        ui::ScopedMessageBoxHandler inner([&](MessageBoxKind, const QString& text) {
            heard << QStringLiteral("inner ") + text;
            return int(QMessageBox::Ok);
        });
        // Shown while `inner` exists, so only it hears "1"; after its scope ends "2" goes to
        // `outer`.
        ui::ShowMessage(QStringLiteral("1"));
    }
    ui::ShowMessage(QStringLiteral("2"));
    EXPECT_EQ(heard, QStringList({QStringLiteral("inner 1"), QStringLiteral("outer 2")}));
}

namespace {

// What the real box displayed, copied before the click closes it.
struct Shown {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
};

// Waits for the modal box the helper shows and does `act` on it.
void onTheBox(std::function<void(QMessageBox& box)> act) {
    // Parented to the application so it outlives this function. Started before the helper's exec()
    // blocks, it ticks every 10 ms inside the box's modal loop.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Early ticks, before the box is shown, do nothing.
        if (!box) return;
        // Stopped and deleted on the first tick that finds a box, so each call of onTheBox acts on
        // exactly one box.
        timer->stop();
        timer->deleteLater();
        act(*box);
    });
    timer->start(10);
}

// Notes what the box shows and clicks `button` on it.
void answerTheBox(QMessageBox::StandardButton button, Shown& shown) {
    onTheBox([button, &shown](QMessageBox& box) {
        // Read before the click, since clicking ends the modal loop and the helper returns.
        shown = {box.windowTitle(), box.text(), box.icon(), box.standardButtons(),
                 box.textFormat()};
        box.button(button)->click();
    });
}

} // namespace

TEST(MessageBox, WithoutAnAnswererARealBoxAsksTheUser) {
    // The expected title is the application's display name, which is global, so it is set here and
    // put back at the end for the tests that follow.
    const QString previousName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ЛІНВО"));
    struct BoxCase {
        const char* name;
        std::function<bool(const QString&)> call;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton click;
        bool result;
    };
    const std::vector<BoxCase> cases = {
        {"message",
         [](const QString& t) {
             ui::ShowMessage(t);
             return true;
         },
         QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, true},
        {"error",
         [](const QString& t) {
             ui::ErrorBox(t);
             return true;
         },
         QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, true},
        {"ok", ui::ConfirmOkCancel, QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Ok, true},
        {"cancel", ui::ConfirmOkCancel, QMessageBox::Question,
         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, false},
        {"ok, cancel by default", ui::ConfirmOkCancelDefaultCancel, QMessageBox::Question,
         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, true},
        {"yes", ui::ConfirmYesNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Yes, true},
        {"no", ui::ConfirmYesNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, false},
    };
    // A server message may hold angle brackets: it is shown as it is, not as markup.
    const QString text = QStringLiteral("Бажаєте вийти з програми ? <b>");
    for (const BoxCase& c : cases) {
        Shown shown;
        // Armed before `call`, because `call` does not return until the box has been answered.
        answerTheBox(c.click, shown);
        EXPECT_EQ(c.call(text), c.result) << c.name;
        EXPECT_EQ(shown.title, QStringLiteral("ЛІНВО")) << c.name;
        EXPECT_EQ(shown.text, text) << c.name;
        // The "<b>" in the text shows the format is plain: as markup the visible text would lose
        // it.
        EXPECT_EQ(shown.format, Qt::PlainText) << c.name;
        EXPECT_EQ(shown.icon, c.icon) << c.name;
        EXPECT_EQ(shown.buttons, c.buttons) << c.name;
    }
    QGuiApplication::setApplicationDisplayName(previousName);
}

// Enter presses the box's default button: OK on a plain question, Cancel on one whose OK would
// stop work.
TEST(MessageBox, EnterOnAQuestionPressesItsDefaultButton) {
    const struct {
        const char* name;
        std::function<bool(const QString&)> call;
        bool result;
    } cases[] = {
        {"ok-cancel", ui::ConfirmOkCancel, true},
        {"cancel by default", ui::ConfirmOkCancelDefaultCancel, false},
    };
    for (const auto& c : cases) {
        // Return presses the default button: OK on a plain OK-Cancel question, giving true, and
        // Cancel on the one that defaults to cancel, giving false.
        onTheBox([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
        EXPECT_EQ(c.call(QStringLiteral("Бажаєте видалити розділ ?")), c.result) << c.name;
    }
}

// A window that closes gives the keyboard back to the window that opened it, with no window
// manager to do it (the offscreen platform has none).

#include "ModalSteps.h"

#include "platform/ui/ModalForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A window with two inputs, the second one holding the focus.
struct Opener : QWidget {
    explicit Opener(const QString& name, QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
        setObjectName(name);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(this));
        layout->addWidget(second);
        resize(400, 300);
    }
    QLineEdit* second = new QLineEdit(this);
};

QString activeName() {
    QWidget* active = QApplication::activeWindow();
    return active ? active->objectName() : QStringLiteral("(none)");
}

// Waits until `window` is active with `focus` focused; says what is active otherwise.
::testing::AssertionResult focusBackIn(QWidget& window, QWidget* focus) {
    if (QTest::qWaitFor(
            [&] {
                return QApplication::activeWindow() == &window && window.focusWidget() == focus;
            },
            2000) &&
        QApplication::focusWidget() == focus)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "active: " << activeName().toStdString();
}

} // namespace

// Every kind of window the program opens over another: a modal form, a plain dialog, a message
// box, a window of its own; and a dialog opened from a dialog gives the keyboard back to that
// dialog, which gives it back to the main window in turn.
TEST(FocusReturn, AClosedWindowGivesTheKeyboardBackToItsOpener) {
    Opener owner(QStringLiteral("Owner"));
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    owner.second->setFocus();
    ASSERT_TRUE(focusBackIn(owner, owner.second));

    const auto close = [](QWidget& w) { static_cast<QDialog&>(w).reject(); };
    const struct {
        const char* name;
        std::function<void(ModalSteps&)> run;
    } cases[] = {
        {"a modal form",
         [&](ModalSteps& steps) {
             steps.then(QStringLiteral("Form"), close, true);
             ui::ModalForm form(&owner);
             form.setObjectName(QStringLiteral("Form"));
             form.ShowModal();
         }},
        {"a plain dialog",
         [&](ModalSteps& steps) {
             steps.then(QStringLiteral("Dialog"), close, true);
             QDialog dialog(&owner);
             dialog.setObjectName(QStringLiteral("Dialog"));
             dialog.exec();
         }},
        {"a message box without an owner",
         [&](ModalSteps& steps) {
             steps.then(QStringLiteral("Box"), close, true);
             QMessageBox box(QMessageBox::Information, QStringLiteral("norel"),
                             QStringLiteral("Текст"));
             box.setObjectName(QStringLiteral("Box"));
             box.exec();
         }},
        {"a dialog opened from a dialog",
         [&](ModalSteps& steps) {
             ui::ModalForm form(&owner);
             form.setObjectName(QStringLiteral("Form"));
             auto* input = new QLineEdit(&form);
             steps.then(
                 QStringLiteral("Form"),
                 [&](QWidget& w) {
                     input->setFocus();
                     steps.then(QStringLiteral("Inner"), close, true);
                     QDialog inner(&form);
                     inner.setObjectName(QStringLiteral("Inner"));
                     inner.exec();
                     EXPECT_TRUE(focusBackIn(form, input));
                     close(w);
                 },
                 true);
             form.ShowModal();
         }},
        {"a window of its own",
         [&](ModalSteps&) {
             Opener window(QStringLiteral("Window"));
             window.show();
             window.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
             window.close();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModalSteps steps;
        c.run(steps);
        EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
        EXPECT_TRUE(focusBackIn(owner, owner.second));
    }
}

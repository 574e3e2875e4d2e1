#pragma once
// The whole program started as main() starts it, on a fresh program folder,
// with the clock on Monday 5 January 2009, 21:30.
#include "app/MainUnit.h"
#include "app/Startup.h"
#include "core/Clock.h"
#include "testsupport/TestSupport.h"
#include "editors/EditorWorkspace.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

#include "AppFolderFixture.h"
#include "TestWaits.h"

namespace qlr::test {

class ProgramFixture : public AppFolderFixture {
protected:
    void TearDown() override
    {
        if (program)
            program->mainForm().close();
        program.reset();
    }

    // Runs start-up and lets the event loop run until the window has settled
    // and is the active one.
    void start()
    {
        program = std::make_unique<Startup>(paths);
        ASSERT_TRUE(program->Run());
        QSignalSpy settled(&form(), &TMainForm::settled);
        ASSERT_TRUE(WaitForSignals(settled));
        ASSERT_TRUE(waitForKeyboard());
        QApplication::processEvents();
    }

    // Runs the event loop until the main window itself has the keyboard. Qt
    // counts the window active while one of its dialogs is, but keys go to
    // the dialog until its end has reached the window.
    [[nodiscard]] bool waitForKeyboard()
    {
        return WaitUntil([this] { return QGuiApplication::focusWindow() == form().windowHandle(); });
    }

    // Keys as the keyboard sends them: to the focus window, which hands them
    // to its focus widget.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWindow* target = QGuiApplication::focusWindow();
        ASSERT_NE(target, nullptr) << "no window has the keyboard";
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    }
    void type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            QWindow* target = QGuiApplication::focusWindow();
            ASSERT_NE(target, nullptr) << "no window has the keyboard";
            QTest::keyClick(target, *c);
        }
        QApplication::processEvents();
    }

    TMainForm& form() { return program->mainForm(); }
    TEditorWorkspace& workspace() { return *form().workspace(); }

    FixedClock clock{QDateTime(QDate(2009, 1, 5), QTime(21, 30))};
    ScopedClock useClock{clock};
    ScriptedMessages messages;
    std::unique_ptr<Startup> program;
};

}  // namespace qlr::test

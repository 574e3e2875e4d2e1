// Spelling from the user's side: the live check in today's entry, its
// pop-up items, the command's check mark kept in the settings.
#include "app/CommandEnabling.h"
#include "app/EditingArea.h"
#include "app/MainUnit.h"
#include "app/Startup.h"
#include "core/Clock.h"
#include "testsupport/TestSupport.h"
#include "editors/BaseEditorUnit.h"
#include "editors/EditorWorkspace.h"
#include "editors/RichEdit.h"
#include "spell/LiveSpell.h"
#include "spell/SpellCommands.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "../spell/SpellFixture.h"
#include "AppFolderFixture.h"
#include "TestWaits.h"

using namespace qlr;

namespace {

// Each test gets a fresh app folder holding a fixture dictionary and a Spell.cfg that selects
// en_US. The clock is fixed and message boxes are scripted, as in the other application tests.
class SpellingTest : public test::AppFolderFixture {
protected:
    void SetUp() override
    {
        AppFolderFixture::SetUp();
        // The program's own folder holds the dictionary, so the test does not
        // depend on what the machine has installed.
        test::WriteFixtureDictionaries(dir.path());
        QFile cfg(paths.file("Spell.cfg"));
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        // The language line names the dictionary the live check uses.
        cfg.write("[Spelling]\nLanguage=en_US\n");
    }

    // Returns the settings file as text, or an empty string if it cannot be opened.
    QString ini() const
    {
        QFile f(paths.settings());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    FixedClock clock{QDateTime(QDate(2009, 1, 5), QTime(21, 30))};
    ScopedClock useClock{clock};
    test::ScriptedMessages messages;
};

}  // namespace

TEST_F(SpellingTest, TypedMisspellingsAreUnderlinedAndThePopupOffersTheFix)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    // Runs the startup timer's handler at once, without waiting for the timer. An active editor is
    // expected after it.
    form.StartupTimerTimer();
    TSpellCommands* spell = s.editing().spellCommands();
    ASSERT_NE(spell, nullptr);
    EXPECT_TRUE(spell->LiveSpellAction->isChecked());  // LiveSpell defaults to on
    TBaseEditorFrame* editor = form.workspace()->ActiveEditor();
    ASSERT_NE(editor, nullptr);
    TRichEdit* text = editor->RichEdit;
    // Refreshes command enabling so the spell-check action shows its state for the active editor.
    form.commandUpdates().UpdateCommands();
    EXPECT_TRUE(spell->SpellCheckAction->isEnabled());

    text->setFocus();
    QTest::keyClicks(text, "helo world");
    // The dictionary loads after the window shows; the marks come once it is in.
    const auto marked = [text] {
        QStringList words;
        const QTextBlock b = text->document()->begin();
        for (const auto& r : b.layout()->formats())
            if (TLiveSpell::isSpellMark(r.format))
                words << b.text().mid(r.start, r.length);
        return words;
    };
    ASSERT_TRUE(test::WaitUntil([&] { return !marked().isEmpty(); }));
    EXPECT_EQ(marked(), QStringList{"helo"});

    // A right click on the word: the editor's pop-up menu starts with the suggestion.
    QMenu* popup = form.findChild<QMenu*>("EditorPopup");
    ASSERT_NE(popup, nullptr);
    QTextCursor at(text->document());
    // Position 2 lies inside "helo", so the right click lands on the misspelt word.
    at.setPosition(2);
    const QPoint p = text->cursorRect(at).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, p, text->viewport()->mapToGlobal(p));
    // The timer is queued before the event is sent. It runs from the event loop while the pop-up
    // is up: it checks the first item, hides the menu and triggers that item.
    QTimer::singleShot(0, popup, [popup] {
        ASSERT_FALSE(popup->actions().isEmpty());
        QAction* first = popup->actions().first();
        EXPECT_EQ(first->text(), "hello");
        popup->hide();
        first->trigger();
    });
    QCoreApplication::sendEvent(text->viewport(), &click);
    ASSERT_TRUE(test::WaitUntil([&] { return !popup->isVisible(); }));
    EXPECT_EQ(text->toPlainText(), "hello world");
    EXPECT_TRUE(editor->fbIsModified());
    // Saves and closes, so the modified entry is not left open when the test ends.
    form.workspace()->SaveAction->trigger();
    form.close();
}

TEST_F(SpellingTest, TheLiveCommandsCheckMarkIsKeptInTheSettings)
{
    {
        Startup s(paths);
        ASSERT_TRUE(s.Run());
        QAction* live = s.editing().spellCommands()->LiveSpellAction;
        EXPECT_TRUE(live->isChecked());
        // Unchecking the command also turns the live checker off.
        live->trigger();
        EXPECT_FALSE(s.editing().spellCommands()->live().isEnabled());
        s.mainForm().close();
    }
    // Settings are written on close. Either line ending is accepted.
    EXPECT_TRUE(ini().contains("[Spelling]\r\nLiveSpell=0") || ini().contains("[Spelling]\nLiveSpell=0"))
        << ini().toStdString();
    Startup again(paths);
    ASSERT_TRUE(again.Run());
    // A fresh start reads the saved check mark back.
    EXPECT_FALSE(again.editing().spellCommands()->LiveSpellAction->isChecked());
    again.mainForm().close();
}

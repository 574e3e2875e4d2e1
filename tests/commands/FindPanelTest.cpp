/*
 * Drives the find bar widget TFindPanel through real key events and through its action entry
 * points. The Bar fixture puts a text editor and the panel in a shown window. It hands the panel a
 * provider that returns the editor only while `open` is true, and it records every sound name the
 * panel asks to play instead of playing it. FindActionExecute must run first to show the bar and
 * focus its box. After that, typing searches incrementally, FindAgainActionExecute moves to the
 * next match, and the box colours, the status label and the sounds report the outcome.
 */
#include "editors/commands/FindPanel.h"

#include "settings/SettingsData.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "TestWaits.h"

using namespace qlr;

namespace {

// Member order matters: the window is built first because the editor and the panel are created as
// its children, and the panel's provider reads `edit` and `open` each time it is called.
struct Bar {
    QWidget window;
    QTextEdit* edit = new QTextEdit(&window);
    bool open = true;
    // The provider is asked each time the panel needs an editor, so clearing `open` would make the
    // panel act as if no editor were active.
    TFindPanel* panel = new TFindPanel([this]() -> QTextEdit* { return open ? edit : nullptr; }, &window);
    QStringList sounds;

    explicit Bar(const QString& text)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(edit);
        layout->addWidget(panel);
        // Sounds are collected as names, so a test can check both how many were requested and
        // which ones.
        panel->setSoundPlayer([this](const QString& name) { sounds << name; });
        edit->setPlainText(text);
        window.resize(520, 200);
        window.show();
        // The window must be exposed and active before keys are sent, or focus checks and key
        // clicks would not reach the box.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, test::kHangGuardMs));
        window.activateWindow();
        // Opens the bar as the find command would, which shows it and gives the box the focus.
        panel->FindActionExecute();
    }

    // Types into the box as the user does: press, then release.
    void type(const QString& keys) { QTest::keyClicks(panel->FindEdit, keys); }
    void key(Qt::Key k) { QTest::keyClick(panel->FindEdit, k); }
    void f3() { panel->FindAgainActionExecute(); }
    int start() const { return edit->textCursor().selectionStart(); }
    QString selected() const { return edit->textCursor().selectedText(); }
    QColor boxBack() const { return panel->FindEdit->palette().color(QPalette::Base); }
    QColor boxText() const { return panel->FindEdit->palette().color(QPalette::Text); }
};

TEST(FindPanel, BarIsHiddenUntilFindAndFindNeedsAnEditor)
{
    QWidget window;
    // With a provider that always returns null, none of the entry points below may show the bar or
    // change the status label.
    auto* panel = new TFindPanel([] { return static_cast<QTextEdit*>(nullptr); }, &window);
    window.show();
    EXPECT_EQ(panel->objectName(), QStringLiteral("FindPanel"));
    // Fixed geometry: the bar is 43 pixels high and the box is 200 pixels wide.
    EXPECT_EQ(panel->height(), 43);
    EXPECT_EQ(panel->FindLabel->text(), QStringLiteral("Find:"));
    EXPECT_EQ(panel->FindEdit->objectName(), QStringLiteral("FindEdit"));
    EXPECT_EQ(panel->FindEdit->width(), 200);
    EXPECT_EQ(panel->CloseFindSpeedButton->objectName(), QStringLiteral("CloseFindSpeedButton"));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->FoundLabel->isHidden());
    panel->FindActionExecute();
    EXPECT_FALSE(panel->isVisible());
    panel->FindEdit->setText(QStringLiteral("x"));
    panel->IncrementalFind(true);
    panel->FindAgainActionExecute();
    EXPECT_TRUE(panel->FoundLabel->isHidden());
}

TEST(FindPanel, TypingSelectsTheFirstMatchIgnoringCaseWhileTheBoxKeepsTheFocus)
{
    Bar bar(QStringLiteral("on sunday"));
    EXPECT_TRUE(bar.panel->isVisible());
    EXPECT_TRUE(bar.panel->FindEdit->hasFocus());
    bar.type(QStringLiteral("Sun"));
    // The search ignores case: "Sun" selects the lowercase "sun" starting at 3.
    EXPECT_EQ(bar.start(), 3);
    EXPECT_EQ(bar.selected(), QStringLiteral("sun"));
    EXPECT_EQ(bar.panel->FoundLabel->text(), QStringLiteral("(Press F3 to Find Again)"));
    EXPECT_FALSE(bar.panel->FoundLabel->isHidden());
    EXPECT_TRUE(bar.panel->FindEdit->hasFocus());
    EXPECT_EQ(bar.boxBack(), QColor(Qt::white));
    EXPECT_EQ(bar.boxText(), QColor(Qt::black));
    // A successful search plays nothing.
    EXPECT_TRUE(bar.sounds.isEmpty());
    if (qEnvironmentVariableIsSet("QLR_SHOTS"))
        bar.window.grab().save(QStringLiteral("/tmp/find-bar.png"));
}

TEST(FindPanel, NoMatchShowsNotFoundInTheBarColoursAndSoundsOnlyForTypingKeys)
{
    Bar bar(QStringLiteral("on sunday"));
    // "sun" still matches after three keys; only the fourth key, "x", fails. That is why exactly
    // one sound is recorded.
    bar.type(QStringLiteral("sunx"));
    EXPECT_EQ(bar.panel->FoundLabel->text(), QStringLiteral("(Not Found)"));
    // A failed search paints the box in the default bar-titles background colour with white text.
    EXPECT_EQ(bar.boxBack(), ToQColor(DefaultColour(ColourKey::BarTitlesBack)));
    EXPECT_EQ(bar.boxText(), QColor(Qt::white));
    EXPECT_FALSE(bar.edit->textCursor().hasSelection());
    EXPECT_EQ(bar.start(), 3);  // the caret stays where the selection began
    EXPECT_EQ(bar.sounds, QStringList{QStringLiteral("BALLOON")});
    if (qEnvironmentVariableIsSet("QLR_SHOTS"))
        bar.window.grab().save(QStringLiteral("/tmp/find-bar-not-found.png"));

    // A cursor key searches again, silently.
    bar.key(Qt::Key_Left);
    // The Left key searched again, still with no match, but it added no sound.
    EXPECT_EQ(bar.sounds.size(), 1);
    // Backspace back to a match: normal look again, no sound.
    bar.key(Qt::Key_End);
    // With the caret at the end, Backspace removes the "x" and the search matches "sun" again.
    bar.key(Qt::Key_Backspace);
    EXPECT_EQ(bar.selected(), QStringLiteral("sun"));
    EXPECT_EQ(bar.boxBack(), QColor(Qt::white));
    EXPECT_EQ(bar.panel->FoundLabel->text(), QStringLiteral("(Press F3 to Find Again)"));
    EXPECT_EQ(bar.sounds.size(), 1);
}

TEST(FindPanel, ErasingTheTextRestoresTheLookAndHidesTheStatus)
{
    Bar bar(QStringLiteral("on sunday"));
    bar.type(QStringLiteral("zz"));
    // Both "z" keys fail, so each one adds a sound.
    EXPECT_EQ(bar.sounds.size(), 2);
    bar.key(Qt::Key_Backspace);
    bar.key(Qt::Key_Backspace);
    EXPECT_EQ(bar.sounds.size(), 2);
    // Once the box is empty, the status label is hidden, the box returns to white and black, and
    // no text stays selected.
    EXPECT_TRUE(bar.panel->FoundLabel->isHidden());
    EXPECT_EQ(bar.boxBack(), QColor(Qt::white));
    EXPECT_EQ(bar.boxText(), QColor(Qt::black));
    EXPECT_FALSE(bar.edit->textCursor().hasSelection());
}

TEST(FindPanel, FindAgainVisitsEachMatchAndWrapsToTheFirst)
{
    Bar bar(QStringLiteral("Ab ab xAB"));
    bar.type(QStringLiteral("ab"));
    // Typing finds the match at position 0, so the first match is not skipped.
    EXPECT_EQ(bar.start(), 0);  // a match at the very first character
    std::vector<int> visited;
    for (int i = 0; i < 4; ++i) {
        bar.f3();
        visited.push_back(bar.start());
        EXPECT_EQ(bar.selected().toLower(), QStringLiteral("ab"));
    }
    // The matches are at 0, 3 and 7. Find Again goes to 3 and 7, wraps to 0, and then goes to 3
    // again.
    EXPECT_EQ(visited, (std::vector<int>{3, 7, 0, 3}));
    EXPECT_TRUE(bar.sounds.isEmpty());
    EXPECT_TRUE(bar.panel->FindEdit->hasFocus());
}

TEST(FindPanel, FindAgainWithoutAnyMatchSaysNotFoundWithSound)
{
    Bar bar(QStringLiteral("nothing here"));
    // The text is set directly, not typed, so the Not Found result and its single sound come from
    // Find Again alone.
    bar.panel->FindEdit->setText(QStringLiteral("absent"));
    bar.f3();
    EXPECT_EQ(bar.panel->FoundLabel->text(), QStringLiteral("(Not Found)"));
    EXPECT_EQ(bar.sounds, QStringList{QStringLiteral("BALLOON")});
}

TEST(FindPanel, F3InTheBoxIsLeftToTheCommandAndEscKeepsTheBarOpen)
{
    Bar bar(QStringLiteral("ab ab"));
    bar.type(QStringLiteral("ab"));
    // No action is attached in this fixture, so an F3 key press in the box does not move the
    // selection.
    bar.key(Qt::Key_F3);  // the key rule itself does nothing
    EXPECT_EQ(bar.start(), 0);

    bar.panel->FindEdit->selectAll();
    bar.key(Qt::Key_Escape);
    EXPECT_TRUE(bar.panel->isVisible());
    EXPECT_TRUE(bar.panel->FindEdit->hasFocus());
    // The caret goes to the old selection's length: the end, as all was selected.
    EXPECT_EQ(bar.panel->FindEdit->cursorPosition(), 2);
    EXPECT_FALSE(bar.panel->FindEdit->hasSelectedText());

    bar.panel->CloseFindSpeedButton->click();
    EXPECT_FALSE(bar.panel->isVisible());
}

TEST(FindPanel, TheBarWorksOnWhicheverEditorIsActive)
{
    Bar bar(QStringLiteral("first"));
    QTextEdit other;
    other.setPlainText(QStringLiteral("the second"));
    QTextEdit* active = bar.edit;
    // This panel has no parent. Its provider reads `active` at call time, so switching the pointer
    // redirects the next search.
    TFindPanel panel([&active] { return active; });
    panel.FindEdit->setText(QStringLiteral("second"));
    active = &other;
    panel.IncrementalFind(false);
    // "second" starts at position 4 in "the second". The first editor keeps no selection.
    EXPECT_EQ(other.textCursor().selectionStart(), 4);
    EXPECT_FALSE(bar.edit->textCursor().hasSelection());
}

TEST(FindPanel, KeyCodesFollowTheVirtualKeyNumbers)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int code;
    } cases[] = {
        {Qt::Key_0, Qt::NoModifier, 48},      {Qt::Key_9, Qt::NoModifier, 57},
        {Qt::Key_A, Qt::NoModifier, 65},      {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_5, Qt::KeypadModifier, 101}, {Qt::Key_Slash, Qt::KeypadModifier, 111},
        {Qt::Key_F1, Qt::NoModifier, 112},    {Qt::Key_F11, Qt::NoModifier, 122},
        {Qt::Key_F12, Qt::NoModifier, 123},   {Qt::Key_F3, Qt::NoModifier, 114},
        {Qt::Key_Escape, Qt::NoModifier, 27}, {Qt::Key_Backspace, Qt::NoModifier, 8},
        {Qt::Key_Delete, Qt::NoModifier, 46}, {Qt::Key_Left, Qt::NoModifier, 37},
        {Qt::Key_Space, Qt::NoModifier, 32},  {Qt::Key_Exclam, Qt::ShiftModifier, 49},
        {Qt::Key_Minus, Qt::NoModifier, 189},
    };
    // Each row pairs a key and its modifiers with the code KeyCode must return for a key release.
    // Keypad digits get codes apart from the top-row digits, and shifted "!" expects 49, inside
    // the 48 to 57 range the table gives the digits.
    for (const Case& k : cases) {
        const QKeyEvent e(QEvent::KeyRelease, k.key, k.mods);
        EXPECT_EQ(TFindPanel::KeyCode(e), k.code) << k.key;
    }
}

}  // namespace

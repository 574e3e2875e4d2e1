/*
 * Tests TEditActions, the editing command set that works on whatever QTextEdit its provider
 * returns, or on nothing when the provider gives null. A Window fixture holds one editor and a
 * flag that "closes" it. The tests check captions, shortcuts and status tips, and that enabled and
 * checked states follow the editor after updateEnabled. They also cover the split colour buttons
 * that repeat the last colour, and the font and colour dialogs answered through
 * ScriptedEditDialogs. Default fonts are read from Settings at use, and the tests check the menu
 * layouts, keys reaching the commands, clipboard commands on the focused control, and the find
 * bar.
 */
#include "editors/commands/EditActions.h"

#include "CommandsTestSupport.h"
#include "core/Clock.h"
#include "editors/commands/FindPanel.h"
#include "editors/commands/TextCommands.h"
#include "settings/Settings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "TestWaits.h"

using namespace qlr;
using qlr::test::FormatAt;
using qlr::test::ScriptedEditDialogs;
using qlr::test::Select;

namespace {

// A window with one editor that can be "closed" (the provider then gives nothing).
struct Window {
    // Parent of the editor and of every widget the tests create, so all of them are destroyed with
    // the fixture.
    QWidget window;
    QTextEdit* edit = new QTextEdit(&window);
    // Read by the provider each time it is called. Setting it false and then calling updateEnabled
    // stands in for closing the editor.
    bool open = true;
    // Declared after edit and open because members are built in order and the lambda reads both.
    // The null second argument leaves out Settings, so the default fonts fall back to Arial 9,
    // Tahoma 8 and Courier New 8, as the caption test expects.
    TEditActions actions{[this]() -> QTextEdit* { return open ? edit : nullptr; }, nullptr, &window};

    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        // Adding the actions to the window lets their shortcuts fire while the window is active,
        // whatever child has focus.
        window.addActions(actions.allActions());
        window.resize(500, 300);
    }
};

// Lists a menu's entries by caption, writing each separator as "-", so menu layouts can be
// compared as string lists.
QStringList Captions(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Returns the first submenu whose caption matches exactly, ampersands included, or nullptr when
// there is none.
QMenu* Submenu(const QMenu* menu, const QString& title)
{
    for (const QAction* a : menu->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

TEST(EditActions, CaptionsKeysAndHints)
{
    Window w;
    struct Case {
        const char* name;
        const char* caption;
        const char* key;
        const char* hint;
    } cases[] = {
        {"UndoAction", "Undo", "Ctrl+Z", ""},
        {"RedoAction", "Redo", "Ctrl+Shift+Z", ""},
        {"CutAction", "Cu&t", "Ctrl+X", ""},
        {"CopyAction", "&Copy", "Ctrl+C", ""},
        {"PasteAction", "&Paste", "Ctrl+V", ""},
        {"SelectAllAction", "Select &All", "Ctrl+A", ""},
        {"PasteSimpleTextAction", "Paste as Simple Text", "", ""},
        {"InsertTimeAction", "Time Stamp", "Ctrl+Y", ""},
        {"InsertAnotherEntryAction", "Another Entry/Time Stamp", "Ctrl+Shift+Y", ""},
        {"BoldAction", "&Bold", "Ctrl+B", ""},
        {"ItalicAction", "&Italic", "Ctrl+I", ""},
        {"UnderlineAction", "&Underline", "Ctrl+U", ""},
        {"StrikeOutAction", "&Strike Out", "Ctrl+Alt+O", ""},
        {"BulletsAction", "Bullets", "", ""},
        {"AlignLeftAction", "Align &Left", "", ""},
        {"CenterAction", "&Center", "", ""},
        {"AlignRightAction", "Align &Right", "", ""},
        {"ShiftLeftAction", "Shift Left", "Ctrl+H", "Shift Paragraph Left"},
        {"ShiftRightAction", "Shift Right", "Ctrl+J", "Shift Paragraph Right"},
        {"FontAction", "Font", "", "Change Font"},
        {"DefaultFontAction", "Default Font 1", "", "Arial - Size 9"},
        {"DefaultFont2Action", "Default Font 2", "", "Tahoma - Size 8"},
        {"DefaultFont3Action", "Default Font 3", "", "Courier New - Size 8"},
        {"OtherColorAction", "Other Color", "", ""},
        {"NonHighlightAction", "None", "", ""},
        {"OtherHighlightAction", "Other", "", ""},
        {"FindAction", "Find", "Ctrl+F", "Find Text"},
        {"FindAgainAction", "Find Again", "F3", ""},
    };
    for (const Case& k : cases) {
        auto* a = w.actions.findChild<QAction*>(QString::fromLatin1(k.name));
        ASSERT_NE(a, nullptr) << k.name;
        EXPECT_EQ(a->text(), QString::fromLatin1(k.caption)) << k.name;
        // An empty key string makes an empty QKeySequence, so actions listed without a key must
        // have no shortcut at all.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(k.key))) << k.name;
        // An empty hint means the status tip is not checked for that action.
        if (*k.hint) {
            EXPECT_EQ(a->statusTip(), QString::fromLatin1(k.hint)) << k.name;
        }
    }
}

TEST(EditActions, ColourActionsApplyTheirColoursAsTextAndHighlight)
{
    Window w;
    const char* names[] = {"Black", "Navy",  "Blue", "Teal",   "Aqua",   "Maroon",
                           "Red",   "Green", "Lime", "Yellow", "Purple", "Gray"};
    const QColor rgb[] = {{0, 0, 0},   {0, 0, 128}, {0, 0, 255}, {0, 128, 128}, {0, 255, 255}, {128, 0, 0},
                          {255, 0, 0}, {0, 128, 0}, {0, 255, 0}, {255, 255, 0}, {128, 0, 128}, {128, 128, 128}};
    w.edit->setPlainText(QStringLiteral("text"));
    for (int i = 0; i < kColourCount; ++i) {
        QAction* text = w.actions.ColorActions[std::size_t(i)];
        QAction* high = w.actions.HighlightActions[std::size_t(i)];
        EXPECT_EQ(text->objectName(), QString::fromLatin1(names[i]) + QStringLiteral("Action"));
        EXPECT_EQ(high->objectName(), QString::fromLatin1(names[i]) + QStringLiteral("HighlightAction"));
        EXPECT_EQ(text->text(), QString::fromLatin1(names[i]));
        EXPECT_EQ(high->text(), QString::fromLatin1(names[i]));
        // Each pass selects the whole word again and applies text colour and highlight i. Position
        // 1 then shows both at once on the second character.
        Select(*w.edit, 0, 4);
        text->trigger();
        high->trigger();
        EXPECT_EQ(FormatAt(w.edit->document(), 1).foreground().color(), rgb[i]) << names[i];
        EXPECT_EQ(FormatAt(w.edit->document(), 1).background().color(), rgb[i]) << names[i];
    }
}

TEST(EditActions, WithoutAnEditorEverythingIsDisabledAndDoesNothing)
{
    Window w;
    QMenu edit;
    w.actions.fillEditMenu(&edit);
    QMenu* popup = w.actions.createEditorPopup(&w.window);
    QToolButton* colour = w.actions.createFontColorButton(&w.window);
    QToolButton* highlight = w.actions.createHighlightButton(&w.window);
    QToolBar* emoticons = w.actions.createEmoticonToolBar(&w.window);
    // The text is set before the editor is "closed", so any key that still reached it would show
    // up as a change.
    w.edit->setPlainText(QStringLiteral("kept"));
    // The menus and buttons above were made while the editor was open, so their disabled state
    // must come from updateEnabled, not from when they were created.
    w.open = false;
    w.actions.updateEnabled();

    for (QAction* a : w.actions.allActions())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    for (QMenu* m : {&edit, popup}) {
        EXPECT_FALSE(Submenu(m, QStringLiteral("Insert"))->menuAction()->isEnabled());
        QMenu* format = Submenu(m, QStringLiteral("Format"));
        EXPECT_FALSE(format->menuAction()->isEnabled());
        EXPECT_FALSE(Submenu(format, QStringLiteral("Font Color"))->menuAction()->isEnabled());
        EXPECT_FALSE(Submenu(format, QStringLiteral("Highlight"))->menuAction()->isEnabled());
    }
    EXPECT_FALSE(colour->isEnabled());
    EXPECT_FALSE(highlight->isEnabled());
    EXPECT_FALSE(emoticons->isEnabled());

    // Keys do nothing either.
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window, test::kHangGuardMs));
    w.window.activateWindow();
    // Time stamp, another entry, bold and shift right. Each of these would change the text or its
    // format if it still ran.
    for (const char* key : {"Ctrl+Y", "Ctrl+Shift+Y", "Ctrl+B", "Ctrl+J"})
        QTest::keySequence(&w.window, QKeySequence(QString::fromLatin1(key)));
    EXPECT_EQ(w.edit->toPlainText(), QStringLiteral("kept"));

    // Reopening and refreshing enables the actions, the split button, the emoticon bar and the
    // pop-up's submenus again.
    w.open = true;
    w.actions.updateEnabled();
    EXPECT_TRUE(w.actions.BoldAction->isEnabled());
    EXPECT_TRUE(colour->isEnabled());
    EXPECT_TRUE(emoticons->isEnabled());
    EXPECT_TRUE(Submenu(popup, QStringLiteral("Format"))->menuAction()->isEnabled());
}

TEST(EditActions, UndoRedoFollowTheControlAndStyleChecksFollowTheSelection)
{
    Window w;
    w.actions.updateEnabled();
    EXPECT_FALSE(w.actions.UndoAction->isEnabled());
    EXPECT_FALSE(w.actions.RedoAction->isEnabled());
    // textCursor() returns a copy, but inserting through it still edits the editor's document and
    // adds an undo step.
    w.edit->textCursor().insertText(QStringLiteral("hello"));
    w.actions.updateEnabled();
    EXPECT_TRUE(w.actions.UndoAction->isEnabled());
    w.actions.UndoAction->trigger();
    EXPECT_EQ(w.edit->toPlainText(), QString());
    // No updateEnabled call comes between the undo and this check, so Redo's state must follow the
    // control's own undo state.
    EXPECT_TRUE(w.actions.RedoAction->isEnabled());
    w.actions.RedoAction->trigger();
    EXPECT_EQ(w.edit->toPlainText(), QStringLiteral("hello"));

    Select(*w.edit, 0, 5);
    w.actions.BoldAction->trigger();
    w.actions.StrikeOutAction->trigger();
    EXPECT_TRUE(w.actions.BoldAction->isChecked());
    EXPECT_FALSE(w.actions.ItalicAction->isChecked());
    EXPECT_FALSE(w.actions.UnderlineAction->isChecked());
    EXPECT_TRUE(w.actions.StrikeOutAction->isChecked());
    // Collapsing the cursor and clearing the current character format, then refreshing, must clear
    // the style checks set above.
    Select(*w.edit, 0, 0);
    w.edit->setCurrentCharFormat(QTextCharFormat());
    w.actions.updateEnabled();
    EXPECT_FALSE(w.actions.BoldAction->isChecked());
    EXPECT_FALSE(w.actions.StrikeOutAction->isChecked());
}

TEST(EditActions, SplitButtonsRepeatTheLastColourAndNoneLeavesABlackHighlight)
{
    Window w;
    QToolButton* colour = w.actions.createFontColorButton(&w.window);
    QToolButton* highlight = w.actions.createHighlightButton(&w.window);
    EXPECT_EQ(colour->toolTip(), QStringLiteral("Set Font Color"));
    EXPECT_EQ(highlight->toolTip(), QStringLiteral("Set Highlight Color"));
    EXPECT_EQ(colour->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(colour->menu(), w.actions.ColorPopupMenu);
    EXPECT_EQ(highlight->menu(), w.actions.HighlightPopupMenu);
    // Before any colour is chosen, both split buttons repeat their Black action.
    EXPECT_EQ(w.actions.lastColorAction()->objectName(), QStringLiteral("BlackAction"));
    EXPECT_EQ(w.actions.lastHighlightAction()->objectName(), QStringLiteral("BlackHighlightAction"));

    w.edit->setPlainText(QStringLiteral("one two"));
    Select(*w.edit, 0, 3);
    w.actions.ColorActions[6]->trigger();  // Red
    // The button's face takes the icon of the last chosen colour, so clicking it applies red to
    // "two".
    EXPECT_EQ(colour->icon().cacheKey(), w.actions.ColorActions[6]->icon().cacheKey());
    Select(*w.edit, 4, 3);
    colour->click();
    EXPECT_EQ(FormatAt(w.edit->document(), 5).foreground().color(), QColor(255, 0, 0));

    // "Other Color" applies its colour but leaves the face on red.
    ScriptedEditDialogs dialogs;
    dialogs.colourAnswer = QColor(1, 2, 3);
    w.actions.OtherColorAction->trigger();
    EXPECT_EQ(FormatAt(w.edit->document(), 5).foreground().color(), QColor(1, 2, 3));
    EXPECT_EQ(w.actions.lastColorAction(), w.actions.ColorActions[6]);
    // The dialog opened with red, the colour in force before its answer was applied.
    EXPECT_EQ(dialogs.coloursShown.value(0), QColor(255, 0, 0));

    w.actions.HighlightActions[9]->trigger();  // Yellow
    w.actions.NonHighlightAction->trigger();
    // None removes the background property instead of setting a colour. The button's face then
    // falls back to the first highlight, Black, so a click applies black.
    EXPECT_FALSE(FormatAt(w.edit->document(), 5).hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_EQ(highlight->icon().cacheKey(), w.actions.HighlightActions[0]->icon().cacheKey());
    highlight->click();
    EXPECT_EQ(FormatAt(w.edit->document(), 5).background().color(), QColor(0, 0, 0));

    // Screenshots of the toolbar and menus are taken only when QLR_SHOTS is set. They check
    // nothing.
    if (qEnvironmentVariableIsSet("QLR_SHOTS")) {
        QToolBar bar;
        bar.addActions({w.actions.BoldAction, w.actions.ItalicAction, w.actions.UnderlineAction,
                        w.actions.StrikeOutAction, w.actions.BulletsAction});
        bar.addWidget(w.actions.createFontColorButton(&bar));
        bar.addWidget(w.actions.createHighlightButton(&bar));
        bar.addActions({w.actions.AlignLeftAction, w.actions.CenterAction, w.actions.AlignRightAction,
                        w.actions.ShiftLeftAction, w.actions.ShiftRightAction, w.actions.FontAction});
        bar.adjustSize();
        bar.grab().save(QStringLiteral("/tmp/format-toolbar.png"));
        QMenu* popup = w.actions.createEditorPopup(&w.window);
        Submenu(popup, "Format")->adjustSize();
        Submenu(popup, "Format")->grab().save(QStringLiteral("/tmp/format-menu.png"));
        w.actions.HighlightPopupMenu->adjustSize();
        w.actions.HighlightPopupMenu->grab().save(QStringLiteral("/tmp/highlight-menu.png"));
    }

    // A cancelled dialog changes nothing.
    dialogs.colourAnswer.reset();
    // With no colour answer the dialog counts as cancelled: the highlight stays black and the
    // button keeps repeating Black.
    w.actions.OtherHighlightAction->trigger();
    EXPECT_EQ(FormatAt(w.edit->document(), 5).background().color(), QColor(0, 0, 0));
    EXPECT_EQ(w.actions.lastHighlightAction(), w.actions.HighlightActions[0]);
}

TEST(EditActions, FontDialogIsPresetFromTheSelectionAndCancelChangesNothing)
{
    Window w;
    ScriptedEditDialogs dialogs;
    QTextCursor c(w.edit->document());
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Tahoma")});
    f.setFontPointSize(11);
    f.setFontItalic(true);
    f.setForeground(QColor(0, 128, 0));
    c.insertText(QStringLiteral("styled"), f);
    Select(*w.edit, 0, 6);

    // No font answer is set yet, so the dialog is cancelled. It must still have been shown once,
    // preset from the selection, and the format must stay exactly f.
    w.actions.FontAction->trigger();  // cancelled
    ASSERT_EQ(dialogs.fontsShown.size(), 1);
    const FontSetting shown = dialogs.fontsShown[0];
    EXPECT_EQ(shown.name, QStringLiteral("Tahoma"));
    EXPECT_EQ(shown.size, 11);
    EXPECT_TRUE(shown.italic);
    EXPECT_FALSE(shown.bold);
    EXPECT_EQ(shown.colour, RgbValue(0, 128, 0));
    EXPECT_EQ(FormatAt(w.edit->document(), 2), f);

    FontSetting chosen;
    chosen.name = QStringLiteral("Courier New");
    chosen.size = 16;
    chosen.bold = true;
    chosen.colour = RgbValue(128, 0, 128);
    dialogs.fontAnswer = chosen;
    // The chosen font replaces the whole style: only bold is set afterwards, and the italic from f
    // is gone.
    w.actions.FontAction->trigger();
    const QTextCharFormat now = FormatAt(w.edit->document(), 2);
    EXPECT_EQ(now.font().family(), QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(now.fontPointSize(), 16);
    EXPECT_EQ(StyleOf(now), StyleBold);
    EXPECT_EQ(now.foreground().color(), QColor(128, 0, 128));
}

TEST(EditActions, DefaultFontsComeFromTheSettingsInForce)
{
    QTemporaryDir dir;
    // Settings lives in a temporary directory, so the test writes no real options file.
    Settings settings(dir.filePath(QStringLiteral("QLR.ini")));
    SettingsData data = settings.current();
    data.fonts[1].name = QStringLiteral("Verdana");
    data.fonts[1].size = 12;
    data.fonts[1].underline = true;
    data.fonts[1].colour = RgbValue(0, 0, 255);
    settings.apply(data);

    QWidget window;
    auto* edit = new QTextEdit(&window);
    TEditActions actions([edit] { return edit; }, &settings, &window);
    EXPECT_EQ(actions.DefaultFont2Action->statusTip(), QStringLiteral("Verdana - Size 12"));
    edit->setPlainText(QStringLiteral("abc"));
    Select(*edit, 0, 3);
    actions.DefaultFont2Action->trigger();
    QTextCharFormat f = FormatAt(edit->document(), 1);
    EXPECT_EQ(f.font().family(), QStringLiteral("Verdana"));
    EXPECT_DOUBLE_EQ(f.fontPointSize(), 12);
    // Only the underline of fonts[1] is set, so the style is underline alone.
    EXPECT_EQ(StyleOf(f), StyleUnderline);
    EXPECT_EQ(f.foreground().color(), QColor(0, 0, 255));

    // Read when used: a change of the options counts at once.
    data.fonts[0].name = QStringLiteral("Georgia");
    data.fonts[0].size = 10;
    settings.apply(data);
    EXPECT_EQ(actions.DefaultFontAction->statusTip(), QStringLiteral("Georgia - Size 10"));
    actions.DefaultFontAction->trigger();
    f = FormatAt(edit->document(), 1);
    EXPECT_EQ(f.font().family(), QStringLiteral("Georgia"));
    // The new default font also replaces the underline and blue left by the earlier one: style 0
    // and black now come from fonts[0].
    EXPECT_EQ(StyleOf(f), 0);
    EXPECT_EQ(f.foreground().color(), QColor(0, 0, 0));
}

TEST(EditActions, MenusHoldTheCommandsInOrder)
{
    Window w;
    auto* searchFor = new QAction(QStringLiteral("Search For..."), &w.window);
    // The extra action goes last in the pop-up, after the Search submenu, whose menu entry stays
    // hidden while it still carries Find and Find Again.
    QMenu* popup = w.actions.createEditorPopup(&w.window, searchFor);
    EXPECT_EQ(popup->objectName(), QStringLiteral("EditorPopup"));
    EXPECT_EQ(Captions(popup), (QStringList{"Undo", "Redo", "-", "Cu&t", "&Copy", "&Paste", "Select &All", "-",
                                            "Insert", "-", "Format", "-", "Search", "Search For..."}));
    EXPECT_EQ(Captions(Submenu(popup, "Insert")), (QStringList{"Time Stamp", "Another Entry/Time Stamp"}));
    const QStringList format{
        "&Bold",          "&Italic",        "&Underline",     "&Strike Out", "-",          "Bullets",    "-",
        "Default Font 1", "Default Font 2", "Default Font 3", "Font",        "Font Color", "Highlight",  "-",
        "Align &Left",    "&Center",        "Align &Right",   "-",           "Shift Left", "Shift Right"};
    EXPECT_EQ(Captions(Submenu(popup, "Format")), format);
    QMenu* search = Submenu(popup, "Search");
    EXPECT_FALSE(search->menuAction()->isVisible());
    EXPECT_EQ(search->actions(), (QList<QAction*>{w.actions.FindAction, w.actions.FindAgainAction}));

    QMenu edit;
    w.actions.fillEditMenu(&edit);
    // The Edit menu differs from the pop-up: it adds Paste as Simple Text and has no Search
    // entries.
    EXPECT_EQ(Captions(&edit), (QStringList{"Undo", "Redo", "-", "Cu&t", "&Copy", "&Paste", "Paste as Simple Text",
                                            "Select &All", "-", "Insert", "Format"}));
    EXPECT_EQ(Captions(Submenu(&edit, "Format")), format);

    // The colour submenus carry the pop-up menus' actions in the same order.
    EXPECT_EQ(Captions(w.actions.ColorPopupMenu),
              (QStringList{"Black", "Navy", "Blue", "Teal", "Aqua", "Maroon", "Red", "Green", "Lime", "Yellow",
                           "Purple", "Gray", "-", "Other Color"}));
    EXPECT_EQ(Captions(w.actions.HighlightPopupMenu).first(), QStringLiteral("None"));
    EXPECT_EQ(Captions(w.actions.HighlightPopupMenu).last(), QStringLiteral("Other"));
    // For the highlight menu only the two ends and the count of entries are checked.
    EXPECT_EQ(Captions(w.actions.HighlightPopupMenu).size(), 15);
    for (QMenu* m : {popup, &edit}) {
        QMenu* fmt = Submenu(m, "Format");
        // The Format submenus hold the very same QAction objects as the pop-up colour menus, so a
        // colour chosen anywhere updates the same last-colour state.
        EXPECT_EQ(Submenu(fmt, "Font Color")->actions(), w.actions.ColorPopupMenu->actions());
        EXPECT_EQ(Submenu(fmt, "Highlight")->actions(), w.actions.HighlightPopupMenu->actions());
    }
}

TEST(EditActions, KeysReachTheCommandsFromTheEditor)
{
    // A fixed clock and the US English locale set in the test main make the stamp read "10:38:17
    // AM".
    FixedClock clock(QDateTime(QDate(2009, 12, 31), QTime(10, 38, 17)));
    ScopedClock scoped(clock);
    Window w;
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window, test::kHangGuardMs));
    w.window.activateWindow();
    w.edit->setFocus();
    QTest::keySequence(w.edit, QKeySequence(QStringLiteral("Ctrl+Y")));
    EXPECT_EQ(w.edit->toPlainText(), QStringLiteral("10:38:17 AM"));
    QTest::keySequence(w.edit, QKeySequence(QStringLiteral("Ctrl+Shift+Y")));
    // Another Entry starts a new paragraph after a blank line and stamps the time again.
    EXPECT_EQ(w.edit->toPlainText(), QStringLiteral("10:38:17 AM\n\n10:38:17 AM"));
    QTest::keySequence(w.edit, QKeySequence(QStringLiteral("Ctrl+H")));
    // Shift Left gives the paragraph a first-line indent of -12 points, converted to pixels.
    EXPECT_DOUBLE_EQ(w.edit->textCursor().blockFormat().textIndent(), PointsToPx(-12));
    QTest::keySequence(w.edit, QKeySequence(QStringLiteral("Ctrl+B")));
    QTest::keyClicks(w.edit, QStringLiteral("x"));
    // Bold with no selection applies to the text typed next, so the character just before the
    // cursor is bold.
    EXPECT_EQ(StyleOf(FormatAt(w.edit->document(), w.edit->textCursor().position() - 1)), StyleBold);
}

TEST(EditActions, PasteAsSimpleTextAndEmoticonsActOnTheEditor)
{
    Window w;
    // The clipboard holds italic HTML and plain text together. Simple paste must take only the
    // plain text, with no style.
    auto* mime = new QMimeData;
    mime->setHtml(QStringLiteral("<i>slanted</i>"));
    mime->setText(QStringLiteral("slanted"));
    QApplication::clipboard()->setMimeData(mime);
    w.actions.PasteSimpleTextAction->trigger();
    EXPECT_EQ(w.edit->toPlainText(), QStringLiteral("slanted"));
    EXPECT_EQ(StyleOf(FormatAt(w.edit->document(), 1)), 0);

    QToolBar* bar = w.actions.createEmoticonToolBar(&w.window);
    EXPECT_EQ(bar->objectName(), QStringLiteral("EmoticonToolBar"));
    ASSERT_EQ(bar->actions().size(), kEmoticonCount);
    bar->actions()[2]->trigger();
    // An emoticon goes in as an object, shown in plain text as the object replacement character.
    EXPECT_EQ(w.edit->toPlainText().back(), QChar(QChar::ObjectReplacementCharacter));
    EXPECT_EQ(bar->actions()[2]->text(), EmoticonName(2));
    if (qEnvironmentVariableIsSet("QLR_SHOTS")) {
        bar->adjustSize();
        bar->grab().save(QStringLiteral("/tmp/emoticon-toolbar.png"));
    }
}

TEST(EditActions, ClipboardCommandsServeTheFocusedEditControl)
{
    Window w;
    auto* line = new QLineEdit(&w.window);
    w.window.layout()->addWidget(line);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window, test::kHangGuardMs));
    w.window.activateWindow();
    w.edit->setPlainText(QStringLiteral("editor"));
    line->setText(QStringLiteral("box"));
    line->setFocus();
    // Events are processed so the focus change has arrived before the commands run, since they act
    // on the focused edit control.
    QApplication::processEvents();
    w.actions.SelectAllAction->trigger();
    w.actions.CopyAction->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("box"));
    w.edit->setFocus();
    QApplication::processEvents();
    w.actions.SelectAllAction->trigger();
    w.actions.CutAction->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("editor"));
    EXPECT_EQ(w.edit->toPlainText(), QString());
    w.actions.PasteAction->trigger();
    EXPECT_EQ(w.edit->toPlainText(), QStringLiteral("editor"));
}

TEST(EditActions, FindCommandsDriveTheFindBar)
{
    Window w;
    // The find bar has its own provider, which reads the same open flag, and stays hidden until
    // Find is triggered.
    auto* panel = new TFindPanel([&w]() -> QTextEdit* { return w.open ? w.edit : nullptr; }, &w.window);
    w.window.layout()->addWidget(panel);
    w.actions.setFindPanel(panel);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window, test::kHangGuardMs));
    EXPECT_FALSE(panel->isVisible());
    w.edit->setPlainText(QStringLiteral("a b a"));
    w.actions.FindAction->trigger();
    EXPECT_TRUE(panel->isVisible());
    panel->FindEdit->setText(QStringLiteral("a"));
    // The first search selects the "a" at 0. Find Again then moves to the next match at 4.
    panel->IncrementalFind(false);
    EXPECT_EQ(w.edit->textCursor().selectionStart(), 0);
    w.actions.FindAgainAction->trigger();
    EXPECT_EQ(w.edit->textCursor().selectionStart(), 4);
}

}  // namespace

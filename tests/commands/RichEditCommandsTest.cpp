/*
 * Checks that the editor commands' keyboard shortcuts reach a TRichEdit and a TFindPanel living in
 * one window. The Window fixture hands the editor to TEditActions and to the find panel through
 * providers, adds all the actions to the window so their shortcuts are live, and links the actions
 * to the panel with setFindPanel. The tests send key sequences to the editor or to the find box.
 * They check that command keys take priority over the editor's own bindings, that find keys work
 * from both widgets, and how Enter behaves on an empty bullet. A fixed clock, installed for a
 * scope, makes inserted time stamps predictable.
 */
#include "core/Clock.h"
#include "editors/RichEdit.h"
#include "editors/rtf/RtfCodec.h"
#include "editors/commands/EditActions.h"
#include "editors/commands/FindPanel.h"
#include "editors/commands/TextCommands.h"

#include "CommandsTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "TestWaits.h"

using namespace qlr;
using qlr::test::FormatAt;
using qlr::test::Select;

namespace {

struct Window {
    QWidget window;
    TRichEdit* edit = new TRichEdit(&window);
    TEditActions actions{[this]() -> QTextEdit* { return edit; }, nullptr, &window};
    TFindPanel* find = new TFindPanel([this]() -> QTextEdit* { return edit; }, &window);

    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(find);
        // The actions must be on the window for their shortcuts to fire while the editor or the
        // find box has focus.
        window.addActions(actions.allActions());
        // Links the actions to this panel, so the find commands below open and drive it.
        actions.setFindPanel(find);
        window.resize(500, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, test::kHangGuardMs));
        window.activateWindow();
        edit->setFocus();
        // Lets the show, activation and focus events be handled before the first key sequence is
        // sent.
        QApplication::processEvents();
    }
    void keys(const char* sequence, QWidget* target = nullptr)
    {
        // Keys go to the editor unless a target is given, such as the find box.
        QTest::keySequence(target ? target : edit, QKeySequence(QString::fromLatin1(sequence)));
    }
};

TEST(RichEditCommands, CommandKeysWinOverTheControlsOwnBindings)
{
    FixedClock clock(QDateTime(QDate(2009, 12, 31), QTime(10, 38, 17)));
    ScopedClock scoped(clock);
    Window w;
    w.edit->setPlainText(QStringLiteral("ab"));
    Select(*w.edit, 2, 0);
    w.keys("Ctrl+Y");  // the control alone would take it as redo
    // Ctrl+Y inserted the fixed clock's time at the caret instead of acting as redo, and one
    // Ctrl+Z removes it again.
    EXPECT_EQ(w.edit->toPlainText(), QStringLiteral("ab10:38:17 AM"));
    w.keys("Ctrl+Z");
    EXPECT_EQ(w.edit->toPlainText(), QStringLiteral("ab"));

    Select(*w.edit, 0, 2);
    w.keys("Ctrl+B");
    w.keys("Ctrl+I");
    w.keys("Ctrl+U");
    w.keys("Ctrl+Alt+O");
    // The four key commands each add one style to "ab" and keep the others, so all four bits end
    // up set together.
    EXPECT_EQ(StyleOf(FormatAt(w.edit->document(), 0)), StyleBold | StyleItalic | StyleUnderline | StyleStrikeOut);
    EXPECT_TRUE(w.actions.BoldAction->isChecked());
    w.keys("Ctrl+J");
    // Ctrl+J gave the paragraph a first-line indent of 12 points.
    EXPECT_DOUBLE_EQ(w.edit->textCursor().blockFormat().textIndent(), PointsToPx(12));

    // The control keeps its own size keys.
    const double before = FormatAt(w.edit->document(), 0).font().pointSizeF();
    QTest::keyClick(w.edit, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(FormatAt(w.edit->document(), 0).fontPointSize(), before + 1);
}

TEST(RichEditCommands, FindKeysFromTheEditorAndTheBox)
{
    Window w;
    w.edit->setPlainText(QStringLiteral("one two one"));
    w.keys("Ctrl+F");
    ASSERT_TRUE(w.find->isVisible());
    EXPECT_TRUE(w.find->FindEdit->hasFocus());
    QTest::keyClicks(w.find->FindEdit, QStringLiteral("one"));
    EXPECT_EQ(w.edit->textCursor().selectionStart(), 0);
    // From the box, F3 moves from the match at 0 to the one at 8, then wraps back to 0.
    w.keys("F3", w.find->FindEdit);
    EXPECT_EQ(w.edit->textCursor().selectionStart(), 8);
    w.keys("F3", w.find->FindEdit);
    EXPECT_EQ(w.edit->textCursor().selectionStart(), 0);
    EXPECT_EQ(w.edit->textCursor().selectedText(), QStringLiteral("one"));
    EXPECT_TRUE(w.find->FindEdit->hasFocus());
    // The time stamp key still reaches the editor from the box.
    FixedClock clock(QDateTime(QDate(2009, 12, 31), QTime(22, 1, 2)));
    ScopedClock scoped(clock);
    w.keys("Ctrl+Y", w.find->FindEdit);
    // The first "one" was still selected, so the time stamp replaced it, while the find box text
    // stayed unchanged.
    EXPECT_EQ(w.edit->toPlainText(), QStringLiteral("10:01:02 PM two one"));
    EXPECT_EQ(w.find->FindEdit->text(), QStringLiteral("one"));
    if (qEnvironmentVariableIsSet("QLR_SHOTS"))
        w.window.grab().save(QStringLiteral("/tmp/richedit-find.png"));
}

// Enter on an empty bullet ends the list; what is typed next keeps the
// item's font on screen and in the saved text, and one undo brings the
// bullet back.
TEST(RichEditCommands, EnterOnAnEmptyBulletEndsTheListInTheItemsFont)
{
    Window w;
    QTextCharFormat courier;
    courier.setFontFamilies({QStringLiteral("Courier New")});
    courier.setFontPointSize(20);
    w.edit->setCurrentCharFormat(courier);
    // The Courier New 20-point format is set before typing, so "item" and the later lines inherit
    // it.
    QTest::keyClicks(w.edit, "item");
    ToggleBullets(w.edit);
    QTest::keyClick(w.edit, Qt::Key_Return);
    ASSERT_NE(w.edit->textCursor().block().textList(), nullptr);
    // The first Return makes an empty list item; the second one, on that empty item, takes it out
    // of the list.
    QTest::keyClick(w.edit, Qt::Key_Return);
    ASSERT_EQ(w.edit->textCursor().block().textList(), nullptr);
    // One undo puts the bullet back on the empty item. The following Return ends the list again
    // before "after" is typed.
    w.keys("Ctrl+Z");
    EXPECT_NE(w.edit->textCursor().block().textList(), nullptr);
    QTest::keyClick(w.edit, Qt::Key_Return);
    QTest::keyClicks(w.edit, "after");

    QTextDocument* doc = w.edit->document();
    // Only two blocks remain, "item" and "after", so ending the list did not leave an extra empty
    // paragraph.
    ASSERT_EQ(doc->blockCount(), 2);
    const QTextBlock after = doc->lastBlock();
    EXPECT_EQ(after.text(), QStringLiteral("after"));
    EXPECT_EQ(after.textList(), nullptr);
    EXPECT_EQ(after.blockFormat().leftMargin(), 0);
    EXPECT_NE(doc->firstBlock().textList(), nullptr);
    auto expectCourier20 = [](const QTextCharFormat& f) {
        EXPECT_EQ(f.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
        EXPECT_DOUBLE_EQ(f.fontPointSize(), 20);
    };
    expectCourier20(FormatAt(doc, after.position()));

    QTextDocument saved;
    // The same format checks are repeated on the RTF round trip, so the saved text keeps the font
    // and the end of the list.
    ASSERT_TRUE(rtf::ReadRtf(rtf::WriteRtf(doc), &saved));
    ASSERT_EQ(saved.blockCount(), 2);
    EXPECT_EQ(saved.lastBlock().textList(), nullptr);
    expectCourier20(FormatAt(&saved, saved.lastBlock().position()));
}

}  // namespace

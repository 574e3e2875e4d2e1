/*
 * Drives a shown TBaseEditorFrame with real key and mouse events. It covers the status strip
 * (modified flag, stored size, lock pictures, caret position), the Tab and Ctrl+plus/minus keys,
 * link clicks and time stamps. The fixture gives each test fresh Settings in a temporary folder
 * and a fixed clock, so time stamp text can be predicted. It also shows the frame and processes
 * events, so text layout and cursor geometry exist before any event is sent.
 */
#include "EditorFixture.h"

#include "editors/EditorTexts.h"
#include "editors/Links.h"

#include <QAbstractTextDocumentLayout>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace qlr;

namespace {

class BaseEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The settings file lives in the test's own temporary folder, so no test sees another's
        // settings.
        settings = std::make_unique<Settings>(dir.filePath("QLR.ini"));
        frame = std::make_unique<TBaseEditorFrame>(*settings);
        frame->resize(400, 400);
        frame->show();
        // Processing events after show() lets the frame lay out. Without it, wrapping and
        // cursorRect could not be relied on.
        QApplication::processEvents();
    }
    QTextEdit* edit() { return frame->RichEdit; }
    double sizeAt(int pos)
    {
        QTextCursor c(edit()->document());
        // A cursor reports the format of the character before it, so reading at pos + 1 gives the
        // format of the character at pos.
        c.setPosition(pos + 1);
        return c.charFormat().fontPointSize();
    }
    // The centre of the character at pos, in viewport coordinates.
    QPoint pointOf(int pos)
    {
        QTextCursor c(edit()->document());
        c.setPosition(pos);
        // cursorRect is the thin caret at the character's left edge. Moving 3 pixels right lands
        // the click inside the glyph.
        return edit()->cursorRect(c).center() + QPoint(3, 0);
    }

    QTemporaryDir dir;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<TBaseEditorFrame> frame;
    FixedClock clock{QDateTime(QDate(2009, 3, 5), QTime(14, 7, 9))};
    // The fixed clock stays in force for as long as the fixture lives.
    ScopedClock useClock{clock};
};

}  // namespace

TEST_F(BaseEditorTest, ModifiedFlagShowsInTheStatusStrip)
{
    EXPECT_FALSE(frame->fbIsModified());
    EXPECT_EQ(frame->ModifiedLabel->text(), "unmodified");
    frame->setFbIsModified(true);
    EXPECT_EQ(frame->ModifiedLabel->text(), "modified");
    EXPECT_TRUE(frame->ModifiedLabel->font().bold());
    frame->setFbIsModified(false);
    EXPECT_EQ(frame->ModifiedLabel->text(), "unmodified");
    EXPECT_FALSE(frame->ModifiedLabel->font().bold());
}

TEST_F(BaseEditorTest, AnEditThatIsUndoneStillCountsAsModified)
{
    QTest::keyClicks(edit(), "abc");
    EXPECT_TRUE(frame->fbIsModified());
    // The flag is cleared after typing. The undo that follows is itself an edit, so it sets the
    // flag again even though the text is back to empty.
    frame->setFbIsModified(false);
    edit()->undo();
    EXPECT_EQ(edit()->toPlainText(), "");
    EXPECT_TRUE(frame->fbIsModified());
}

TEST_F(BaseEditorTest, TabKeyInsertsATab)
{
    QTest::keyClicks(edit(), "a");
    QTest::keyClick(edit(), Qt::Key_Tab);
    QTest::keyClicks(edit(), "b");
    EXPECT_EQ(edit()->toPlainText(), "a\tb");
}

TEST_F(BaseEditorTest, StoredSizeAndLockPictureFollowTheStoredForm)
{
    frame->ShowStoredSize(QByteArray());
    EXPECT_EQ(frame->SizeLabel->text(), "0K");
    EXPECT_FALSE(frame->LockImage->isHidden());
    EXPECT_TRUE(frame->NoLockImage->isHidden());

    // Sizes are shown in thousands with one decimal: this text of about twelve thousand bytes
    // reads "12.3K", while 1000 bytes reads "1K" with no ".0". A value that starts as RTF shows
    // the open lock. The empty value and the run of 'A's show the closed lock.
    frame->ShowStoredSize("{\\rtf1 " + QByteArray(12338, 'x') + "}");  // 12345 characters
    EXPECT_EQ(frame->SizeLabel->text(), "12.3K");
    EXPECT_TRUE(frame->LockImage->isHidden());
    EXPECT_FALSE(frame->NoLockImage->isHidden());

    frame->ShowStoredSize(QByteArray(1000, 'A'));
    EXPECT_EQ(frame->SizeLabel->text(), "1K");
    EXPECT_FALSE(frame->LockImage->isHidden());
    EXPECT_EQ(frame->LockImage->toolTip(), "This entry is saved encrypted in the database.");
    EXPECT_EQ(frame->NoLockImage->toolTip(), "This entry is not saved encrypted in the database");
    EXPECT_EQ(frame->SizeLabel->toolTip(), "Amount of space journal entry takes up.");
}

TEST_F(BaseEditorTest, CtrlPlusAndMinusChangeTheSelectionOnly)
{
    QTextCharFormat ten;
    ten.setFontPointSize(10);
    edit()->setCurrentCharFormat(ten);
    edit()->insertPlainText("Hello World");
    QTextCursor c(edit()->document());
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);
    edit()->setTextCursor(c);

    QTest::keyClick(edit(), Qt::Key_Equal, Qt::ControlModifier);
    // Ctrl+= and Ctrl+Shift+plus each add one point, so the selected "Hello" goes from 10 to 12.
    // Text after the selection keeps 10.
    QTest::keyClick(edit(), Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(sizeAt(0), 12);
    EXPECT_EQ(sizeAt(4), 12);
    EXPECT_EQ(sizeAt(6), 10);
    EXPECT_EQ(edit()->toPlainText(), "Hello World");  // the keys typed nothing

    QTest::keyClick(edit(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(edit(), Qt::Key_Underscore, Qt::ControlModifier | Qt::ShiftModifier);
    // Three decreases take the selection from 12 to 9. Ctrl+Shift+underscore counts as a decrease
    // too.
    QTest::keyClick(edit(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(sizeAt(0), 9);
    EXPECT_EQ(sizeAt(6), 10);
}

TEST_F(BaseEditorTest, CtrlPlusWithoutSelectionSizesTheTextTypedNext)
{
    QTextCharFormat ten;
    ten.setFontPointSize(10);
    edit()->setCurrentCharFormat(ten);
    edit()->insertPlainText("abc");
    // With no selection the change goes to the format for new text. "X" is typed at 11 while "abc"
    // stays at 10.
    QTest::keyClick(edit(), Qt::Key_Equal, Qt::ControlModifier);
    QTest::keyClicks(edit(), "X");
    EXPECT_EQ(edit()->toPlainText(), "abcX");
    EXPECT_EQ(sizeAt(2), 10);
    EXPECT_EQ(sizeAt(3), 11);
}

TEST_F(BaseEditorTest, CaretPositionCountsWrappedLines)
{
    // The label reads "line : column", both counted from 1.
    EXPECT_EQ(frame->PositionLabel->text(), "1 : 1");
    QString words;
    for (int i = 0; i < 60; ++i)
        words += "word ";
    edit()->setPlainText("first\n" + words);
    QApplication::processEvents();
    const QTextBlock second = edit()->document()->findBlockByNumber(1);
    // At a width of 400 pixels, sixty words form one paragraph that must wrap, so visual lines
    // differ from paragraphs.
    ASSERT_GE(second.layout()->lineCount(), 2) << "the paragraph must wrap";
    const int secondLineStart = second.position() + second.layout()->lineAt(1).textStart();

    QTextCursor c(edit()->document());
    c.setPosition(secondLineStart + 2);
    edit()->setTextCursor(c);
    frame->UpdateCaretPosition();
    EXPECT_EQ(frame->PositionLabel->text(), "3 : 3");

    c.setPosition(3);
    edit()->setTextCursor(c);
    QTest::keyClick(edit(), Qt::Key_Right);  // the key handler updates it
    // Right moves the caret from 3 to 4, which shows as column 5.
    EXPECT_EQ(frame->PositionLabel->text(), "1 : 5");
}

TEST_F(BaseEditorTest, LeftClickOnAWebLinkOpensIt)
{
    QList<QUrl> opened;
    // The opener records URLs instead of opening them. It is reset at the end so later tests get
    // the default behaviour back.
    SetLinkOpener([&](const QUrl& u) { opened.append(u); });
    QSignalSpy status(frame.get(), &TBaseEditorFrame::statusMessage);
    edit()->setPlainText("go to http://example.com/x now, not file:///bin/sh ever");
    QApplication::processEvents();
    const int web = int(edit()->toPlainText().indexOf("example"));
    const int file = int(edit()->toPlainText().indexOf("bin/sh"));

    QTest::mouseClick(edit()->viewport(), Qt::RightButton, {}, pointOf(web));
    QTest::mouseClick(edit()->viewport(), Qt::MiddleButton, {}, pointOf(web));
    QTest::mouseClick(edit()->viewport(), Qt::LeftButton, {}, pointOf(file));
    QApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty());
    // Right and middle clicks on the web link, and a left click on the file URL, neither open
    // anything nor send a status message.
    EXPECT_EQ(status.count(), 0);

    QTest::mouseClick(edit()->viewport(), Qt::LeftButton, {}, pointOf(web));
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status[0][0].toString(), "Opening Web Browser.  Navigating to http://example.com/x");
    QApplication::processEvents();
    // The status message is counted before events are processed, but the opener is checked only
    // after, since the opening happens later than the click.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl("http://example.com/x"));
    SetLinkOpener({});
}

TEST_F(BaseEditorTest, TimeStampsUseTheLongTimeForm)
{
    // The expected stamp comes from LongTimeText, so the test follows whatever the locale's long
    // time form is.
    const QString time = LongTimeText(QTime(14, 7, 9));
    edit()->setPlainText("one TWO three");
    QTextCursor c(edit()->document());
    c.setPosition(4);
    c.setPosition(7, QTextCursor::KeepAnchor);
    edit()->setTextCursor(c);
    frame->InsertTimeStamp();
    EXPECT_EQ(edit()->toPlainText(), "one " + time + " three");
    // InsertTimeStamp replaces the selected "TWO" and leaves the caret just after the stamp.
    EXPECT_EQ(edit()->textCursor().position(), 4 + time.size());

    frame->AppendEntryTimeStamp();
    EXPECT_EQ(edit()->toPlainText(), "one " + time + " three\n\n" + time);
    // characterCount counts the document's final paragraph separator, so subtracting 1 gives the
    // position at the very end of the text.
    EXPECT_EQ(edit()->textCursor().position(), edit()->document()->characterCount() - 1);

    edit()->clear();
    frame->AppendEntryTimeStamp();
    // An empty editor gets a single newline before the stamp instead of a blank line.
    EXPECT_EQ(edit()->toPlainText(), "\n" + time);
}

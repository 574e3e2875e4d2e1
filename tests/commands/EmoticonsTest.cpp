/*
 * Checks the built-in emoticon pictures and how they travel through a document. Each picture is
 * looked up by index through EmoticonImage, EmoticonName and EmoticonResourceName. InsertEmoticon
 * embeds a picture as an image format whose name keys a resource image held by the document. The
 * local helpers Pictures and ResourceImage walk a document's fragments and fetch those resources
 * back, so inserted or reloaded pictures can be compared pixel for pixel with the originals. A
 * second test applies every formatting command to one document and checks that WriteRtf followed
 * by ReadRtf keeps the text, the formats and both pictures.
 */
#include "editors/commands/Emoticons.h"

#include "CommandsTestSupport.h"
#include "editors/commands/TextCommands.h"
#include "editors/rtf/RtfCodec.h"
#include "settings/SettingsData.h"

#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <gtest/gtest.h>

using namespace qlr;
using qlr::test::FormatAt;
using qlr::test::Select;

namespace {

// The images of the document's embedded pictures, in text order.
QList<QTextImageFormat> Pictures(const QTextDocument* doc)
{
    // Each fragment whose character format is an image format counts as one picture, so the list
    // follows block order and then fragment order inside each block.
    QList<QTextImageFormat> found;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                found.append(it.fragment().charFormat().toImageFormat());
    return found;
}

QImage ResourceImage(const QTextDocument* doc, const QTextImageFormat& f)
{
    // The format's name is the resource URL that the document stores the bitmap under.
    const QVariant v = doc->resource(QTextDocument::ImageResource, QUrl(f.name()));
    // Both sides of every comparison are converted to ARGB32, so pictures compare equal whatever
    // format the document or the generator stored them in.
    return v.value<QImage>().convertToFormat(QImage::Format_ARGB32);
}

TEST(Emoticons, TwentyTwoDistinctNamedPictures)
{
    QSet<QString> names;
    QSet<QByteArray> pixels;
    // The sets catch duplicates: two pictures with the same name, or byte-identical pixels, would
    // leave a set smaller than kEmoticonCount.
    for (int i = 0; i < kEmoticonCount; ++i) {
        const QImage image = EmoticonImage(i);
        ASSERT_FALSE(image.isNull()) << i;
        // The source bitmap is twice the displayed size in each direction; the inserted image
        // format asks for kEmoticonSize.
        EXPECT_EQ(image.size(), QSize(2 * kEmoticonSize, 2 * kEmoticonSize));
        names.insert(EmoticonName(i));
        // The raw bits are used as the key, so two images count as distinct only if at least one
        // byte of pixel data differs.
        pixels.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes())));
        // Drawn, not empty: at least a fifth of every picture is opaque.
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) > 0;
        // The count holds the pixels with non-zero alpha; a blank or nearly transparent picture
        // fails this check.
        EXPECT_GT(opaque, image.width() * image.height() / 5) << i;
    }
    EXPECT_EQ(names.size(), kEmoticonCount);
    EXPECT_FALSE(names.contains(QString()));
    EXPECT_EQ(pixels.size(), kEmoticonCount);
    // One past the last index yields a null image rather than a picture.
    EXPECT_TRUE(EmoticonImage(kEmoticonCount).isNull());
    // Writes a contact sheet only when the QLR_SHOTS environment variable is set; the check never
    // depends on it.
    if (qEnvironmentVariableIsSet("QLR_SHOTS")) {
        const int side = 4 * kEmoticonSize;
        // The sheet is 11 pictures wide and 2 rows tall, each cell four times kEmoticonSize, so
        // each index lands at column i % 11 and row i / 11.
        QImage sheet(side * 11, side * 2, QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        for (int i = 0; i < kEmoticonCount; ++i)
            p.drawImage(QRect((i % 11) * side, (i / 11) * side, side, side), EmoticonImage(i));
        p.end();
        sheet.save(QStringLiteral("/tmp/emoticons.png"));
    }
}

TEST(Emoticons, InsertedAtTheCaretAsAnEmbeddedPicture)
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("ab"));
    // Places the caret between "a" and "b" with nothing selected, so the picture goes in at
    // position 1.
    Select(edit, 1, 0);
    InsertEmoticon(&edit, 4);
    // The picture occupies a single object replacement character in the plain text.
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("a") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("b"));
    // The caret ends up just after the inserted picture, at position 2.
    EXPECT_EQ(edit.textCursor().position(), 2);
    const QList<QTextImageFormat> pics = Pictures(edit.document());
    ASSERT_EQ(pics.size(), 1);
    EXPECT_EQ(pics[0].name(), EmoticonResourceName(4));
    EXPECT_DOUBLE_EQ(pics[0].width(), kEmoticonSize);
    EXPECT_DOUBLE_EQ(pics[0].height(), kEmoticonSize);
    EXPECT_EQ(ResourceImage(edit.document(), pics[0]), EmoticonImage(4).convertToFormat(QImage::Format_ARGB32));
}

// A day formatted with every command keeps its formats through the RTF codec.
TEST(RtfRoundTrip, EveryFormatAndPictureSurvivesSaveAndLoad)
{
    QTextEdit edit;
    edit.setPlainText(
        QStringLiteral("bold italic under strike\nbullet one\ncentred\nright\nshifted\nfont red high\nface "));
    QTextDocument* doc = edit.document();
    // Turns a block number and an offset inside that block into a document position, so each
    // selection below can be written per line.
    const auto at = [&](int block, int offset) { return doc->findBlockByNumber(block).position() + offset; };

    Select(edit, at(0, 0), 4);
    ToggleStyle(&edit, StyleBold);
    Select(edit, at(0, 5), 6);
    ToggleStyle(&edit, StyleItalic);
    Select(edit, at(0, 12), 5);
    ToggleStyle(&edit, StyleUnderline);
    Select(edit, at(0, 18), 6);
    ToggleStyle(&edit, StyleStrikeOut);
    // A bare caret inside a block is enough for the paragraph commands; only that block is
    // changed.
    Select(edit, at(1, 2), 0);
    ToggleBullets(&edit);
    Select(edit, at(2, 1), 0);
    SetAlignment(&edit, Qt::AlignHCenter);
    Select(edit, at(3, 1), 0);
    SetAlignment(&edit, Qt::AlignRight);
    Select(edit, at(4, 1), 0);
    // The negative shift gives block 4 a first-line indent of -12 points, which is checked after
    // the round trip.
    ShiftFirstIndent(&edit, -kShiftPoints);
    FontSetting courier;
    courier.name = QStringLiteral("Courier New");
    courier.size = 14;
    Select(edit, at(5, 0), 4);
    ApplyFont(&edit, courier);
    Select(edit, at(5, 5), 3);
    SetTextColour(&edit, RgbValue(255, 0, 0));
    Select(edit, at(5, 9), 4);
    SetHighlight(&edit, RgbValue(255, 255, 0));
    // The caret sits after "face ". The two emoticons go in one after the other, so index 0 comes
    // before index 21 in text order.
    Select(edit, at(6, 5), 0);
    InsertEmoticon(&edit, 0);
    InsertEmoticon(&edit, 21);

    QTextDocument back;
    // The reloaded document is built only from the RTF bytes, so every check below shows what the
    // codec keeps.
    ASSERT_TRUE(rtf::ReadRtf(rtf::WriteRtf(doc), &back));
    if (qEnvironmentVariableIsSet("QLR_SHOTS")) {
        edit.resize(360, 200);
        edit.grab().save(QStringLiteral("/tmp/formatted-day.png"));
        QTextEdit reloaded;
        reloaded.setDocument(&back);
        reloaded.resize(360, 200);
        reloaded.grab().save(QStringLiteral("/tmp/formatted-day-reloaded.png"));
        // Gives the editor a document of its own, so the round-tripped document is no longer
        // attached to it when the editor goes away.
        reloaded.setDocument(new QTextDocument(&reloaded));
    }
    const auto pos = [&](int block, int offset) { return back.findBlockByNumber(block).position() + offset; };
    ASSERT_EQ(back.toPlainText(), doc->toPlainText());

    EXPECT_EQ(StyleOf(FormatAt(&back, pos(0, 1))), StyleBold);
    EXPECT_EQ(StyleOf(FormatAt(&back, pos(0, 6))), StyleItalic);
    EXPECT_EQ(StyleOf(FormatAt(&back, pos(0, 13))), StyleUnderline);
    EXPECT_EQ(StyleOf(FormatAt(&back, pos(0, 19))), StyleStrikeOut);
    // Offset 4 is the space between "bold" and "italic". It must carry no style, which shows the
    // bold run did not spread.
    EXPECT_EQ(StyleOf(FormatAt(&back, pos(0, 4))), 0);

    const QTextBlock bullet = back.findBlockByNumber(1);
    ASSERT_NE(bullet.textList(), nullptr);
    EXPECT_EQ(bullet.textList()->format().style(), QTextListFormat::ListDisc);
    // Only block 1 was bulleted, so the next block must not have joined the list.
    EXPECT_EQ(back.findBlockByNumber(2).textList(), nullptr);

    EXPECT_TRUE(back.findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(back.findBlockByNumber(3).blockFormat().alignment() & Qt::AlignRight);
    EXPECT_NEAR(back.findBlockByNumber(4).blockFormat().textIndent(), PointsToPx(-12), 0.1);

    const QTextCharFormat font = FormatAt(&back, pos(5, 1));
    EXPECT_EQ(font.font().family(), QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(font.fontPointSize(), 14);
    EXPECT_EQ(FormatAt(&back, pos(5, 6)).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatAt(&back, pos(5, 10)).background().color(), QColor(255, 255, 0));
    EXPECT_FALSE(FormatAt(&back, pos(5, 4)).hasProperty(QTextFormat::BackgroundBrush));

    const QList<QTextImageFormat> pics = Pictures(&back);
    ASSERT_EQ(pics.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // Sizes are compared within half a pixel, because the codec may round the picture size.
        EXPECT_NEAR(pics[i].width(), kEmoticonSize, 0.5);
        EXPECT_NEAR(pics[i].height(), kEmoticonSize, 0.5);
        EXPECT_EQ(ResourceImage(&back, pics[i]), EmoticonImage(i == 0 ? 0 : 21).convertToFormat(QImage::Format_ARGB32));
    }
}

}  // namespace

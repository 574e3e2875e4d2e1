// Crafted rich text, as an import, another program or a damaged file can leave it in the
// journal: pictures whose numbers do not add up, pictures that do not decode, display sizes
// and tables far beyond any real text.
#include "RtfTestSupport.h"

#include "editors/rtf/RtfCodec.h"
#include "editors/rtf/RtfPicture.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace qlr::rtf::test {
namespace {

QByteArray Crafted(const char* name)
{
    return ReadFile(QStringLiteral(QLR_SOURCE_DIR "/editors/rtf/fuzz/seeds/") + QLatin1String(name));
}

TEST(RtfHostile, PicturesThatDoNotDecodeArePlaceholdersThatKeepTheirGroup)
{
    const struct {
        const char* file;
        int pictures;
    } cases[] = {
        {"wbitmap-rows-past-data.rtf", 1},  // rows of a million 32-bit pixels over 40 bytes
        {"wbitmap-foreign-memory.rtf", 1},  // a stride of 4 bytes for rows of 12000
        {"png-truncated.rtf", 1},          {"png-huge-header.rtf", 1},
        {"dib-short-bits.rtf", 1},         {"metafile-short-dib.rtf", 2},
    };
    for (const auto& c : cases) {
        const QByteArray rtf = Crafted(c.file);
        ASSERT_FALSE(rtf.isEmpty()) << c.file;
        const auto doc = Read(rtf);
        ASSERT_EQ(PictureCount(*doc), c.pictures) << c.file;
        const QByteArray written = WriteRtf(doc.get());
        for (int i = 0; i < c.pictures; ++i) {
            const QByteArray kept = PictureFormat(*doc, i).property(KeptGroupProperty).toByteArray();
            EXPECT_TRUE(kept.startsWith("{\\pict") && rtf.contains(kept)) << c.file << " " << i;
            EXPECT_TRUE(written.contains(kept)) << c.file << " " << i;
            EXPECT_EQ(PictureImage(*doc, i), PlaceholderImage()) << c.file << " " << i;
        }
    }
}

TEST(RtfHostile, PicturesAreNeverShownLargerThanAPage)
{
    // 450 placeholders, each 300000 twips (about 5 metres) tall.
    const QByteArray rtf = Crafted("tall-placeholders.rtf");
    const auto doc = Read(rtf);
    ASSERT_EQ(PictureCount(*doc), 450);
    for (int i = 0; i < 450; ++i) {
        const QTextImageFormat f = PictureFormat(*doc, i);
        ASSERT_LE(f.height(), kMaxShownPx) << i;
        ASSERT_GE(f.width(), 1) << i;
    }
    // Laid out at an editor's width the document stays a few hundred pages tall at most.
    doc->setTextWidth(600);
    EXPECT_LT(doc->documentLayout()->documentSize().height(), 450 * (kMaxShownPx + 50));
    // What the text said is written back unchanged.
    EXPECT_EQ(WriteRtf(doc.get()).count("{\\pict\\emfblip\\picwgoal300\\pichgoal300000 0100}"), 450);

    // A picture that renders keeps its proportions when it is shrunk.
    const auto wide = Read(Rtf("{\\pict\\pngblip\\picwgoal600000\\pichgoal30000 " + Hex(Png(TestImage(4, 2))) + "}"));
    EXPECT_DOUBLE_EQ(PictureFormat(*wide, 0).width(), kMaxShownPx);
    EXPECT_DOUBLE_EQ(PictureFormat(*wide, 0).height(), kMaxShownPx / 20);
}

TEST(RtfHostile, ALongestTextOfHugeLinesStaysWithinWhatCanBeLaidOut)
{
    // 300000 characters: huge type with a line break after every character, then spacing
    // and line heights as large as the text can ask. Laid out as given, each would be far
    // beyond the eight million pixels Qt's layout can handle (where it never finishes).
    const QByteArray cases[] = {
        "{\\rtf1\\fs3276 x" + QByteArray("\\line").repeated(59990) + "}",
        "{\\rtf1\\sb31680\\sa31680\\sl-31680 x" + QByteArray("\\par").repeated(74990) + "}",
    };
    for (const QByteArray& rtf : cases) {
        const auto doc = Read(rtf);
        doc->setTextWidth(600);
        EXPECT_LT(doc->documentLayout()->documentSize().height(), 8'000'000) << rtf.left(40).constData();
    }
    // The font size is written back as the text gave it.
    const auto doc = Read(cases[0]);
    EXPECT_TRUE(WriteRtf(doc.get()).contains("\\fs3276")) << WriteRtf(doc.get()).left(300).constData();
}

TEST(RtfHostile, TablesLongerThanAnyTextUsesAreReadPast)
{
    const auto doc = Read(Crafted("long-tables.rtf"));
    EXPECT_EQ(doc->toPlainText(), "x");
}

}  // namespace
}  // namespace qlr::rtf::test

/*
 * Checks that TParagraphLines, once given a document with BeginDocument, reports for each block
 * the same line offsets and texts as the document's own layout, read through SearchLinesOf, or
 * declines and leaves its output empty. One test compares the two over hundreds of seeded random
 * paragraphs of mixed fonts and styles. Another uses QTextBoundaryFinder to confirm that the
 * characters BreaksAtSpacesOnly accepts really break only at spaces. The last lists paragraph
 * kinds that must be left to the layout. Describe turns line lists into text, so a mismatch prints
 * both sides in full.
 */
#include "search/engine/ParagraphLines.h"
#include "search/engine/SearchEngine.h"

#include <QRandomGenerator>
#include <QTextBoundaryFinder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

using namespace qlr;

namespace {

// The lines the document's own layout gives each block, by block number.
std::vector<std::vector<SearchLine>> LaidOutLines(QTextDocument& doc)
{
    // One slot per block, indexed by blockNumber, so a block with no lines keeps an empty list
    // instead of shifting the later ones.
    std::vector<std::vector<SearchLine>> byBlock(size_t(doc.blockCount()));
    const auto lines = SearchLinesOf(doc);
    size_t next = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // length() counts the block's trailing separator, so a line may start anywhere up to and
        // including it.
        const int end = b.position() + b.length();
        // Takes the run of lines whose offsets fall inside this block. The index only moves
        // forward, so this expects SearchLinesOf to return lines in ascending offset order.
        while (next < lines.size() && lines[next].offset < end && lines[next].offset >= b.position())
            byBlock[size_t(b.blockNumber())].push_back(lines[next++]);
    }
    return byBlock;
}

// Prints each line as offset:[text], so a failed EXPECT_EQ shows where two line lists part, with
// leading and trailing spaces visible inside the brackets.
QString Describe(const std::vector<SearchLine>& lines)
{
    QStringList parts;
    for (const SearchLine& l : lines)
        parts << QStringLiteral("%1:[%2]").arg(l.offset).arg(l.text);
    return parts.join(QLatin1Char('\n'));
}

// Paragraphs of words in many fonts, sizes and styles, with the punctuation,
// digits, accents, hyphens, quotes and runs of spaces of real writing, many
// of them ending lines within a pixel or two of the edge.
void WriteVariedParagraphs(QTextDocument& doc, int paragraphs, quint32 seed)
{
    const QStringList words = {
        "the", "a", "rain", "walked", "Tuesday,", "morning.", "Yes!", "why?", "well-known", "and/or",
        "\"quoted\"", "(aside)", "[note]", "1999", "12:30", "3.5", "50%", "$20", "caf\u00e9", "na\u00efve",
        "\u00c9cole", "Stra\u00dfe", "\u00e6ther", "WAVE", "AVAST", "Type", "To", "Vo", "office", "fluffy",
        "it's", "o'clock", "--", "x", "mm", "Wy", "Ly", "@home", "#7", "e-mail", "\u00bfQu\u00e9?", "\u00abbien\u00bb",
        "3.14159265", "Yes!No", "state-of-the-art", "(really)", "end.\"", "a,b;c:d"};
    const QStringList families = {"Arial", "Times New Roman", "Courier New", "DejaVu Sans", "Liberation Serif"};
    const QList<int> sizes = {8, 9, 10, 11, 12, 14, 18, 24};
    // The seeded generator makes every run write the same paragraphs, so a failure reported with
    // its seed can be repeated.
    QRandomGenerator rng(seed);
    QTextCursor c(&doc);
    for (int p = 0; p < paragraphs; ++p) {
        if (p > 0)
            c.insertBlock();
        QTextCharFormat base;
        base.setFontFamilies({families[rng.bounded(int(families.size()))]});
        base.setFontPointSize(sizes[rng.bounded(int(sizes.size()))]);
        // Every seventh paragraph, the first included, may run to 200 words and the others to 40,
        // so both short paragraphs and ones of many lines appear.
        const int count = 1 + rng.bounded(p % 7 == 0 ? 200 : 40);
        for (int w = 0; w < count; ++w) {
            QTextCharFormat f = base;
            // Each of these formats is drawn independently: about one word in 8 is bold, 10
            // italic, 12 resized and 15 red, so a word can carry several.
            if (rng.bounded(8) == 0)
                f.setFontWeight(QFont::Bold);
            if (rng.bounded(10) == 0)
                f.setFontItalic(true);
            if (rng.bounded(12) == 0)
                f.setFontPointSize(sizes[rng.bounded(int(sizes.size()))]);
            if (rng.bounded(15) == 0)
                f.setForeground(Qt::red);
            QString word = words[rng.bounded(int(words.size()))];
            // Now and then a format changes inside a word.
            if (word.size() > 3 && rng.bounded(10) == 0) {
                QTextCharFormat g = f;
                g.setFontWeight(f.fontWeight() == QFont::Bold ? QFont::Normal : QFont::Bold);
                c.insertText(word.left(2), f);
                c.insertText(word.mid(2), g);
            } else {
                c.insertText(word, f);
            }
            // Every word but the last gets a space, and the last gets a trailing one time in five.
            // One space in nine is doubled, and one in six takes the word's format instead of the
            // base, so spaces differ in width.
            if (w + 1 < count || rng.bounded(5) == 0)
                c.insertText(QString(rng.bounded(9) == 0 ? 2 : 1, QLatin1Char(' ')), rng.bounded(6) == 0 ? f : base);
        }
    }
}

TEST(ParagraphLines, MeasuredLinesAreTheLayoutsLines)
{
    for (quint32 seed : {1u, 2u, 3u}) {
        QTextDocument doc;
        WriteVariedParagraphs(doc, 300, seed);
        // A fresh measurer per document; BeginDocument must come before Lines is asked about any
        // of its blocks.
        TParagraphLines measure;
        measure.BeginDocument(doc);
        std::vector<std::pair<int, std::vector<SearchLine>>> measured;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            std::vector<SearchLine> lines;
            if (measure.Lines(b, lines))
                measured.emplace_back(b.blockNumber(), std::move(lines));
            else
                EXPECT_TRUE(lines.empty());
        }
        const auto laidOut = LaidOutLines(doc);
        size_t manyLines = 0;
        for (const auto& [block, lines] : measured) {
            // Counts paragraphs of three or more lines, so the comparison is shown to cover
            // wrapping and not only one- or two-line paragraphs.
            manyLines += lines.size() > 2;
            EXPECT_EQ(Describe(lines), Describe(laidOut[size_t(block)]))
                << "seed " << seed << " block " << block;
        }
        // Nearly every paragraph is plain enough to be measured: the
        // comparison above is no empty one.
        EXPECT_GT(measure.answered(), 250) << "seed " << seed;
        EXPECT_GT(manyLines, 20u);
    }
}

// Text of these characters and spaces is taken to break at its spaces only:
// Qt's own line breaking finds no break between any two of them, whatever
// stands beside them; and it does break beside the ones left out.
TEST(ParagraphLines, QtBreaksTheSpacesOnlyCharactersAtSpacesOnly)
{
    // Collects every character from 0x21 to 0xFF that BreaksAtSpacesOnly accepts; more than 100
    // must qualify.
    QString set;
    for (char16_t c = 0x21; c <= 0xFF; ++c)
        if (BreaksAtSpacesOnly(c))
            set += QChar(c);
    ASSERT_GT(set.size(), 100);
    // Letters all break alike; each mark is tried by itself.
    QString sample = QStringLiteral("aZ\u00e9\u00df\u00aa\u00ff");
    // Contexts placed before and after each tested pair: nothing, a space, a letter, and for each
    // mark the mark alone, beside a letter or beside a space, because Qt's line breaking looks at
    // the neighbours.
    QStringList before = {"", " ", "a", "a "};
    QStringList after = {"", " ", "a"};
    for (QChar c : set)
        if (!c.isLetter()) {
            sample += c;
            before << QString(c) << QStringLiteral("a") + c << c + QStringLiteral(" ");
            after << QString(c) << c + QStringLiteral("a");
        }
    int breaks = 0;
    for (QChar a : sample)
        for (QChar b : sample)
            for (const QString& p : before)
                for (const QString& q : after) {
                    // The pair a,b sits at indexes p.size() and p.size() + 1. With p = "a " that
                    // is 2 and 3, so setPosition(3) tests exactly between them.
                    const QString text = p + a + b + q;
                    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
                    finder.setPosition(p.size() + 1);
                    // Only the first five breaks are reported, to keep the output short, but
                    // breaks counts them all.
                    if (finder.isAtBoundary() && ++breaks <= 5)
                        ADD_FAILURE() << "a break inside [" << text.toStdString() << "]";
                }
    EXPECT_EQ(breaks, 0);
    // The same over whole paragraphs of them, where the line breaking keeps
    // a state from word to word.
    QRandomGenerator rng(5);
    // Stops at the first paragraph with a break, since the count is already nonzero and the check
    // below fails anyway.
    for (int p = 0; p < 3000 && breaks == 0; ++p) {
        QString text;
        for (int k = 0, length = 1 + rng.bounded(60); k < length; ++k)
            text += rng.bounded(5) == 0 ? QChar(QLatin1Char(' ')) : sample[rng.bounded(int(sample.size()))];
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
        for (qsizetype i = 1; i < text.size(); ++i) {
            finder.setPosition(i);
            // Only positions with a non-space on each side count; breaks beside spaces are the
            // expected ones.
            if (text[i - 1] != QLatin1Char(' ') && text[i] != QLatin1Char(' ') && finder.isAtBoundary() &&
                ++breaks <= 5)
                ADD_FAILURE() << "a break inside [" << text.toStdString() << "] at " << i;
        }
    }
    EXPECT_EQ(breaks, 0);
    // The reverse check: strings using characters outside the set must break somewhere before
    // their end.
    for (const QString& text : {QStringLiteral("3.5"), QStringLiteral("Yes!No"), QStringLiteral("why?not"),
                                QStringLiteral("well-known"), QStringLiteral("and/or")}) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
        // toNextBoundary from the start gives the first break after position 0, so a value below
        // text.size() means a break inside the string.
        const qsizetype first = finder.toNextBoundary();
        EXPECT_LT(first, text.size()) << text.toStdString();
    }
}

// What it cannot follow is left to the layout, and what it answers for a
// paragraph of another kind matches the layout too.
TEST(ParagraphLines, LeavesToTheLayoutWhatItCannotFollow)
{
    // Six copies of one sentence, shared by most cases so that each differs from the plain
    // paragraph only in the feature it adds.
    const QString plain = QStringLiteral("An ordinary line of words that wraps. ").repeated(6);
    struct Case {
        const char* name;
        std::function<void(QTextCursor&)> write;
        bool answered;
    };
    // answered says whether Lines must measure the block itself. Only the plain and empty
    // paragraphs are answered; each other case adds one feature that must be left to the layout.
    const std::vector<Case> cases = {
        {"plain", [&](QTextCursor& c) { c.insertText(plain); }, true},
        {"empty", [](QTextCursor&) {}, true},
        {"tab", [&](QTextCursor& c) { c.insertText(plain + "\tmore"); }, false},
        {"soft break", [&](QTextCursor& c) { c.insertText(plain + QChar(QChar::LineSeparator) + "more"); }, false},
        {"no-break space", [&](QTextCursor& c) { c.insertText("one\u00a0two " + plain); }, false},
        {"soft hyphen", [&](QTextCursor& c) { c.insertText("hyph\u00adenated " + plain); }, false},
        {"Greek", [&](QTextCursor& c) { c.insertText(plain + "\u03b1\u03b2\u03b3"); }, false},
        {"picture", [&](QTextCursor& c) { c.insertText(plain + QChar(QChar::ObjectReplacementCharacter)); }, false},
        {"word wider than a line", [&](QTextCursor& c) { c.insertText("x" + QString("Volcano").repeated(30)); },
         false},
        {"list",
         [&](QTextCursor& c) {
             c.insertText(plain);
             c.createList(QTextListFormat::ListDisc);
         },
         false},
        {"indent",
         [&](QTextCursor& c) {
             QTextBlockFormat f;
             f.setLeftMargin(20);
             c.setBlockFormat(f);
             c.insertText(plain);
         },
         false},
        {"first-line indent",
         [&](QTextCursor& c) {
             QTextBlockFormat f;
             f.setTextIndent(-10);
             c.setBlockFormat(f);
             c.insertText(plain);
         },
         false},
        {"superscript",
         [&](QTextCursor& c) {
             QTextCharFormat f;
             f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
             c.insertText(plain, f);
         },
         false},
        {"letter spacing",
         [&](QTextCursor& c) {
             QTextCharFormat f;
             f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
             f.setFontLetterSpacing(1.5);
             c.insertText(plain, f);
         },
         false},
        {"capitals",
         [&](QTextCursor& c) {
             QTextCharFormat f;
             f.setFontCapitalization(QFont::AllUppercase);
             c.insertText(plain, f);
         },
         false},
    };
    // Each case gets its own document, so block 0 is the paragraph written and is the only one
    // measured.
    for (const Case& k : cases) {
        QTextDocument doc;
        QTextCursor c(&doc);
        k.write(c);
        TParagraphLines measure;
        measure.BeginDocument(doc);
        std::vector<SearchLine> lines;
        EXPECT_EQ(measure.Lines(doc.begin(), lines), k.answered) << k.name;
        if (k.answered)
            EXPECT_EQ(Describe(lines), Describe(LaidOutLines(doc)[0])) << k.name;
        else
            EXPECT_TRUE(lines.empty()) << k.name;
    }
}

}  // namespace

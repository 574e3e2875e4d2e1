/*
 * Splits a paragraph at whitespace into chunks and drops chunks that look like addresses or paths.
 * In the other chunks, each run of letters left becomes a span of start and length within the
 * paragraph.
 */
#include "spell/core/SpellWords.h"

namespace qlr {

namespace {

bool isApostrophe(QChar c)
{
    // U+2019 is the typographic apostrophe.
    return c == u'\'' || c == QChar(0x2019);
}

bool isWordLetter(QChar c)
{
    // Marks count as letters so that combining accents stay inside the word.
    return c.isLetter() || c.isMark();
}

// A whitespace-delimited chunk that reads as an address or a path.
bool isAddressLike(QStringView chunk)
{
    // Any slash counts, so a chunk such as and/or is skipped whole.
    return chunk.contains(u"://") || chunk.contains(u'@') || chunk.startsWith(u"www.", Qt::CaseInsensitive)
           || chunk.contains(u'/') || chunk.contains(u'\\');
}

}  // namespace

std::vector<WordSpan> SpellWords(QStringView text)
{
    std::vector<WordSpan> words;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        int chunkEnd = i;
        while (chunkEnd < n && !text[chunkEnd].isSpace())
            ++chunkEnd;
        const QStringView chunk = text.mid(i, chunkEnd - i);
        if (!isAddressLike(chunk)) {
            int j = i;
            while (j < chunkEnd) {
                if (!isWordLetter(text[j])) {
                    ++j;
                    continue;
                }
                int end = j;
                // An apostrophe joins the word only when a letter follows it within the chunk:
                // don't stays one word, and dogs' gives dogs.
                while (end < chunkEnd
                       && (isWordLetter(text[end])
                           || (isApostrophe(text[end]) && end + 1 < chunkEnd && isWordLetter(text[end + 1]))))
                    ++end;
                // abc123 drops abc; in x_y both x and y are dropped, since the underscore touches
                // each.
                const bool joinedToDigit = (j > i && (text[j - 1].isDigit() || text[j - 1] == u'_'))
                                           || (end < chunkEnd && (text[end].isDigit() || text[end] == u'_'));
                if (!joinedToDigit)
                    words.push_back({j, end - j});
                j = end;
            }
        }
        i = chunkEnd;
    }
    return words;
}

}  // namespace qlr

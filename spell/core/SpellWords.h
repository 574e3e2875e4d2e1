#pragma once
// Which parts of a paragraph are words to check.
#include <QStringView>

#include <vector>

namespace qlr {

struct WordSpan {
    int start = 0;
    int length = 0;
    bool operator==(const WordSpan&) const = default;
};

// The words of one paragraph: runs of letters, with apostrophes inside a word
// (don't, it’s) kept. Left out: anything joined to a digit or an underscore,
// web and mail addresses and paths, which no dictionary holds.
std::vector<WordSpan> SpellWords(QStringView text);

}  // namespace qlr

#pragma once
// How names (documents, categories) are ordered and matched: letter case is
// ignored for every script, not only A to Z, by folding case as
// QString::toCaseFolded does. The journal's queries use the same rules
// through the collation and LIKE its connection registers.
#include <QString>
#include <QStringView>

#include <optional>

namespace qlr {

// Negative, zero or positive as `a` sorts before, with or after `b`. Names
// compare first by their folded letters without accents (so "Été" sorts
// among the E's), then by their folded letters, then exactly: zero only for
// identical names, so names that differ only in case stay apart, side by side.
int CompareNames(QStringView a, QStringView b);

// Whether `text` matches a LIKE pattern: "%" stands for any run of
// characters, "_" for one character, and `escape` before either (or before
// itself) stands for that character alone. Letter case is folded; accents
// count. A pattern that ends in an unfinished escape matches nothing.
bool NameLikeMatches(QStringView pattern, QStringView text, std::optional<char32_t> escape = std::nullopt);

}  // namespace qlr

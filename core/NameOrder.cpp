/*
 * Orders and matches names with case folded for every script. Comparison goes from base letters
 * without accents, to folded letters, to the exact text. LIKE matching first turns the pattern
 * into tokens, then runs them over the folded text with one point to back up to.
 */
#include "core/NameOrder.h"

#include <QChar>
#include <QList>

#include <vector>

namespace qlr {

namespace {

QString folded(QStringView s)
{
    return s.toString().toCaseFolded();
}

// The folded name with its accents and other combining marks taken off.
QString baseLetters(const QString& foldedName)
{
    // NFD splits "é" into "e" and a combining accent, so dropping marks leaves "e".
    const QString decomposed = foldedName.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size();) {
        // A surrogate pair is read as one code point, so a mark outside the basic plane is found
        // and dropped whole.
        const bool pair =
            decomposed.at(i).isHighSurrogate() && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate();
        const char32_t c =
            pair ? QChar::surrogateToUcs4(decomposed.at(i), decomposed.at(i + 1)) : decomposed.at(i).unicode();
        const qsizetype width = pair ? 2 : 1;
        if (!QChar::isMark(c))
            out.append(decomposed.mid(i, width));
        i += width;
    }
    return out;
}

int sign(int r)
{
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

struct Token {
    enum Kind { Literal, AnyRun, AnyOne } kind;
    char32_t c = 0;
};

// Literal runs are folded as whole strings, as the text is.
void appendFolded(std::vector<Token>& tokens, QString& run)
{
    for (const char32_t c : run.toCaseFolded().toUcs4())
        tokens.push_back({Token::Literal, c});
    run.clear();
}

}  // namespace

int CompareNames(QStringView a, QStringView b)
{
    const QString fa = folded(a);
    const QString fb = folded(b);
    // Each stage only breaks ties of the one before: "Été" and "ete" tie on base letters, then
    // differ once folded.
    if (const int r = baseLetters(fa).compare(baseLetters(fb)))
        return sign(r);
    if (const int r = fa.compare(fb))
        return sign(r);
    return sign(a.compare(b));
}

bool NameLikeMatches(QStringView pattern, QStringView text, std::optional<char32_t> escape)
{
    std::vector<Token> tokens;
    QString run;
    const QList<uint> raw = pattern.toUcs4();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char32_t c = raw[i];
        // The escape is tested before "%" and "_", so escape then "%" adds a literal "%" to the
        // run.
        if (escape && c == *escape) {
            if (++i == raw.size())
                return false;
            const char32_t literal = raw[i];
            run.append(QString::fromUcs4(&literal, 1));
        } else if (c == U'%' || c == U'_') {
            appendFolded(tokens, run);
            tokens.push_back({c == U'%' ? Token::AnyRun : Token::AnyOne, 0});
        } else {
            run.append(QString::fromUcs4(&c, 1));
        }
    }
    appendFolded(tokens, run);

    const QList<uint> s = folded(text).toUcs4();
    // Greedy with one point to return to: the last "%" seen and how much of
    // the text it has taken so far.
    size_t p = 0;
    qsizetype t = 0;
    std::optional<size_t> star;
    qsizetype starText = 0;
    // For "a%c" against "abc": "a" matches; "%" is noted at text position 1; "c" fails on "b", so
    // "%" takes "b" and "c" then matches at position 2.
    while (t < s.size()) {
        if (p < tokens.size()
            && (tokens[p].kind == Token::AnyOne || (tokens[p].kind == Token::Literal && tokens[p].c == s[t]))) {
            ++p;
            ++t;
        } else if (p < tokens.size() && tokens[p].kind == Token::AnyRun) {
            star = p++;
            starText = t;
        } else if (star) {
            // The last "%" takes one more character, and the pattern resumes right after it.
            p = *star + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // A trailing "%" also matches an empty remainder.
    while (p < tokens.size() && tokens[p].kind == Token::AnyRun)
        ++p;
    return p == tokens.size();
}

}  // namespace qlr

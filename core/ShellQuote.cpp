#include "core/ShellQuote.h"

#include <algorithm>

namespace qlr {
namespace {

// Characters no shell gives a meaning to, anywhere in a word.
bool isPlain(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '/' || u == '.'
           || u == '_' || u == '-' || u == '+' || u == ',' || u == ':' || u == '@';
}

}  // namespace

QString ShellQuote(const QString& word)
{
    if (!word.isEmpty() && std::all_of(word.begin(), word.end(), isPlain))
        return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

}  // namespace qlr

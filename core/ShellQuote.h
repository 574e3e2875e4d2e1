#pragma once
#include <QString>

namespace qlr {

// One word for a POSIX shell, taken literally whatever it holds (blanks,
// quotes, "$", "`", "*", line breaks): a word of plain characters as it is,
// anything else in single quotes with each single quote written as '\''.
QString ShellQuote(const QString& word);

}  // namespace qlr

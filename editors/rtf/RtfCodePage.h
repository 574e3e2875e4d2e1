#pragma once

#include <QString>

#include <cstddef>

namespace qlr::rtf {

// Windows code pages as RTF uses them: \ansicpg, and the code page behind a font's \fcharset.
namespace codepage {

// The code page of an \fcharset value, or 0 when the charset means "the document's".
int FromCharset(int charset);
// Code pages whose characters take one or two bytes (Japanese, Chinese, Korean).
bool IsDoubleByte(int cp);
// The characters of the 256 bytes of a single-byte code page (Windows-1252 for the others).
const char16_t* SingleByteTable(int cp);
// Appends the characters of single-byte text in code page cp to out.
void AppendSingleByte(QString& out, const char* bytes, size_t n, int cp);
// Appends the characters of text in any supported code page (double-byte ones included);
// bytes that do not decode become U+FFFD.
void Append(QString& out, const char* bytes, size_t n, int cp);
// The Windows-1252 byte of a character, or 0 when it has none (ASCII included: callers test it first).
unsigned char ToWindows1252(char16_t c);

}  // namespace codepage
}  // namespace qlr::rtf

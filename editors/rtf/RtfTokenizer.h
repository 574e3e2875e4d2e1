#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qlr::rtf {

// Splits RTF bytes into tokens. It never fails: every byte sequence gives some tokens and
// then End. Control words longer than kMaxWordLength letters come out as Invalid.
class RtfTokenizer {
public:
    enum class Type { End, GroupStart, GroupEnd, ControlWord, ControlSymbol, HexByte, Text, Binary, Invalid };

    struct Token {
        Type type = Type::End;
        std::string_view text;  // word name, text run, binary bytes
        int32_t param = 0;
        bool hasParam = false;
        unsigned char byte = 0;  // the symbol of ControlSymbol, the value of HexByte
        size_t offset = 0;       // where the token starts in the input
    };

    static constexpr size_t kMaxWordLength = 32;

    RtfTokenizer(const char* data, size_t size) : data_(data), size_(size) {}

    Token next();
    // After a \binN word: the next N bytes (fewer at the end of the input) as one Binary token.
    Token binary(int64_t n);

    size_t position() const { return pos_; }
    bool atEnd() const { return pos_ >= size_; }

private:
    const char* data_;
    size_t size_;
    size_t pos_ = 0;
};

inline bool IsRtfLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool IsRtfDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace qlr::rtf

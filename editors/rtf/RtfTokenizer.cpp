/*
 * Splits an RTF buffer into tokens one call at a time: group braces, plain-text runs, control
 * words with an optional signed parameter, control symbols, \'hh bytes and raw binary spans.
 * next() skips bare line ends, then decides the token from the byte at pos_. Text tokens are views
 * into the input, so the buffer must outlive them. binary() consumes a caller-given byte count
 * instead of scanning.
 */
#include "editors/rtf/RtfTokenizer.h"

#include <algorithm>
#include <array>
#include <climits>

namespace qlr::rtf {

namespace {

// Bytes that end a run of plain text.
constexpr auto kTextStop = [] {
    std::array<bool, 256> stop{};
    // Line ends stop a run so that next() can drop them at its start; a run never contains them.
    stop['\\'] = stop['{'] = stop['}'] = stop['\r'] = stop['\n'] = true;
    return stop;
}();

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

RtfTokenizer::Token RtfTokenizer::next()
{
    Token t;
    // Line ends carry no meaning in RTF.
    while (pos_ < size_ && (data_[pos_] == '\r' || data_[pos_] == '\n'))
        ++pos_;
    t.offset = pos_;
    if (pos_ >= size_)
        return t;
    const char c = data_[pos_];
    if (c == '{') {
        ++pos_;
        t.type = Type::GroupStart;
        return t;
    }
    if (c == '}') {
        ++pos_;
        t.type = Type::GroupEnd;
        return t;
    }
    if (c != '\\') {
        // Starts one past pos_ because the first byte is already known not to be a stop byte.
        size_t end = pos_ + 1;
        while (end < size_ && !kTextStop[static_cast<unsigned char>(data_[end])])
            ++end;
        t.type = Type::Text;
        t.text = std::string_view(data_ + pos_, end - pos_);
        pos_ = end;
        return t;
    }
    // Backslash.
    ++pos_;
    if (pos_ >= size_) {
        t.type = Type::Invalid;
        return t;
    }
    const char d = data_[pos_];
    if (IsRtfLetter(d)) {
        const size_t start = pos_;
        while (pos_ < size_ && IsRtfLetter(data_[pos_]))
            ++pos_;
        const size_t len = pos_ - start;
        // An overlong name is still consumed along with its parameter and space, so the stream
        // stays in step even though the token is marked Invalid.
        t.type = len > kMaxWordLength ? Type::Invalid : Type::ControlWord;
        t.text = std::string_view(data_ + start, len);
        bool negative = false;
        // A '-' counts only before a digit, so "\li-x" gives a word with no parameter and leaves
        // "-x" as text.
        if (pos_ + 1 < size_ && data_[pos_] == '-' && IsRtfDigit(data_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        if (pos_ < size_ && IsRtfDigit(data_[pos_])) {
            int64_t value = 0;
            while (pos_ < size_ && IsRtfDigit(data_[pos_])) {
                // Absurd parameters saturate instead of overflowing.
                if (value < INT32_MAX)
                    value = std::min<int64_t>(value * 10 + (data_[pos_] - '0'), int64_t(INT32_MAX));
                ++pos_;
            }
            t.hasParam = true;
            t.param = int32_t(negative ? -value : value);
        }
        // Only one space ends the word; a second space is text.
        if (pos_ < size_ && data_[pos_] == ' ')
            ++pos_;
        return t;
    }
    if (d == '\'') {
        ++pos_;
        // For "\'4}", hi is 4 and lo is -1: the '4' is consumed, the '}' is kept.
        const int hi = pos_ < size_ ? HexValue(data_[pos_]) : -1;
        const int lo = pos_ + 1 < size_ ? HexValue(data_[pos_ + 1]) : -1;
        if (hi < 0 || lo < 0) {
            // A broken \'h: its one hex digit goes with it.
            if (hi >= 0)
                ++pos_;
            t.type = Type::Invalid;
            return t;
        }
        pos_ += 2;
        t.type = Type::HexByte;
        t.byte = static_cast<unsigned char>(hi * 16 + lo);
        return t;
    }
    if (d == '\r' || d == '\n') {
        // A backslash before a line end means a paragraph mark.
        ++pos_;
        t.type = Type::ControlWord;
        t.text = "par";
        return t;
    }
    ++pos_;
    t.type = Type::ControlSymbol;
    t.byte = static_cast<unsigned char>(d);
    return t;
}

RtfTokenizer::Token RtfTokenizer::binary(int64_t n)
{
    Token t;
    t.type = Type::Binary;
    t.offset = pos_;
    // Clamped to the bytes left; zero or negative n gives an empty span.
    const size_t count = n <= 0 ? 0 : std::min<size_t>(size_t(n), size_ - pos_);
    t.text = std::string_view(data_ + pos_, count);
    pos_ += count;
    return t;
}

}  // namespace qlr::rtf

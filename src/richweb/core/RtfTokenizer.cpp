/*
 * Turns RTF bytes into tokens, one per call. Next skips line ends, returns brace tokens, and
 * gathers plain text up to the next brace, backslash or line end. Anything starting with a
 * backslash goes to ReadControl, which reads one of three things: a control symbol, a "\'hh" byte,
 * or a control word with its optional parameter and its single delimiting space. For "\bin" it
 * also takes the raw bytes that follow. The only state is pos_, which moves forward on every
 * token, and every token's views point into input_.
 */
#include "richweb/core/RtfTokenizer.h"

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

TRtfToken TRtfTokenizer::Next()
{
    TRtfToken token;
    while (pos_ < input_.size()) {
        const char c = input_[pos_];
        if (c == '\r' || c == '\n') {
            ++pos_;
            continue;
        }
        if (c == '{') {
            ++pos_;
            token.kind = TRtfTokenKind::GroupOpen;
            return token;
        }
        if (c == '}') {
            ++pos_;
            token.kind = TRtfTokenKind::GroupClose;
            return token;
        }
        if (c == '\\')
            return ReadControl();
        const size_t start = pos_;
        while (pos_ < input_.size()) {
            const char t = input_[pos_];
            if (t == '{' || t == '}' || t == '\\' || t == '\r' || t == '\n')
                break;
            ++pos_;
        }
        token.kind = TRtfTokenKind::Text;
        token.data = input_.substr(start, pos_ - start);
        return token;
    }
    return token;
}

TRtfToken TRtfTokenizer::ReadControl()
{
    TRtfToken token;
    // The backslash is now consumed, so a lone one at the end gives End, and so does every later
    // call.
    ++pos_;  // the backslash
    if (pos_ >= input_.size())
        return token;  // a lone backslash at the very end
    const char c = input_[pos_];
    if (!IsLetter(c)) {
        ++pos_;
        // A "\'" with two hex digits is one byte, e.g. "\'e9" gives 14 * 16 + 9 = 233. With a bad
        // digit, as in "\'4g", only the quote is used and "4g" comes back as the next Text token.
        if (c == '\'') {
            const int hi = pos_ < input_.size() ? HexValue(input_[pos_]) : -1;
            const int lo = pos_ + 1 < input_.size() ? HexValue(input_[pos_ + 1]) : -1;
            if (hi >= 0 && lo >= 0) {
                pos_ += 2;
                token.kind = TRtfTokenKind::HexByte;
                token.byte = static_cast<uint8_t>(hi * 16 + lo);
                return token;
            }
            // A damaged "\'": the byte is lost, the text after it is kept.
        }
        token.kind = TRtfTokenKind::ControlSymbol;
        token.symbol = c;
        return token;
    }
    const size_t start = pos_;
    while (pos_ < input_.size() && IsLetter(input_[pos_]))
        ++pos_;
    token.kind = TRtfTokenKind::ControlWord;
    token.word = input_.substr(start, pos_ - start);
    bool negative = false;
    // A minus counts only when a digit follows it, so in "\li-x" the "-x" is left for the next
    // Text token.
    if (pos_ + 1 < input_.size() && input_[pos_] == '-' && IsDigit(input_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    if (pos_ < input_.size() && IsDigit(input_[pos_])) {
        int64_t value = 0;
        while (pos_ < input_.size() && IsDigit(input_[pos_])) {
            // Digits past 2^40 are still consumed but not added, so value stays below 2^44 and
            // cannot overflow int64 before the clamp. For example, "\fs99999999999" ends up as
            // 2147483647.
            if (value < INT64_C(1) << 40)  // more digits only make it absurd
                value = value * 10 + (input_[pos_] - '0');
            ++pos_;
        }
        if (negative)
            value = -value;
        if (value > INT32_MAX)
            value = INT32_MAX;
        if (value < INT32_MIN)
            value = INT32_MIN;
        token.hasParam = true;
        token.param = static_cast<int32_t>(value);
    }
    if (pos_ < input_.size() && input_[pos_] == ' ')
        ++pos_;  // the delimiter belongs to the control word
    // For "\binN" the next N bytes are data even if they hold braces or backslashes. N is clipped
    // to what is left, and a missing or non-positive N gives empty data: "\bin3 abcdef" yields
    // "abc", and "def" follows as Text.
    if (token.word == "bin") {
        const size_t wanted = token.hasParam && token.param > 0 ? static_cast<size_t>(token.param) : 0;
        const size_t length = wanted < input_.size() - pos_ ? wanted : input_.size() - pos_;
        token.kind = TRtfTokenKind::Binary;
        token.data = input_.substr(pos_, length);
        pos_ += length;
    }
    return token;
}

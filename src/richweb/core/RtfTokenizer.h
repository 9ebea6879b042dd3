// Splits RTF bytes into tokens: group braces, control words with their
// optional numeric parameter, control symbols, "\'hh" bytes, "\binN" data
// and runs of plain text. Line ends in the text are dropped, as the format
// asks. The tokenizer never fails: malformed input becomes the nearest
// sensible token and the end of the input is always reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class TRtfTokenKind : uint8_t {
    End,           // no more input
    GroupOpen,     // "{"
    GroupClose,    // "}"
    ControlWord,   // word (letters) + optional parameter
    ControlSymbol, // "\" + one non-letter; symbol holds it
    HexByte,       // "\'hh"; byte holds the value
    Binary,        // "\binN" followed by its N raw bytes (clipped to the input)
    Text,          // plain bytes without braces, backslashes or line ends
};

struct TRtfToken {
    TRtfTokenKind kind = TRtfTokenKind::End;
    std::string_view word;     // ControlWord: its letters
    bool hasParam = false;     // ControlWord: a parameter followed
    int32_t param = 0;         // clamped to the int32 range
    char symbol = 0;           // ControlSymbol
    uint8_t byte = 0;          // HexByte
    std::string_view data;     // Text, Binary
};

class TRtfTokenizer {
public:
    // `input` must outlive the tokenizer and the tokens it hands out.
    explicit TRtfTokenizer(std::string_view input) : input_(input) {}

    // The next token; End once the input is used up (and on every call after).
    TRtfToken Next();

    // Bytes consumed so far.
    size_t Offset() const { return pos_; }

private:
    TRtfToken ReadControl();

    std::string_view input_;
    size_t pos_ = 0;
};

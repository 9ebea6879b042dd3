// File names as Linux gives them: bytes, most often UTF-8, but any byte
// other than '/' and NUL may appear. The program carries a name as UTF-16
// text (a QString in the window), so it needs a form of that text which
// keeps every byte:
//
//   - every valid UTF-8 sequence (shortest form, no surrogate, at most
//     U+10FFFF: the rule of VuxUtf8.h) becomes its character;
//   - every other byte B (always 80..FF) becomes the lone low surrogate
//     U+DC00 + B, so U+DC80..U+DCFF.
//
// Valid UTF-8 can never hold a surrogate, so the map is one to one and a
// valid UTF-8 name reads exactly as any UTF-8 decoder reads it. The bytes
// come back only through FileNameFromUtf16, right before a name is handed
// to the system; the text shown to the user is FileNameForDisplay's.
#pragma once

#include <string>
#include <string_view>

// The first and last unit standing for a byte that is not UTF-8.
constexpr char16_t kNameByteEscapeFirst = 0xDC80;
constexpr char16_t kNameByteEscapeLast = 0xDCFF;

// The UTF-16 form of the name bytes `bytes`, every byte kept (see above).
std::u16string FileNameToUtf16(std::string_view bytes);

// The name bytes of a UTF-16 form: U+DC80..U+DCFF give back their byte,
// every other character its UTF-8 bytes. A lone surrogate that no byte
// makes (U+D800..U+DC7F, U+DD00..U+DFFF, a high one without its low
// half) can come only from elsewhere and is written as U+FFFD.
std::string FileNameFromUtf16(std::u16string_view name);

// True when `name` holds a unit that stands for a byte that is not UTF-8.
bool FileNameHasByteEscapes(std::u16string_view name);

// The UTF-16 form as a user reads it: each byte that is not UTF-8 shown as
// U+FFFD, everything else unchanged.
std::u16string FileNameForDisplay(std::u16string_view name);

/*
 * Converts file names between their bytes and a UTF-16 form that keeps every byte. Decoding walks
 * the bytes, copying ASCII directly, decoding valid UTF-8 sequences and turning each other byte
 * into one escape unit; encoding reverses this unit by unit.
 */
#include "text/core/VuxFileNames.h"

#include <cstdint>

#include "text/core/VuxUtf8.h"

namespace {

bool IsByteEscape(char16_t u) { return u >= kNameByteEscapeFirst && u <= kNameByteEscapeLast; }

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }

// Unit i stands for a byte: an escape that is not the low half of a pair
// (U+10080, for one, is D800 DC80).
bool IsByteEscapeAt(std::u16string_view name, size_t i)
{
    return IsByteEscape(name[i]) && (i == 0 || !IsHighSurrogate(name[i - 1]));
}

}  // namespace

std::u16string FileNameToUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    for (size_t i = 0; i < size;) {
        if (p[i] < 0x80) {  // the common case, ASCII, without the decoder
            out += char16_t(p[i++]);
            continue;
        }
        char32_t c = 0;
        // The sequence length is checked first; a byte that starts no valid sequence gives n 0.
        const int n = Utf8SequenceLength(p + i, size - i) > 0 ? Utf8DecodeChar(p + i, size - i, c) : 0;
        if (n == 0) {
            // For example, a lone byte E9 becomes U+DCE9, since only bytes 80..FF reach here.
            out += char16_t(0xDC00 + p[i]);
            ++i;
            continue;
        }
        char16_t units[2];
        out.append(units, size_t(Utf16Units(c, units)));
        i += size_t(n);
    }
    return out;
}

std::string FileNameFromUtf16(std::u16string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t u = name[i];
        if (IsByteEscape(u)) {
            // U+DCE9 gives back byte E9. A unit following a high surrogate never gets here,
            // because the pair branch below has already taken it.
            out += char(u - 0xDC00);
        } else if (IsHighSurrogate(u) && i + 1 < name.size() && name[i + 1] >= 0xDC00 &&
                   name[i + 1] <= 0xDFFF) {
            // For example, D800 DC80 gives 0x10000 + (0 << 10) + 0x80, which is U+10080.
            AppendUtf8(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(name[i + 1]) - 0xDC00), out);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(0xFFFD, out);
        } else {
            AppendUtf8(u, out);
        }
    }
    return out;
}

bool FileNameHasByteEscapes(std::u16string_view name)
{
    for (size_t i = 0; i < name.size(); ++i)
        if (IsByteEscapeAt(name, i))
            return true;
    return false;
}

std::u16string FileNameForDisplay(std::u16string_view name)
{
    std::u16string out(name);
    // Each unit is replaced in place, so the length stays the same.
    for (size_t i = 0; i < out.size(); ++i)
        if (IsByteEscapeAt(name, i))
            out[i] = 0xFFFD;
    return out;
}

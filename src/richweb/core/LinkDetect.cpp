/*
 * Scans UTF-16 text for links that start a word with one of the prefixes in kPrefixes, in any
 * ASCII case. FindLinks checks only positions whose character can begin a prefix and asks PrefixAt
 * for the prefix length. It then extends the link up to the first character EndsLink accepts and
 * trims closing punctuation. Scanning resumes after each link, so spans never overlap.
 */
#include "richweb/core/LinkDetect.h"

namespace {

constexpr std::u16string_view kPrefixes[] = {u"http://", u"https://", u"ftp://", u"www.", u"mailto:", u"file:"};

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

bool IsWordChar(char16_t c)
{
    // Letters at U+00C0 and above count too, except × and ÷ and the general and CJK punctuation
    // blocks, so "éwww.x" yields no link.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7 && !(c >= 0x2000 && c <= 0x206F) && !(c >= 0x3000 && c <= 0x303F));
}

bool EndsLink(char16_t c)
{
    if (c <= 0x20 || c == 0x7F || c == 0xA0 || c == 0x2028 || c == 0x2029 || c == 0xFFFC)
        return true;
    switch (c) {
    case u'<': case u'>': case u'"': case u'{': case u'}': case u'|': case u'^': case u'`':
        return true;
    default:
        return false;
    }
}

// The length of the prefix at `at`, or 0.
size_t PrefixAt(std::u16string_view text, size_t at)
{
    for (std::u16string_view prefix : kPrefixes) {
        if (text.size() - at < prefix.size())
            continue;
        bool match = true;
        for (size_t i = 0; i < prefix.size() && match; ++i)
            match = Lower(text[at + i]) == prefix[i];
        if (match)
            return prefix.size();
    }
    return 0;
}

}  // namespace

std::vector<TLinkSpan> FindLinks(std::u16string_view text)
{
    std::vector<TLinkSpan> links;
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = Lower(text[i]);
        if ((c != u'h' && c != u'f' && c != u'w' && c != u'm') || (i > 0 && IsWordChar(text[i - 1]))) {
            ++i;
            continue;
        }
        const size_t prefix = PrefixAt(text, i);
        if (prefix == 0) {
            ++i;
            continue;
        }
        size_t end = i + prefix;
        while (end < text.size() && !EndsLink(text[end]))
            ++end;
        // Closing punctuation belongs to the sentence, a ")" only when the
        // link opened no "(" of its own.
        for (;;) {
            if (end <= i + prefix)
                break;
            const char16_t last = text[end - 1];
            if (last == u'.' || last == u',' || last == u';' || last == u':' || last == u'!' || last == u'?' ||
                last == u'\'') {
                --end;
                continue;
            }
            if (last == u')') {
                int depth = 0;
                for (size_t k = i; k < end; ++k)
                    depth += text[k] == u'(' ? 1 : text[k] == u')' ? -1 : 0;
                if (depth < 0) {
                    --end;
                    continue;
                }
            }
            break;
        }
        if (end > i + prefix) {
            links.push_back({i, end - i});
            i = end;
        } else {
            i += prefix;
        }
    }
    return links;
}

// Finds web links in plain text the way the rich text view marks them:
// words beginning with "http://", "https://", "ftp://", "www.", "mailto:"
// or "file:" (any case) that start a word. A link ends before a blank, a
// control character or one of < > " { } | ^ ` ; closing punctuation at its
// end (. , ; : ! ? ' and an unmatched ")") is not part of it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

struct TLinkSpan {
    size_t start = 0;
    size_t length = 0;
    bool operator==(const TLinkSpan&) const = default;
};

// Every link in `text`, in order, never overlapping. A prefix alone
// ("http://" with nothing after it) is no link.
std::vector<TLinkSpan> FindLinks(std::u16string_view text);

// Link detection over plain text: where links start and where they end.
#include <gtest/gtest.h>

#include "richweb/core/LinkDetect.h"

namespace {

// Turns each span from FindLinks back into the text it covers, start plus length in UTF-16 units,
// so the cases compare readable links rather than offsets.
std::vector<std::u16string> Links(std::u16string_view text)
{
    std::vector<std::u16string> out;
    for (const TLinkSpan& s : FindLinks(text))
        out.emplace_back(text.substr(s.start, s.length));
    return out;
}

TEST(LinkDetect, FindsEachKindAndTrimsPunctuation)
{
    struct Case {
        std::u16string text;
        std::vector<std::u16string> links;
    };
    const Case cases[] = {
        {u"go to http://a.example/x?y=1.", {u"http://a.example/x?y=1"}},
        {u"HTTPS://A.EXAMPLE, then ftp://f.example/file.txt;", {u"HTTPS://A.EXAMPLE", u"ftp://f.example/file.txt"}},
        {u"(see www.example.org) or mailto:me@example.org!", {u"www.example.org", u"mailto:me@example.org"}},
        {u"wiki http://e.org/Foo_(bar) end", {u"http://e.org/Foo_(bar)"}},
        {u"file:///tmp/a.txt\tnext", {u"file:///tmp/a.txt"}},
        {u"<http://x.org>\"http://y.org\"", {u"http://x.org", u"http://y.org"}},
        {u"ссылка:http://пример.рф/путь", {u"http://пример.рф/путь"}},
        {u"nowww.example.org xhttp://a http:// www.", {}},
        {u"", {}},
    };
    for (const Case& c : cases) {
        // The trace narrows each UTF-16 unit to a char, so the Cyrillic case prints garbled on
        // failure but still marks which case failed.
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(Links(c.text), c.links);
    }
}

}  // namespace

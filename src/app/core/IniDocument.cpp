/*
 * Keeps an INI file as its list of lines, each with its text, its own line ending and a kind, so
 * that writing a value touches only the lines it must and Text() gives every other byte back as
 * read. Parse sorts lines into sections, keys, damaged and plain lines; reads find a section, then
 * a key inside it, by case-insensitive name; WriteString edits a key in place or inserts lines
 * with the document's line ending. Load bounds the file size before parsing.
 */
#include "app/core/IniDocument.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t npos = std::string::npos;

std::string_view Trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// ASCII-only case folding: "Window" matches "window", but letters outside A-Z must match exactly.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Takes everything after the first '=', trims it and strips one pair of matching quotes, so `name
// = "  a b "` gives "  a b ". Key lines always contain '=', so the find never misses on them.
std::string_view ValueOf(std::string_view lineText)
{
    std::string_view v = Trim(lineText.substr(lineText.find('=') + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

std::optional<int32_t> ParseInteger(std::string_view s)
{
    s = Trim(s);
    if (s.empty())
        return std::nullopt;
    bool negative = false;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // More than eight hex digits cannot fit in 32 bits and is refused.
    if (s.empty() || (base == 16 && s.size() > 8))
        return std::nullopt;
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    if (base == 16) {
        // A hexadecimal value is a bit pattern: $FFFFFFFF is -1.
        auto pattern = static_cast<uint32_t>(magnitude);
        if (negative)
            pattern = 0u - pattern;
        return static_cast<int32_t>(pattern);
    }
    const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    // Decimal must fit int32: "2147483648" is refused, "-2147483648" accepted.
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

// The value as written after "key=", so that ValueOf gives it back whole.
std::string Encoded(std::string_view value)
{
    // Quotes a value that ValueOf would otherwise change: ends of space or tab, matching outer
    // quotes, or a final CR. So `"x"` is written as `""x""`, which reads back as `"x"`.
    if (value.empty())
        return {};
    const bool padded = value.front() == ' ' || value.front() == '\t' || value.back() == ' ' ||
                        value.back() == '\t';
    const bool quoted = value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
    // A CR at the end would read as part of a CR LF line ending.
    if (padded || quoted || value.back() == '\r')
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view text)
{
    IniDocument doc;
    // The byte-order mark is remembered so Text() writes it back.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        doc.bom_ = true;
        text.remove_prefix(3);
    }
    bool firstLine = true;
    bool inSection = false;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        text.remove_prefix(nl == npos ? text.size() : nl + 1);
        const bool crlf = nl != npos && !raw.empty() && raw.back() == '\r';
        if (crlf)
            raw.remove_suffix(1);
        // eol_ follows the first line's ending; a file whose only line has no ending leaves eol_
        // as it was.
        if (firstLine && nl != npos)
            doc.eol_ = crlf ? "\r\n" : "\n";
        firstLine = false;

        Line line;
        line.text = std::string(raw);
        // A last line without a newline keeps an empty eol, so Text() adds none.
        line.eol = nl == npos ? "" : crlf ? "\r\n" : "\n";
        // Over-long lines and lines holding NUL are kept verbatim as Damaged, never matched as
        // sections or keys.
        if (raw.size() > kMaxLineLength || raw.find('\0') != std::string_view::npos) {
            line.kind = Kind::Damaged;
            doc.lines_.push_back(std::move(line));
            continue;
        }
        std::string_view t = Trim(raw);
        if (!t.empty() && t[0] == '[') {
            // A '[' without ']' still opens a section named by the rest of the line.
            size_t close = t.find(']');
            line.kind = Kind::Section;
            line.name = std::string(Trim(t.substr(1, close == npos ? npos : close - 1)));
            inSection = true;
        } else if (inSection && !t.empty() && t[0] != ';' && t.find('=') != npos) {
            line.kind = Kind::Key;
            line.name = std::string(Trim(t.substr(0, t.find('='))));
        }
        doc.lines_.push_back(std::move(line));
    }
    return doc;
}

IniDocument IniDocument::Load(const std::string& path, bool* readable)
{
    if (readable)
        *readable = true;
    // O_NONBLOCK keeps opening a FIFO from hanging; the fstat check then rejects anything that is
    // not a regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Only a missing file counts as readable, giving an empty document to write into; other
        // open errors, non-regular or oversized files, and read errors report unreadable.
        if (readable)
            *readable = errno == ENOENT;
        return {};
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kMaxFileSize) {
        ::close(fd);
        if (readable)
            *readable = false;
        return {};
    }
    std::string data;
    char buf[64 * 1024];
    bool ok = true;
    for (;;) {
        // One byte past the bound tells a file that grew over it.
        ssize_t n = ::read(fd, buf, std::min(sizeof buf, kMaxFileSize + 1 - data.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        data.append(buf, static_cast<size_t>(n));
        if (data.size() > kMaxFileSize) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    if (!ok) {
        if (readable)
            *readable = false;
        return {};
    }
    return Parse(data);
}

// Returns the first matching header, so a later section with the same name is never read or
// written.
size_t IniDocument::FindSection(std::string_view section) const
{
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && SameName(lines_[i].name, section))
            return i;
    return npos;
}

size_t IniDocument::FindKey(size_t header, std::string_view key) const
{
    // Searches only until the next header, so a key is looked up in one section alone.
    for (size_t i = header + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i)
        if (lines_[i].kind == Kind::Key && SameName(lines_[i].name, key))
            return i;
    return npos;
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const
{
    size_t header = FindSection(section);
    if (header == npos)
        return std::nullopt;
    size_t k = FindKey(header, key);
    if (k == npos)
        return std::nullopt;
    return std::string(ValueOf(lines_[k].text));
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key, const std::string& def) const
{
    auto v = Value(section, key);
    return v ? *v : def;
}

int32_t IniDocument::ReadInteger(std::string_view section, std::string_view key, int32_t def) const
{
    auto v = Value(section, key);
    if (!v)
        return def;
    return ParseInteger(*v).value_or(def);
}

bool IniDocument::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    // Any non-zero integer is true; text that is not a number, such as "true", gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniDocument::InsertLine(size_t at, Line line)
{
    // The line before it may be a last line without an ending.
    if (at > 0 && lines_[at - 1].eol.empty())
        lines_[at - 1].eol = eol_;
    // The inserted line always takes the document ending eol_, even when neighbouring lines use
    // another one.
    line.eol = eol_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

bool IniDocument::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // A newline would split the value across lines, so the value is refused and nothing is
    // written.
    if (value.find('\n') != std::string_view::npos)
        return false;
    const std::string text = std::string(key) + "=" + Encoded(value);

    size_t header = FindSection(section);
    if (header == npos) {
        // A new section is set off by one blank line unless the last line is already blank.
        if (!lines_.empty() && !Trim(lines_.back().text).empty())
            InsertLine(lines_.size(), {});
        InsertLine(lines_.size(), {"[" + std::string(section) + "]", Kind::Section, std::string(section), {}});
        InsertLine(lines_.size(), {text, Kind::Key, std::string(key), {}});
        return true;
    }
    size_t k = FindKey(header, key);
    if (k != npos) {
        // Rebuilt from the stored name, so the key keeps its spelling and case but loses any
        // padding around it.
        lines_[k].text = lines_[k].name + "=" + Encoded(value);
        return true;
    }
    // A new key goes after the section's last key, ahead of trailing blank or comment lines, or
    // right after the header when there are no keys.
    size_t insertAt = header + 1;
    for (size_t i = header + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i)
        if (lines_[i].kind == Kind::Key)
            insertAt = i + 1;
    InsertLine(insertAt, {text, Kind::Key, std::string(key), {}});
    return true;
}

void IniDocument::WriteInteger(std::string_view section, std::string_view key, int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

void IniDocument::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

std::string IniDocument::Text() const
{
    // With no writes, a parsed document gives its input back byte for byte, damaged lines
    // included.
    std::string out;
    if (bom_)
        out = "\xEF\xBB\xBF";
    for (const Line& line : lines_) {
        out += line.text;
        out += line.eol;
    }
    return out;
}

/*
 * Loads a file of translations. The file is read whole and split into lines, its first line is
 * checked against the signature, and its header values are read before the sections are parsed.
 * Each "[name]" section becomes a TResForm whose Paths and Values hold, for each entry line, the
 * key up to any "{" and the decoded value. The "[RESOURCESTRINGS]" section goes to LoadResStrings,
 * which gives its ID-keyed entries to the TResStringer. Problems go to the report callback: a bad
 * signature, code page, entry line or deleted section fails the load, while marked lines and bad
 * IDs are only reported.
 */
#include "i18n/core/LanguageFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <memory>
#include <optional>

#include "i18n/core/StringUtils.h"

namespace {

// UTF-8 byte order mark, accepted in front of the signature on the first line.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Only ASCII letters are folded; every other byte must match exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// Empty lines count as comments, so callers can read line[0] once this is false.
bool IsComment(std::string_view line) { return line.empty() || line[0] == ';'; }

std::u16string Quoted(std::u16string_view s) { return u"\"" + std::u16string(s) + u"\""; }

// Decimal integer with an optional sign, nothing else; nullopt outside the
// 32-bit range.
std::optional<int32_t> ParseInt32(std::string_view s)
{
    // One leading '+' is removed before the from_chars call; a second one is refused, so "+5"
    // gives 5 and "++5" gives nullopt.
    if (!s.empty() && s[0] == '+')
        s.remove_prefix(1);
    if (s.empty() || s[0] == '+')
        return std::nullopt;
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be consumed, so "12a" fails; a number out of range also gives nullopt.
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

std::optional<int32_t> ParseInt32(std::u16string_view s)
{
    std::string narrow;
    // Any unit above 0x7F refuses the number; ASCII units are copied one byte each.
    for (char16_t c : s) {
        if (c > 0x7F)
            return std::nullopt;
        narrow.push_back(static_cast<char>(c));
    }
    return ParseInt32(std::string_view(narrow));
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The value of the first line "name=value" whose name equals `name`
// ignoring letter case (line 1, the signature, is not a header line).
std::optional<std::string_view> HeaderValue(const std::vector<std::string_view>& lines, std::string_view name)
{
    // Every line after the first is scanned, section lines included, and the first match wins.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto eq = lines[i].find('=');
        // The name is the text before the first '=', compared without trimming, so "Codepage ="
        // does not match "Codepage".
        if (eq != std::string_view::npos && EqualsNoCase(lines[i].substr(0, eq), name))
            return lines[i].substr(eq + 1);
    }
    return std::nullopt;
}

// substr clamps its length, so a string shorter than the prefix compares unequal.
bool StartsWith(std::u16string_view s, std::u16string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// What a marked line ("(x)", "(!)", any other "(") of a section means.
enum TLineMark : uint8_t { lmNone, lmObsolete, lmUntranslated, lmSkipped };

// "(x)" and "(!)" are tested before the bare "(", which would match both.
TLineMark MarkOf(std::u16string_view line)
{
    if (StartsWith(line, u"(x)"))
        return lmObsolete;
    if (StartsWith(line, u"(!)"))
        return lmUntranslated;
    if (StartsWith(line, u"("))
        return lmSkipped;
    return lmNone;
}

// Called only for obsolete and untranslated marks; obsolete lines get the caller's advice.
std::u16string MarkReport(TLineMark mark, std::u16string_view line, std::u16string_view obsoleteAdvice)
{
    if (mark == lmObsolete)
        return u"Obsolete line in language file:\r\n" + Quoted(line) + u"\r\n" + std::u16string(obsoleteAdvice);
    return u"Untranslated line in language file:\r\n" + Quoted(line) + u"\r\nYou have to translate it!";
}

// Reads a whole regular file of at most kMaxLanguageFileSize bytes; the
// error text is the system's reason or says what the file is instead. The
// open does not wait (a FIFO has no writer to wait for) and a device is
// never read, so a file= naming either cannot stop the start.
bool ReadWholeFile(const std::string& name, std::string& bytes, std::string& error)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Closes the descriptor on every return path.
    const std::unique_ptr<int, void (*)(int*)> closer(new int(fd), [](int* p) {
        ::close(*p);
        delete p;
    });
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
        return false;
    }
    // Tested on the open descriptor, so the type checked is the file that is read.
    if (!S_ISREG(st.st_mode)) {
        error = "Not a regular file";
        return false;
    }
    // Built once so both size failures report the same text; the limit is shown in whole MiB,
    // rounded down.
    const std::string tooLarge =
        "Larger than " + std::to_string(kMaxLanguageFileSize / (1024 * 1024)) + " MB";
    if (static_cast<uint64_t>(st.st_size) > kMaxLanguageFileSize) {
        error = tooLarge;
        return false;
    }
    char buf[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (got == 0)
            return true;
        bytes.append(buf, static_cast<std::size_t>(got));
        if (bytes.size() > kMaxLanguageFileSize) {  // grew while read
            error = tooLarge;
            return false;
        }
    }
}

}  // namespace

struct TLanguageTranslations::THeader {
    // Codepage is replaced by the default in LoadText before use; Divider is used only when
    // Humanize is on.
    int Codepage = 0;
    bool Humanized = false;
    std::u16string Divider = u"\\";
};

// CR, LF and CRLF each end one line, so "a\r\n\nb" gives "a", "", "b", and a final terminator adds
// no empty line. The views point into text, which must outlive them.
std::vector<std::string_view> SplitLanguageLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(text.substr(start, i - start));
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// resStrings_ is a reference, so the TResStringer must outlive this object.
TLanguageTranslations::TLanguageTranslations(int defaultCodepage, TResStringer& resStrings)
    : defaultCodepage_(defaultCodepage), resStrings_(resStrings)
{
}

void TLanguageTranslations::Report(const std::u16string& message) const
{
    // Without a report callback, messages are dropped.
    if (report_)
        report_(message);
}

const TResForm* TLanguageTranslations::FindForm(std::u16string_view className) const
{
    // Exact, case-sensitive match, so the first of two same-named sections wins.
    for (const auto& f : forms_)
        if (f.Name == className)
            return &f;
    return nullptr;
}

bool TLanguageTranslations::LoadFile(const std::string& fileName)
{
    std::string name = fileName;
    // ".lng" is appended unless it is already there in any case: "de" becomes "de.lng", while
    // "de.LNG" stays as it is.
    if (name.size() < 4 || !EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".lng"))
        name += ".lng";
    std::string bytes;
    std::string error;
    if (!ReadWholeFile(name, bytes, error)) {
        // A failed read also drops the forms of any earlier load.
        forms_.clear();
        hadResStrings_ = false;
        Report(u"Error while loading language file " + Quoted(Utf8ToWide(name)) + u"\r\n" + Utf8ToWide(error));
        return false;
    }
    return LoadText(bytes, name);
}

bool TLanguageTranslations::LoadText(std::string_view bytes, const std::string& fileName)
{
    // A load that fails part-way keeps the sections read before the failing line.
    forms_.clear();
    hadResStrings_ = false;
    const std::u16string path = Quoted(Utf8ToWide(fileName));

    const std::vector<std::string_view> lines = SplitLanguageLines(bytes);
    // The first line must be the signature, optionally behind the BOM; an empty file fails here.
    if (lines.empty() ||
        (lines[0] != kLanguageFileSignature &&
         !(lines[0].substr(0, kBom.size()) == kBom && lines[0].substr(kBom.size()) == kLanguageFileSignature))) {
        Report(u"Bad signature in language file " + path);
        return false;
    }

    THeader h;
    h.Codepage = defaultCodepage_;
    // A Codepage value must be a plain decimal with optional blanks around it; without one the
    // constructor's default is used.
    if (const auto cp = HeaderValue(lines, "Codepage")) {
        const auto n = ParseInt32(TrimBlanks(*cp));
        if (!n) {
            Report(u"Bad codepage in language file " + path);
            return false;
        }
        h.Codepage = *n;
    }

    try {
        if (!IsCodepageConvertible(h.Codepage))
            throw ELanguageValueError("Code page " + std::to_string(h.Codepage) + " is not supported");
        const auto humanize = HeaderValue(lines, "Humanize");
        // Only the exact value "1" turns humanizing on; "1 " or "true" do not.
        h.Humanized = humanize && *humanize == "1";
        if (h.Humanized)
            if (const auto divider = HeaderValue(lines, "HumanizeDivider"))
                h.Divider = ToWideCP(*divider, h.Codepage);

        // SIZE_MAX means no section is open, either before the first one or after RESOURCESTRINGS.
        std::size_t form = SIZE_MAX;  // index into forms_ of the open section
        std::size_t i = 1;
        while (i < lines.size()) {
            const std::string_view line = lines[i];
            if (IsComment(line)) {
                ++i;
                continue;
            }
            if (line[0] == '[') {
                if (EqualsNoCase(line, "[RESOURCESTRINGS]")) {
                    // LoadResStrings returns the index of the line that ended its section, and the
                    // loop resumes there.
                    i = LoadResStrings(lines, i + 1, h);
                    form = SIZE_MAX;
                    continue;
                }
                if (line.substr(1, 3) == "(x)") {
                    Report(u"Deleted component in language file:\r\n" + Quoted(ToWideCP(line, h.Codepage)) +
                           u"\r\nYou have to remove it!");
                    return false;
                }
                // The first and last characters are dropped whatever they are: "[Form1]" gives
                // "Form1", "[Form1" gives "Form", and "[" gives an empty name.
                const std::string_view name = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string_view();
                forms_.push_back(TResForm{ToWideCP(name, h.Codepage), {}, {}});
                form = forms_.size() - 1;
                ++i;
                continue;
            }
            ++i;
            if (form == SIZE_MAX)
                continue;  // before the first section: neither header nor entry
            std::u16string rest = ToWideCP(line, h.Codepage);
            // Marks are tested after conversion from the file's code page.
            if (const TLineMark mark = MarkOf(rest); mark != lmNone) {
                if (mark != lmSkipped)
                    Report(MarkReport(mark, rest, u"You have to remove it!"));
                continue;
            }
            const std::u16string whole = rest;
            std::u16string key = SplitLeft(rest, u"=");
            // The path is the key up to any '{', so "Caption{1}" gives "Caption".
            std::u16string path = key.substr(0, key.find(u'{'));
            // An empty path, as with a key starting with '{', fails the whole load.
            if (path.empty()) {
                Report(u"Bad line in language file: " + Quoted(whole));
                return false;
            }
            // Section values use "\r" as the line break; resource strings use "\r\n".
            std::u16string value = DecodeValue(rest, h.Humanized, h.Divider, u"\r");
            // Paths and Values grow together, so index i of one belongs to index i of the other.
            forms_[form].Paths.push_back(std::move(path));
            forms_[form].Values.push_back(std::move(value));
        }
        return true;
    } catch (const ELanguageValueError& e) {
        Report(u"Error while loading language file " + path + u"\r\n" + Utf8ToWide(e.what()));
        return false;
    }
}

std::size_t TLanguageTranslations::LoadResStrings(const std::vector<std::string_view>& lines, std::size_t first,
                                                  const THeader& h)
{
    // Set even when the section holds no entries.
    hadResStrings_ = true;
    // Whatever happens below, the entries read so far become the
    // translations, so a section cut short by a bad value still counts.
    struct TCommit {
        TResStringer& target;
        std::vector<TResStringEntry> entries;
        // Assign runs even for an empty section, which then assigns an empty list.
        ~TCommit() { target.Assign(std::move(entries)); }
    } commit{resStrings_, {}};

    std::size_t i = first;
    // Empty lines do not end the section; only a line starting with '[' does.
    for (; i < lines.size() && (lines[i].empty() || lines[i][0] != '['); ++i) {
        if (IsComment(lines[i]))
            continue;
        std::u16string rest = ToWideCP(lines[i], h.Codepage);
        if (const TLineMark mark = MarkOf(rest); mark != lmNone) {
            if (mark != lmSkipped)
                Report(MarkReport(mark, rest, u"You have to delete it!"));
            continue;
        }
        // The ID is the text in front of the '_', so "123_Name=Text" would give 123.
        const std::u16string idText = SplitLeft(rest, u"_");
        const auto id = ParseInt32(idText);
        if (!id) {
            // Such a line must never match, so it is not kept at all.
            Report(u"Bad resource ID in language file: " + Quoted(idText));
            continue;
        }
        // The name part up to '=' is discarded; only the ID and the value are kept.
        SplitLeft(rest, u"=");
        commit.entries.push_back({*id, DecodeValue(rest, h.Humanized, h.Divider, u"\r\n")});
    }
    // The index of the '[' line that ended the section, or the line count at the end of the file.
    return i;
}

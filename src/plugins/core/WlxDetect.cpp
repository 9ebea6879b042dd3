/*
 * Decides, without loading a plugin, whether a detect string takes a file, and builds the values
 * handed to plugins: the show-flags word, the default-parameters record and the display name.
 * Detection upper-cases ASCII and tests for substrings, so only ASCII letters compare without
 * case. The path helpers split at the last '/' and then the last '.', so "a.b/c" has no extension
 * and "x.tar.gz" gives "gz".
 */
#include "plugins/core/WlxDetect.h"

#include <algorithm>
#include <cstring>

#include "text/core/VuxSProc.h"

// Plugins read this record by layout, so a change in field sizes fails the build here instead of
// at run time.
static_assert(sizeof(PwListDefaultParams) == 272, "plugins expect the 272-byte record");
static_assert(sizeof(PwListMargins) == 16, "plugins expect four 32-bit margins");

namespace {

// Only a..z change; bytes of multibyte UTF-8 letters stay as they are, so non-ASCII letters still
// compare by case.
std::string UpperAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

// The extension after the last dot of the last path component, empty when
// the component has no dot.
std::string_view ExtensionOf(std::string_view fileName)
{
    const size_t slash = fileName.find_last_of('/');
    const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const size_t dot = base.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view() : base.substr(dot + 1);
}

}  // namespace

std::string NormaliseDetectString(std::string detectString)
{
    ReplaceAllOf(detectString, " = ", "=");
    return detectString;
}

bool WlxDetectMatches(std::string_view fileName, std::string_view detectString, bool force)
{
    const std::string detect = UpperAscii(detectString);
    // This test comes before the EXT= test, so with force "FORCE" anywhere, even inside another
    // word, takes any file: EXT="TXT" | FORCE with force takes "a.pdf".
    if (force && detect.find("FORCE") != std::string::npos)
        return true;
    if (detect.find("EXT=") == std::string::npos)
        return true;
    // Example: "docs/Read.me.Txt" gives extension "Txt" and the term EXT="TXT", found in an
    // upper-cased ext="txt" | ext="log", so it matches.
    const std::string term = "EXT=\"" + UpperAscii(ExtensionOf(fileName)) + "\"";
    return detect.find(term) != std::string::npos;
}

uint32_t WlxShowFlags(bool fit, bool fitLargerOnly, bool center, bool wrap, bool ansi, bool force)
{
    uint32_t flags = 0;
    if (wrap)
        flags |= PW_LIST_SHOW_WRAP;
    if (fit)
        flags |= PW_LIST_SHOW_FIT;
    flags |= ansi ? PW_LIST_SHOW_ANSI : PW_LIST_SHOW_OTHER_ENCODING;
    if (force)
        flags |= PW_LIST_SHOW_FORCE;
    if (fit && fitLargerOnly)
        flags |= PW_LIST_SHOW_FIT_LARGER_ONLY;
    if (center)
        flags |= PW_LIST_SHOW_CENTER;
    return flags;
}

PwListDefaultParams MakeDefaultParams(std::string_view iniPath)
{
    PwListDefaultParams params;
    // Zeroing the whole record clears padding and unused bytes too, not only the named fields.
    std::memset(&params, 0, sizeof params);
    params.size = int32_t(sizeof params);
    params.versionMinor = PW_LIST_VERSION_MINOR;
    params.versionMajor = PW_LIST_VERSION_MAJOR;
    // Copying at most size-1 bytes keeps the last byte zero from the memset as terminator: a
    // 300-byte path keeps its first 259 bytes.
    const size_t n = std::min(iniPath.size(), sizeof params.iniPath - 1);
    std::memcpy(params.iniPath, iniPath.data(), n);
    return params;
}

std::string WlxPluginName(std::string_view pluginPath)
{
    const size_t slash = pluginPath.find_last_of('/');
    std::string_view base = slash == std::string_view::npos ? pluginPath : pluginPath.substr(slash + 1);
    const size_t dot = base.find_last_of('.');
    if (dot != std::string_view::npos)
        base = base.substr(0, dot);
    return std::string(base);
}

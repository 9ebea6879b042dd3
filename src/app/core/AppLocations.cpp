/*
 * Works out the program, settings and user data folders from the executable's folder, the XDG
 * environment variables and the user database. XdgBaseFolder resolves one XDG folder,
 * ProgramFolder locates the program folder relative to the binary, and FindAppLocations combines
 * them, keeping settings in the program folder for a portable copy. Environment reads go through
 * an EnvLookup, so the caller decides where values come from.
 */
#include "app/core/AppLocations.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string WithoutSlash(std::string path)
{
    // Trailing slashes go but a lone "/" stays: "/home/u//" gives "/home/u" and "///" gives "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Drops "." components and folds "name/.." pairs, so the program folder
// reads as a plain path in conf.ini and in messages. Symbolic links are not
// resolved: "x/.." is folded by text, as a user reading the path expects.
std::string Normalized(const std::string& path)
{
    std::string out;
    std::size_t i = 0;
    while (i < path.size()) {
        const std::size_t j = path.find('/', i);
        const std::string part = path.substr(i, j == std::string::npos ? std::string::npos : j - i);
        i = j == std::string::npos ? path.size() : j + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (out.empty())
                continue;  // the root's parent is the root
            const std::size_t cut = out.rfind('/');
            if (cut != std::string::npos && out.substr(cut + 1) != "..") {
                out.erase(cut);
                continue;
            }
        }
        out += '/';
        out += part;
    }
    // "/opt/pw/bin/../lib/./peekwell" gives "/opt/pw/lib/peekwell", and "/.." gives "/".
    return out.empty() ? std::string("/") : out;
}

}  // namespace

EnvLookup ProcessEnvironment()
{
    return [](const char* name) -> const char* { return std::getenv(name); };
}

std::string XdgBaseFolder(const char* variable, const char* fallback, const EnvLookup& env)
{
    const char* value = env(variable);
    // A relative value is ignored and the fallback under home is used instead.
    if (value && value[0] == '/')
        return WithoutSlash(value);
    std::string home;
    const char* h = env("HOME");
    if (h && h[0] == '/') {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
        home = pw->pw_dir;
    }
    if (home.empty())
        return {};
    home = WithoutSlash(home);
    // A home of "/" yields "/.config" rather than "//.config".
    if (home != "/")
        home += '/';
    return home + fallback;
}

std::string ProgramFolder(const std::string& executableDir, const std::string& fromBin)
{
    const std::string exeDir = WithSlash(executableDir);
    if (fromBin.empty() || fromBin == ".")
        return exeDir;
    const std::string candidate = exeDir + fromBin;
    if (!IsDirectory(candidate))
        return exeDir;
    // Only an absolute path is folded: "/usr/bin/" with "../lib/peekwell" gives
    // "/usr/lib/peekwell/" when that folder exists.
    return WithSlash(exeDir.front() == '/' ? Normalized(candidate) : candidate);
}

bool IsPortableCopy(const std::string& programDir)
{
    const std::string dir = WithSlash(programDir);
    // access checks with the real user id; a folder this process cannot write is never portable,
    // since settings could not be saved there.
    if (::access(dir.c_str(), W_OK) != 0)
        return false;
    return IsFile(dir + "conf.ini") || IsFile(dir + "plugins/disabled.ini");
}

AppLocations FindAppLocations(const std::string& programDir, const EnvLookup& env)
{
    AppLocations where;
    where.programDir = WithSlash(programDir);
    const std::string dataHome = XdgBaseFolder("XDG_DATA_HOME", ".local/share", env);
    if (!dataHome.empty())
        where.userDataDir = WithSlash(dataHome) + "peekwell/";
    const std::string configHome = XdgBaseFolder("XDG_CONFIG_HOME", ".config", env);
    where.portable = IsPortableCopy(where.programDir) || configHome.empty();
    where.settingsDir = where.portable ? where.programDir : WithSlash(configHome) + "peekwell/";
    return where;
}

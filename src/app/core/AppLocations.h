// Where the program's files are: the program folder (`AppDir`: Languages/,
// skins/, plugins/, helpers), the folder of the user's settings (conf.ini
// and plugins/disabled.ini) and the folder of the user's own plugins,
// skins and language files.
//
//   run from a build tree or an unpacked copy:   <dir>/peekwell, AppDir = <dir>/
//   installed:                                   <prefix>/bin/peekwell,
//                                                AppDir = <prefix>/lib/peekwell/
//
// Settings stay in the program folder when it is writable and already holds
// them (a portable copy); otherwise they live under $XDG_CONFIG_HOME/peekwell/
// (by default ~/.config/peekwell/), created on the first save. The user's
// own files are under $XDG_DATA_HOME/peekwell/ (~/.local/share/peekwell/).
#pragma once

#include <functional>
#include <string>

// Looks up an environment variable; nullptr when unset.
using EnvLookup = std::function<const char*(const char* name)>;

// The process environment (std::getenv).
EnvLookup ProcessEnvironment();

// An XDG base folder: the value of `variable` when it is an absolute path,
// else `home` + "/" + `fallback` (e.g. ".config"), where home is $HOME when
// absolute, else the user database's home folder. Never ends with "/"
// (except for "/" itself); empty when no home folder can be found.
std::string XdgBaseFolder(const char* variable, const char* fallback, const EnvLookup& env);

// The program folder for an executable in `executableDir`: the folder
// `fromBin` (relative, e.g. "../lib/peekwell") names from there when it
// exists, else `executableDir` itself. Both end with "/"; an empty
// `fromBin` means the executable's own folder.
std::string ProgramFolder(const std::string& executableDir, const std::string& fromBin);

// The folders one run uses, each ending with "/".
struct AppLocations {
    std::string programDir;   // AppDir: what `{app}` stands for in conf.ini
    std::string settingsDir;  // holds conf.ini and plugins/disabled.ini
    std::string userDataDir;  // holds the user's plugins/, skins/, Languages/; empty when unknown
    bool portable = false;    // settingsDir is the program folder
};

// True when `programDir` is a portable copy: the folder is writable by
// this process and already holds conf.ini or plugins/disabled.ini.
bool IsPortableCopy(const std::string& programDir);

// The folders for a program folder `programDir` (ending with "/"): the
// settings beside it when it is a portable copy, else under the XDG config
// folder (or beside it after all when no home folder can be found at all).
AppLocations FindAppLocations(const std::string& programDir, const EnvLookup& env);

// The program's command line: the options that answer without a window
// (--help, --version) and the files to open. Qt's own options (-platform,
// -style ...) have been taken out by the time this reads the rest.
#pragma once

#include <string>
#include <vector>

struct TCommandLine {
    enum class Action { Run, Help, Version, BadOption };
    Action action = Action::Run;
    std::vector<std::string> files;  // in the order given; the window opens the first
    std::string badOption;           // the option not understood (Action::BadOption)
};

// Reads the arguments after the program name. "-h"/"--help" and
// "--version" (anywhere before "--") choose their action; "--" ends the
// options, so every argument after it is a file, even one named "--help".
// Any other argument starting with "--" is an unknown option; a single "-"
// or a name like "-notes.txt" is a file (file names may start with "-").
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text --help prints (ends with a line break).
std::string CommandLineHelp();

// The text --version prints: the program's name, version and edition.
std::string CommandLineVersion();

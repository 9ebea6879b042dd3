/*
 * Turns the arguments after the program name into one action plus the files to open, and supplies
 * the texts that --help and --version print.
 */
#include "app/core/CommandLine.h"

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    TCommandLine line;
    // Cleared by the first "--"; from then on every argument, even another "--" or "--help", goes
    // to files.
    bool options = true;
    for (const std::string& arg : arguments) {
        if (options && arg == "--") {
            options = false;
            continue;
        }
        // Help and version stop the scan at once, so "a.txt --help b.txt" gives Help with files
        // holding only "a.txt".
        if (options && (arg == "-h" || arg == "--help")) {
            line.action = TCommandLine::Action::Help;
            return line;
        }
        if (options && arg == "--version") {
            line.action = TCommandLine::Action::Version;
            return line;
        }
        // Only arguments longer than two characters count, so a bare "--" never gets here while
        // options is set, and "-" or "-x" fall through as files; "--verbose" gives BadOption and
        // stops the scan.
        if (options && arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            line.action = TCommandLine::Action::BadOption;
            line.badOption = arg;
            return line;
        }
        line.files.push_back(arg);
    }
    return line;
}

std::string CommandLineHelp()
{
    return "Usage: peekwell [OPTION]... [FILE]\n"
           "View FILE as text, hex, picture, media or document, with the folder\n"
           "tree and file list of its folder beside it (only the first file is\n"
           "opened).\n"
           "\n"
           "  -h, --help     print this help and exit\n"
           "      --version  print the program's version and exit\n"
           "      --         treat every later argument as a file name\n"
           "\n"
           "Settings are kept in $XDG_CONFIG_HOME/peekwell/conf.ini (by default\n"
           "~/.config/peekwell/), or beside the program when its folder is writable\n"
           "and already holds conf.ini (a portable copy). Your own plugins, skins\n"
           "and language files go under $XDG_DATA_HOME/peekwell/ (by default\n"
           "~/.local/share/peekwell/) in plugins/, skins/ and Languages/.\n"
           "See peekwell(1) for more.\n";
}

std::string CommandLineVersion()
{
    return "Peekwell 1.1.6 (Tarnwick)\n";
}

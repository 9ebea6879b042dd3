// What the plugin host decides without loading a plugin: whether a detect
// string takes a file, the show-flags word, the default-parameters record
// and a plugin's display name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "peekwell/listerplugin.h"

// The detect string as the list keeps it: every " = " (one blank on each
// side) replaced by "=", again and again until none is left. Nothing else
// changes.
std::string NormaliseDetectString(std::string detectString);

// True when `detectString` takes `fileName`. Only plain substring tests on
// the upper-cased (ASCII) string: with `force`, "FORCE" anywhere takes
// every file; a string without "EXT=" (an empty one too) takes every file;
// otherwise the file's extension, upper-cased, must appear as EXT="XYZ".
// A name without extension then matches only an EXT="" term. Negations,
// operators and other conditions in the string have no effect.
bool WlxDetectMatches(std::string_view fileName, std::string_view detectString, bool force);

// The show-flags word for ListLoad, ListLoadNext and the new-parameters
// command (PW_LIST_SHOW_*): fitLargerOnly counts only together with fit;
// exactly one of the two encoding bits is set.
uint32_t WlxShowFlags(bool fit, bool fitLargerOnly, bool center, bool wrap, bool ansi, bool force);

// The record ListSetDefaultParams is given: size 272, version 1.50 and
// `iniPath` cut to 259 bytes and NUL terminated; every other byte zero.
PwListDefaultParams MakeDefaultParams(std::string_view iniPath);

// The plugin's name as messages and the title show it: the file name
// without folder and without its last extension ("/p/csvview.wlx" ->
// "csvview").
std::string WlxPluginName(std::string_view pluginPath);

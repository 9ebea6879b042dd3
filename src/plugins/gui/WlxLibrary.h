// One plugin library loaded with dlopen: the handle, its exports, and the
// guard every call into it goes through.
#pragma once

#include <string>

#include "peekwell/listerplugin.h"

// The exports of a loaded plugin; each is null when the library lacks it.
struct TWlxExports {
    PwListLoadProc listLoad = nullptr;
    PwListLoadNextProc listLoadNext = nullptr;
    PwListCloseWindowProc listCloseWindow = nullptr;
    PwListSetDefaultParamsProc listSetDefaultParams = nullptr;
    PwListSendCommandProc listSendCommand = nullptr;
    PwListPrintProc listPrint = nullptr;
};

// dlopen(path, RTLD_NOW | RTLD_LOCAL): every symbol the library needs must
// resolve at once, and its own symbols stay out of the program's namespace.
// Null on failure; `error` (when given) then gets dlerror()'s text.
void* WlxOpenLibrary(const std::string& path, std::string* error = nullptr);

// dlclose; a null handle is ignored. The caller makes sure no object of
// the plugin's classes outlives it.
void WlxCloseLibrary(void* handle);

// The exports of `handle`, looked up by name.
TWlxExports WlxLookUpExports(void* handle);

// Runs `call`; a C++ exception escaping it is caught and reported as
// "Exception in plugin <pluginName> in function <function>" through
// ViewerMessage. Result: false when an exception was caught. A signal
// raised inside the plugin is not caught (it ends the process).
template <class Call>
bool WlxGuardedCall(const std::string& pluginPath, const char* function, Call&& call);

// Reports an exception from `function` of the plugin at `pluginPath`.
void WlxReportException(const std::string& pluginPath, const char* function);

template <class Call>
bool WlxGuardedCall(const std::string& pluginPath, const char* function, Call&& call)
{
    try {
        call();
        return true;
    } catch (...) {
        WlxReportException(pluginPath, function);
        return false;
    }
}

// The plugin's detect string (the DetectStringReader of the plugin list):
// loads the library, calls ListGetDetectString with a zero-filled
// 4096-byte buffer and frees the library again. Empty when the library
// cannot be loaded (reported through ViewerMessage with the loader's
// reason, once per reading), lacks the export, or throws (reported as an
// exception in "ListGetDetectString").
std::string WlxGetDetectString(const std::string& pluginFile);

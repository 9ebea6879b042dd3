/*
 * Loads plugin libraries with dlopen, looks up their exports by name and reads a plugin's detect
 * string by loading it briefly. A missing export gives a null pointer that callers test before
 * calling. Exceptions escaping plugin calls become viewer messages holding the plugin's display
 * name and the function name, both converted to UTF-16.
 */
#include "plugins/gui/WlxLibrary.h"

#include <QString>
#include <dlfcn.h>

#include <vector>

#include "i18n/core/MessageStrings.h"
#include "plugins/core/WlxDetect.h"
#include "text/core/VuViewerMsg.h"
#include "text/core/VuxSProc.h"

namespace {

std::u16string Wide(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toStdU16String();
}

template <class Proc>
Proc Export(void* handle, const char* name)
{
    // dlsym gives null for an absent symbol, and the cast keeps it null.
    return reinterpret_cast<Proc>(dlsym(handle, name));
}

}  // namespace

void* WlxOpenLibrary(const std::string& path, std::string* error)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && error) {
        // dlerror can return null when nothing was recorded, hence the fallback text.
        const char* text = dlerror();
        *error = text ? text : "unknown error";
    }
    return handle;
}

void WlxCloseLibrary(void* handle)
{
    if (handle)
        dlclose(handle);
}

TWlxExports WlxLookUpExports(void* handle)
{
    TWlxExports e;
    e.listLoad = Export<PwListLoadProc>(handle, "ListLoad");
    e.listLoadNext = Export<PwListLoadNextProc>(handle, "ListLoadNext");
    e.listCloseWindow = Export<PwListCloseWindowProc>(handle, "ListCloseWindow");
    e.listSetDefaultParams = Export<PwListSetDefaultParamsProc>(handle, "ListSetDefaultParams");
    e.listSendCommand = Export<PwListSendCommandProc>(handle, "ListSendCommand");
    e.listPrint = Export<PwListPrintProc>(handle, "ListPrint");
    return e;
}

void WlxReportException(const std::string& pluginPath, const char* function)
{
    ViewerMessage(SubstPercentS(ViewerMessages.PluginException,
                                {Wide(WlxPluginName(pluginPath)), Wide(function)}));
}

std::string WlxGetDetectString(const std::string& pluginFile)
{
    std::string error;
    void* handle = WlxOpenLibrary(pluginFile, &error);
    if (!handle) {
        // The plugin still enters the list (with an empty detect string);
        // the user learns why it never shows anything and can switch it
        // off in the plugin manager.
        // The loader's reason usually starts with the path already given.
        if (error.rfind(pluginFile + ": ", 0) == 0)
            error.erase(0, pluginFile.size() + 2);
        ViewerMessage(SubstPercentS(LoadResString(rsCannotLoadPlugin), {Wide(pluginFile), Wide(error)}));
        return {};
    }
    std::string detect;
    if (auto get = Export<PwListGetDetectStringProc>(handle, "ListGetDetectString")) {
        // Zero-filled, so a plugin that writes nothing yields an empty string.
        std::vector<char> buffer(PW_LIST_DETECT_MAX, '\0');
        if (WlxGuardedCall(pluginFile, "ListGetDetectString", [&] { get(buffer.data(), PW_LIST_DETECT_MAX); })) {
            size_t n = 0;
            // The scan stops at the buffer's end, so a plugin that fills every byte without a NUL
            // gives a full-length string.
            while (n < buffer.size() && buffer[n] != '\0')
                ++n;
            detect.assign(buffer.data(), n);
        }
    }
    // Reached after a missing export or a caught exception too, so the library is always closed
    // once it was opened.
    WlxCloseLibrary(handle);
    return detect;
}

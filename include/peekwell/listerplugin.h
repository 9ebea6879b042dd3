/*
 * Peekwell Lister plugins: what a plugin library exports and how Peekwell
 * calls it.
 *
 * A plugin is a shared library named *.wlx. Peekwell loads it with
 * dlopen(RTLD_NOW | RTLD_LOCAL) only while it needs it and looks its exports
 * up by the names below (C linkage, C calling convention); every export is
 * optional. Peekwell and its plugins share one Qt 6: a window handle is a
 * QWidget*, passed as void*. A plugin built for another toolkit must return
 * no window (NULL) from ListLoad; Peekwell then offers the file to the next
 * plugin.
 *
 * File names are the file system's bytes (UTF-8 on a usual system), NUL
 * terminated. All calls come from the user-interface thread.
 *
 * A C++ exception thrown out of an export is caught: Peekwell reports
 * "Exception in plugin <name> in function <export>" and goes on as if the
 * plugin had refused. A crash (a signal) inside a plugin ends Peekwell.
 */
#ifndef PEEKWELL_LISTERPLUGIN_H
#define PEEKWELL_LISTERPLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Size of the buffer handed to ListGetDetectString, NUL included. */
#define PW_LIST_DETECT_MAX 4096

/* Show flags: the word given to ListLoad, ListLoadNext and with
 * PW_LIST_CMD_NEWPARAMS. Exactly one of PW_LIST_SHOW_ANSI and
 * PW_LIST_SHOW_OTHER_ENCODING is always set. */
#define PW_LIST_SHOW_WRAP 1               /* word wrap is on */
#define PW_LIST_SHOW_FIT 2                /* pictures fit the window */
#define PW_LIST_SHOW_ANSI 4               /* text in the system's 8-bit encoding */
#define PW_LIST_SHOW_OTHER_ENCODING 8     /* text in any other encoding */
#define PW_LIST_SHOW_FORCE 16             /* the user asked for a plugin by hand */
#define PW_LIST_SHOW_FIT_LARGER_ONLY 32   /* fit shrinks only, never enlarges */
#define PW_LIST_SHOW_CENTER 64            /* pictures are centred */

/* The one command of ListSendCommand: the viewer's settings changed; the
 * parameter is the new show-flags word. */
#define PW_LIST_CMD_NEWPARAMS 2

/* ListLoadNext's result when the plugin window now shows the new file;
 * ListPrint's result when it printed. Any other value means "no". */
#define PW_LIST_OK 0

/* Interface version handed to ListSetDefaultParams: 1.50. */
#define PW_LIST_VERSION_MAJOR 1
#define PW_LIST_VERSION_MINOR 50
#define PW_LIST_INI_MAX 260

/* Given once per load of the library, before the first ListLoad
 * (272 bytes, little-endian, unused bytes zero). */
typedef struct PwListDefaultParams {
    int32_t size;          /* sizeof(PwListDefaultParams) = 272 */
    uint32_t versionMinor; /* PW_LIST_VERSION_MINOR */
    uint32_t versionMajor; /* PW_LIST_VERSION_MAJOR */
    char iniPath[PW_LIST_INI_MAX]; /* a settings file the plugin may use; may be "" */
} PwListDefaultParams;

/* Print margins in device units; Peekwell passes all zero. */
typedef struct PwListMargins {
    int32_t left, top, right, bottom;
} PwListMargins;

/*
 * ListGetDetectString(detect, maxlen)
 *   Fills `detect` (maxlen bytes, zero-filled by the caller) with the
 *   plugin's detect string, NUL terminated. Peekwell reads only
 *   EXT="XYZ" terms (upper case, plain substring tests) and FORCE: a string
 *   naming no EXT= accepts every file; FORCE accepts any file when the user
 *   asks for a plugin by hand.
 *
 * ListSetDefaultParams(params)
 *   Called once after the library is loaded; `params` lives for the call.
 *
 * ListLoad(parent, fileName, showFlags) -> window
 *   Creates a child QWidget of `parent` (a QWidget*) showing `fileName`;
 *   NULL when the plugin does not take the file. The window belongs to the
 *   plugin until ListCloseWindow; Peekwell sizes and focuses it.
 *
 * ListLoadNext(parent, window, fileName, showFlags) -> PW_LIST_OK or other
 *   Shows another file in the existing window; anything but PW_LIST_OK
 *   means the plugin refuses it and Peekwell closes the window.
 *
 * ListCloseWindow(window)
 *   Destroys the window. Without this export Peekwell deletes the QWidget.
 *
 * ListSendCommand(window, command, parameter)
 *   PW_LIST_CMD_NEWPARAMS with the show flags; the result is ignored.
 *
 * ListPrint(window, fileName, printer, flags, margins) -> PW_LIST_OK or other
 *   `printer` is the QPrinter* the user chose in Peekwell's print dialog
 *   (a printer or a PDF file), already set up; the plugin paints its pages
 *   on it. `flags` is 0 and `margins` all zero.
 */
typedef void (*PwListGetDetectStringProc)(char* detect, int maxlen);
typedef void (*PwListSetDefaultParamsProc)(PwListDefaultParams* params);
typedef void* (*PwListLoadProc)(void* parent, const char* fileName, int showFlags);
typedef int (*PwListLoadNextProc)(void* parent, void* window, const char* fileName, int showFlags);
typedef void (*PwListCloseWindowProc)(void* window);
typedef int (*PwListSendCommandProc)(void* window, int command, int parameter);
typedef int (*PwListPrintProc)(void* window, const char* fileName, void* printer, int flags,
                               PwListMargins* margins);

/* Declarations for plugin authors: define PW_LISTER_PLUGIN before including
 * this header in the plugin's source to get the exports declared with
 * default visibility. */
#ifdef PW_LISTER_PLUGIN
#define PW_LIST_EXPORT __attribute__((visibility("default")))
PW_LIST_EXPORT void ListGetDetectString(char* detect, int maxlen);
PW_LIST_EXPORT void ListSetDefaultParams(PwListDefaultParams* params);
PW_LIST_EXPORT void* ListLoad(void* parent, const char* fileName, int showFlags);
PW_LIST_EXPORT int ListLoadNext(void* parent, void* window, const char* fileName, int showFlags);
PW_LIST_EXPORT void ListCloseWindow(void* window);
PW_LIST_EXPORT int ListSendCommand(void* window, int command, int parameter);
PW_LIST_EXPORT int ListPrint(void* window, const char* fileName, void* printer, int flags,
                             PwListMargins* margins);
#endif

#ifdef __cplusplus
}
#endif

#endif /* PEEKWELL_LISTERPLUGIN_H */

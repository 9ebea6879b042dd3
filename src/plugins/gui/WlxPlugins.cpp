#include "plugins/gui/WlxPlugins.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <fcntl.h>
#include <unistd.h>

#include "plugins/core/WlxDetect.h"
#include "text/core/VuViewerMsg.h"
#include "text/gui/VuFileNames.h"

namespace {

// The name as plugins get it: the file system's bytes, when the file can
// be opened for reading; empty otherwise (no plugin is then asked).
std::string OpenableName(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    ::close(fd);
    return name;
}

uint32_t FlagsOf(const TVuPluginParams& p, bool force)
{
    return WlxShowFlags(p.fit, p.fitLargerOnly, p.center, p.wrap, p.ansi, force);
}

}  // namespace

TTOTAL_CMD::TTOTAL_CMD() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("TOTAL_CMD"));
    setWindowTitle(QStringLiteral("Total Commander [fake window]"));
    setGeometry(295, 269, 285, 95);
    setAttribute(Qt::WA_DontShowOnScreen);
}

TWlxPlugins::~TWlxPlugins()
{
    UnloadAll();
    // No message loop may run again to release the hidden window.
    delete hidden_.data();
}

bool TWlxPlugins::AddPlugin(const QString& fileName, const QString& detectString)
{
    return list_.Add(FileNameStdBytes(fileName), detectString.toUtf8().toStdString());
}

void TWlxPlugins::UnloadAll()
{
    CloseActive();
    for (int slot = list_.Count(); slot >= 1; --slot)
        UnloadPlugin(slot);
    list_.Clear();
    active_ = 0;
    activeFileName_.clear();
    forceMode_ = false;
}

void TWlxPlugins::InitParams(QWidget* parent, const QString& settingsFile)
{
    parent_ = parent;
    iniPath_ = FileNameStdBytes(settingsFile);
}

QString TWlxPlugins::PluginName(int slot) const
{
    if (!list_.IsValid(slot))
        return {};
    return QString::fromUtf8(WlxPluginName(PathOf(slot)).c_str());
}

QWidget* TWlxPlugins::WindowOf(int slot) const
{
    if (!list_.IsValid(slot) || !loaded_[size_t(slot)].handle)
        return nullptr;
    return loaded_[size_t(slot)].windowGuard.data();
}

QWidget* TWlxPlugins::ActiveWindow() const
{
    return WindowOf(active_);
}

// --- Searching ---------------------------------------------------------------------

bool TWlxPlugins::OpenMatched(const QString& fileName, const TVuPluginParams& params, bool autoDetect)
{
    if (list_.Count() == 0)
        return false;
    if (!parent_) {
        ViewerMessage(ViewerMessages.PluginsNoParent);
        return false;
    }
    forceMode_ = !autoDetect;
    const uint32_t flags = FlagsOf(params, forceMode_);
    const std::string encoded = FileNameStdBytes(fileName);
    if (autoDetect && LoadNextInActive(encoded, flags))
        return true;

    const std::vector<int> order = WlxCandidateOrder(list_.Count(), active_, autoDetect);
    CloseActive();
    const std::string name = OpenableName(encoded);
    if (name.empty())
        return false;
    for (int slot : order) {
        if (!WlxDetectMatches(name, list_.At(slot).detectString, forceMode_) || !LoadPluginLibrary(slot))
            continue;
        if (OpenInPlugin(slot, name, flags))
            break;
        UnloadPlugin(slot);
    }
    return list_.IsValid(active_);
}

bool TWlxPlugins::LoadNextInActive(const std::string& name, uint32_t flags)
{
    if (!list_.IsValid(active_))
        return false;
    Loaded& slot = loaded_[size_t(active_)];
    QWidget* window = WindowOf(active_);
    if (!slot.exports.listLoadNext || !window)
        return false;
    // FORCE never keeps a plugin for a file it does not take by extension.
    if (!WlxDetectMatches(name, list_.At(active_).detectString, false))
        return false;
    int result = -1;
    if (!WlxGuardedCall(PathOf(active_), "ListLoadNext",
                        [&] { result = slot.exports.listLoadNext(parent_.data(), slot.window, name.c_str(), int(flags)); }))
        return false;
    if (result != PW_LIST_OK)
        return false;
    activeFileName_ = name;
    return true;
}

// --- One slot ------------------------------------------------------------------------

bool TWlxPlugins::LoadPluginLibrary(int slot)
{
    if (!list_.IsValid(slot))
        return false;
    if (!hidden_)
        hidden_ = new TTOTAL_CMD;
    Loaded& s = loaded_[size_t(slot)];
    if (s.handle)
        return true;
    // Releases the hidden window just made; it lives on until the message
    // loop runs again, so through the library's start, its default
    // parameters and ListLoad.
    UnloadPlugin(slot);
    // A library that cannot be loaded was reported when the list was
    // built; a search passes over it quietly.
    s.handle = WlxOpenLibrary(PathOf(slot));
    if (!s.handle)
        return false;
    s.exports = WlxLookUpExports(s.handle);
    if (s.exports.listSetDefaultParams) {
        PwListDefaultParams params = MakeDefaultParams(iniPath_);
        // On an exception the library stays loaded, and a later load of
        // the slot does not call ListSetDefaultParams again.
        if (!WlxGuardedCall(PathOf(slot), "ListSetDefaultParams", [&] { s.exports.listSetDefaultParams(&params); }))
            return false;
    }
    return true;
}

bool TWlxPlugins::OpenInPlugin(int slot, const std::string& name, uint32_t flags)
{
    if (!list_.IsValid(slot))
        return false;
    ClosePluginWindow(slot);
    const QString pluginName = PluginName(slot);
    if (OnBeforeLoading)
        OnBeforeLoading(pluginName);
    Loaded& s = loaded_[size_t(slot)];
    bool shown = false;
    if (s.exports.listLoad) {
        void* window = nullptr;
        WlxGuardedCall(PathOf(slot), "ListLoad",
                       [&] { window = s.exports.listLoad(parent_.data(), name.c_str(), int(flags)); });
        s.window = window;
        s.windowGuard = static_cast<QWidget*>(window);
        if (QWidget* widget = s.windowGuard.data()) {
            active_ = slot;
            activeFileName_ = name;
            if (widget->parentWidget() != parent_.data())
                widget->setParent(parent_.data());
            widget->setGeometry(parent_->rect());
            widget->show();
            if (focusOnLoad_)
                widget->setFocus();
            shown = true;
        }
    }
    if (OnAfterLoading)
        OnAfterLoading(pluginName);
    return shown;
}

void TWlxPlugins::ClosePluginWindow(int slot)
{
    if (!list_.IsValid(slot))
        return;
    Loaded& s = loaded_[size_t(slot)];
    if (!s.handle || !s.window)
        return;
    // A window someone else already deleted is only forgotten: handing
    // its address to the plugin would free it twice.
    if (QWidget* window = s.windowGuard.data()) {
        WlxGuardedCall(PathOf(slot), "ListCloseWindow/DestroyWindow", [&] {
            if (s.exports.listCloseWindow)
                s.exports.listCloseWindow(s.window);
            else
                delete window;
        });
    }
    s.window = nullptr;
    s.windowGuard.clear();
}

void TWlxPlugins::UnloadPlugin(int slot)
{
    if (!list_.IsValid(slot))
        return;
    Loaded& s = loaded_[size_t(slot)];
    if (s.handle) {
        QPointer<QWidget> window = s.windowGuard;
        ClosePluginWindow(slot);
        // A window the plugin left alive (hidden, or released with
        // deleteLater) would run the plugin's code after the library is
        // gone; it goes now, while that code is still there.
        delete window.data();
        WlxCloseLibrary(s.handle);
        s = Loaded{};
    }
    if (hidden_) {
        hidden_->deleteLater();
        hidden_ = nullptr;
    }
}

void TWlxPlugins::SendCommand(int slot, int command, int parameter)
{
    if (!list_.IsValid(slot))
        return;
    Loaded& s = loaded_[size_t(slot)];
    if (!WindowOf(slot) || !s.exports.listSendCommand)
        return;
    WlxGuardedCall(PathOf(slot), "ListSendCommand",
                   [&] { s.exports.listSendCommand(s.window, command, parameter); });
}

// --- The active window -----------------------------------------------------------------

void TWlxPlugins::CloseActive()
{
    UnloadPlugin(active_);
    active_ = 0;
    activeFileName_.clear();
}

void TWlxPlugins::ResizeActive(const QRect& rect)
{
    QWidget* window = WindowOf(active_);
    if (!window)
        return;
    window->setGeometry(rect);
    window->raise();
    window->update();
}

void TWlxPlugins::SendNewParams(const TVuPluginParams& params)
{
    SendCommand(active_, PW_LIST_CMD_NEWPARAMS, int(FlagsOf(params, forceMode_)));
    FocusActive();
}

bool TWlxPlugins::PrintActive(QPrinter* printer)
{
    if (!list_.IsValid(active_) || activeFileName_.empty())
        return true;
    Loaded& s = loaded_[size_t(active_)];
    if (!s.exports.listPrint || !WindowOf(active_))
        return true;
    PwListMargins margins{0, 0, 0, 0};
    int result = -1;
    if (!WlxGuardedCall(PathOf(active_), "ListPrint", [&] {
            result = s.exports.listPrint(s.window, activeFileName_.c_str(), printer, 0, &margins);
        }))
        return false;
    return result == PW_LIST_OK;
}

void TWlxPlugins::FocusActive()
{
    QWidget* window = WindowOf(active_);
    if (window && QApplication::focusWidget() != window)
        window->setFocus();
}

// TWlxPlugins: the viewer's Lister plugin host. It keeps the list of
// plugins with their detect strings, loads a plugin library only while it
// shows a file, shows at most one plugin window (a child of the viewer)
// and passes sizes, settings, print requests and focus to it.
//
// Every call into a plugin, ListLoadNext included, is guarded: a C++
// exception is reported ("Exception in plugin %s in function %s") and
// counts as a refusal. Everything runs on the user-interface thread.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <string>

#include "plugins/core/WlxPluginList.h"
#include "plugins/gui/WlxLibrary.h"
#include "viewer/gui/VuSubViews.h"

// The hidden top-level window that exists while a plugin library is
// loaded and opens its window; some plugins look for it to find their
// host. Never shown.
class TTOTAL_CMD : public QWidget {
    Q_OBJECT
public:
    TTOTAL_CMD();
};

class TWlxPlugins final : public TVuPluginHost {
public:
    TWlxPlugins() = default;
    ~TWlxPlugins() override;
    TWlxPlugins(const TWlxPlugins&) = delete;
    TWlxPlugins& operator=(const TWlxPlugins&) = delete;

    bool AddPlugin(const QString& fileName, const QString& detectString) override;
    void UnloadAll() override;
    void InitParams(QWidget* parent, const QString& settingsFile) override;
    void SetFocusOnLoad(bool on) override { focusOnLoad_ = on; }
    bool OpenMatched(const QString& fileName, const TVuPluginParams& params, bool autoDetect) override;
    void CloseActive() override;
    void ResizeActive(const QRect& rect) override;
    void SendNewParams(const TVuPluginParams& params) override;
    bool PrintActive(QPrinter* printer) override;
    void FocusActive() override;
    QString ActivePluginName() const override { return PluginName(active_); }

    // The slot's plugin name (file name without folder and extension);
    // empty for an invalid slot.
    QString PluginName(int slot) const;

    // For tests and the viewer's checks: the list, the active slot (0 =
    // none), its window, whether the last search was forced, whether a
    // slot's library is loaded now, and the hidden window (null when none).
    const TWlxPluginList& List() const { return list_; }
    int Active() const { return active_; }
    QWidget* ActiveWindow() const;
    bool ForceMode() const { return forceMode_; }
    bool IsLoaded(int slot) const { return list_.IsValid(slot) && loaded_[size_t(slot)].handle; }
    QWidget* HiddenWindow() const { return hidden_; }

private:
    // What a slot has while its library is loaded; all cleared together.
    struct Loaded {
        void* handle = nullptr;
        void* window = nullptr;            // as ListLoad returned it
        QPointer<QWidget> windowGuard;     // null once the window is gone
        TWlxExports exports;
    };

    bool LoadPluginLibrary(int slot);
    void UnloadPlugin(int slot);
    void ClosePluginWindow(int slot);
    bool OpenInPlugin(int slot, const std::string& name, uint32_t flags);
    bool LoadNextInActive(const std::string& name, uint32_t flags);
    void SendCommand(int slot, int command, int parameter);
    const std::string& PathOf(int slot) const { return list_.At(slot).fileName; }
    // The slot's window while it is still alive, else null.
    QWidget* WindowOf(int slot) const;

    TWlxPluginList list_;
    std::array<Loaded, TWlxPluginList::MaxPlugins + 1> loaded_{};  // index 0 unused
    int active_ = 0;
    std::string activeFileName_;
    bool forceMode_ = false;
    QPointer<QWidget> parent_;
    std::string iniPath_;
    QPointer<TTOTAL_CMD> hidden_;
    bool focusOnLoad_ = false;
};

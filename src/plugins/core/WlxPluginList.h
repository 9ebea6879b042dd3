// The plugin host's list: up to 200 plugin files with their detect
// strings, in the order they were added, and the order in which a search
// offers a file to them.
#pragma once

#include <string>
#include <vector>

// One listed plugin.
struct TWlxPluginEntry {
    std::string fileName;      // full path of the .wlx file
    std::string detectString;  // normalised (NormaliseDetectString)
};

class TWlxPluginList {
public:
    static constexpr int MaxPlugins = 200;

    // Appends a plugin with its detect string normalised. False, and the
    // list unchanged, when it already holds MaxPlugins or a plugin whose
    // file name equals `fileName` ignoring ASCII letter case.
    bool Add(const std::string& fileName, const std::string& detectString);
    void Clear() { entries_.clear(); }

    int Count() const { return int(entries_.size()); }
    // Slots are numbered 1..Count(); 0 means no plugin.
    bool IsValid(int slot) const { return slot >= 1 && slot <= Count(); }
    // The slot's entry; `slot` must be valid.
    const TWlxPluginEntry& At(int slot) const { return entries_[size_t(slot - 1)]; }

private:
    std::vector<TWlxPluginEntry> entries_;
};

// The slots a search offers a file to, in order, each at most once.
// Without an active plugin (active 0): 1..count. An automatic search with
// plugin k active: k, k+1, ..., count, 1, ..., k-1 (k again, now through
// ListLoad, after ListLoadNext refused). A forced search with k active:
// k+1, ..., count, 1, ..., k, so that repeating it moves on to the next
// plugin that takes the file. An invalid `active` counts as 0.
std::vector<int> WlxCandidateOrder(int count, int active, bool autoDetect);

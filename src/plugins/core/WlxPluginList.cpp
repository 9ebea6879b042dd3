#include "plugins/core/WlxPluginList.h"

#include "plugins/core/WlxDetect.h"

namespace {

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace

bool TWlxPluginList::Add(const std::string& fileName, const std::string& detectString)
{
    if (Count() >= MaxPlugins)
        return false;
    for (const TWlxPluginEntry& entry : entries_)
        if (SameNameIgnoringCase(entry.fileName, fileName))
            return false;
    entries_.push_back({fileName, NormaliseDetectString(detectString)});
    return true;
}

std::vector<int> WlxCandidateOrder(int count, int active, bool autoDetect)
{
    std::vector<int> order;
    if (count <= 0)
        return order;
    if (active < 1 || active > count)
        active = 0;
    // The search starts after `start`: the slot before the active one in
    // an automatic search, the active one itself in a forced one.
    int start = active;
    if (start != 0 && autoDetect)
        start = start - 1;
    int i = start;
    for (;;) {
        i = i + 1 > count ? 1 : i + 1;
        order.push_back(i);
        // With active slot 1 an automatic start is 0: 1..count, like no
        // active plugin at all.
        if ((i == count && start == 0) || i == start)
            break;
    }
    return order;
}

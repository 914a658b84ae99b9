// The state hash extensions of the libraries above the world model.
#include <algorithm>
#include <utility>
#include <vector>

#include "world/state/statehash.h"

namespace korv {

namespace {
// Sorted by section tag, so the order never depends on who registered first.
std::vector<std::pair<uint32_t, TStateHashExtension>>& extensions() {
    static std::vector<std::pair<uint32_t, TStateHashExtension>> list;
    return list;
}
} // namespace

void RegisterStateHashExtension(uint32_t section, TStateHashExtension hash) {
    auto& list = extensions();
    auto it = std::lower_bound(list.begin(), list.end(), section,
                               [](const auto& e, uint32_t tag) { return e.first < tag; });
    if (it != list.end() && it->first == section) {
        if (hash) it->second = hash;
        else list.erase(it);
    } else if (hash) {
        list.insert(it, {section, hash});
    }
}

void HashStateExtensions(TStateHasher& h) {
    for (const auto& [section, hash] : extensions()) {
        h.Section(section);
        hash(h);
    }
}

} // namespace korv

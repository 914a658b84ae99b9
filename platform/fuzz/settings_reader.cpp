// Feeds arbitrary bytes to the settings-file reader. A text that reads must
// write back to a text that reads to the same content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry.h"

using namespace korv::platform;

// Walks both maps in step, so equal content must also come in equal order. The sizes are compared
// first because the loops test only a's iterators for the end.
static bool Same(const TRegContent& a, const TRegContent& b) {
    if (a.keys.size() != b.keys.size()) return false;
    for (auto ia = a.keys.begin(), ib = b.keys.begin(); ia != a.keys.end(); ++ia, ++ib) {
        if (ia->first != ib->first || ia->second.path != ib->second.path) return false;
        if (ia->second.values.size() != ib->second.values.size()) return false;
        for (auto va = ia->second.values.begin(), vb = ib->second.values.begin(); va != ia->second.values.end();
             ++va, ++vb)
            if (va->first != vb->first || va->second.name != vb->second.name || !(va->second.value == vb->second.value))
                return false;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto content = ParseRegistryText(text);
    // Refusing a text is a valid outcome; only a text that reads has to survive the round trip.
    if (!content) return 0;
    const std::string again = FormatRegistryText(*content);
    auto reread = ParseRegistryText(again);
    // The abort is what makes the fuzzer report the input. Written text that no longer reads
    // counts as much as text that reads differently.
    if (!reread || !Same(*content, *reread)) std::abort();
    return 0;
}

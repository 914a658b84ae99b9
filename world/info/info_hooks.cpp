/*
 * Holds the current hooks pointer, which falls back to a built-in default, so InfoTextHooks can
 * return a reference without a test.
 */
#include "world/info/info_hooks.h"

namespace korv {

namespace {
TInfoTextHooks g_default;
TInfoTextHooks* g_hooks = &g_default;
} // namespace

std::u16string TInfoTextHooks::CharacterName(const std::string& name) {
    std::u16string w;
    w.reserve(name.size());
    // Without the unsigned step, a signed char 0xE9 would widen to 0xFFE9.
    for (const char c : name) w += static_cast<char16_t>(static_cast<unsigned char>(c));
    return w;
}

TInfoTextHooks& InfoTextHooks() { return *g_hooks; }
void SetInfoTextHooks(TInfoTextHooks* hooks) { g_hooks = hooks != nullptr ? hooks : &g_default; }

} // namespace korv

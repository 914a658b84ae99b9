/*
 * Reads and sets the clipboard through SDL while its video subsystem is up, and otherwise through
 * a mutex-guarded string of the process.
 */
#include "platform/clipboard.h"

#include <SDL.h>

#include <mutex>

namespace korv::platform {
namespace {

std::mutex g_lock;
std::string g_local; // the stand-in clipboard

bool HaveVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

} // namespace

std::string ClipboardText() {
    if (HaveVideo()) {
        char* text = SDL_GetClipboardText();
        std::string s = text ? text : "";
        SDL_free(text);
        return s;
    }
    std::lock_guard<std::mutex> l(g_lock);
    return g_local;
}

bool SetClipboardText(const std::string& utf8) {
    // SDL takes a C string, which ends at the first NUL; cutting there makes both clipboards keep
    // the same text.
    const std::string text = utf8.substr(0, utf8.find('\0'));
    if (HaveVideo()) return SDL_SetClipboardText(text.c_str()) == 0;
    std::lock_guard<std::mutex> l(g_lock);
    g_local = text;
    return true;
}

} // namespace korv::platform

#include "platform/msgbox.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <SDL.h>

#include "platform/codepage.h"

namespace korv::platform {
namespace {

std::atomic<int> g_headless{-1}; // -1: not decided yet
std::mutex g_recordLock;
TMsgRecord g_record;

// Lines broken by a lone CR (as Windows boxes accept) are broken by LF here.
std::string ForDisplay(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) {
            out += '\n';
        } else if (text[i] != '\r') {
            out += text[i];
        }
    }
    return Cp1252ToUtf8(out);
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

void ToStderr(const std::string& title, const std::string& text, TMsgAnswer answer) {
    static const char* const names[] = {"OK", "Cancel", "Yes", "No"};
    std::fprintf(stderr, "[%s] %s\n  -> %s\n", ForDisplay(title).c_str(), ForDisplay(text).c_str(),
                 names[static_cast<int>(answer)]);
    std::fflush(stderr);
}

} // namespace

bool Headless() {
    int h = g_headless.load();
    if (h < 0) {
        const char* e = std::getenv("KORV_HEADLESS");
        h = (e && std::strcmp(e, "1") == 0) ? 1 : 0;
        g_headless.store(h);
    }
    return h == 1;
}

void SetHeadless(bool on) { g_headless.store(on ? 1 : 0); }

TMsgRecord LastMessageBox() {
    std::lock_guard<std::mutex> l(g_recordLock);
    return g_record;
}

TMsgAnswer ShowMessageBox(const std::string& title, const std::string& text, TMsgButtons buttons,
                          TMsgKind kind, TMsgAnswer defaultAnswer) {
    {
        std::lock_guard<std::mutex> l(g_recordLock);
        g_record.title = title;
        g_record.text = text;
        ++g_record.count;
    }
    if (Headless() || !HasDisplay()) {
        ToStderr(title, text, defaultAnswer);
        return defaultAnswer;
    }
    struct Button {
        TMsgAnswer answer;
        const char* label;
    };
    Button list[2];
    int n = 0;
    switch (buttons) {
    case TMsgButtons::Ok: list[n++] = {TMsgAnswer::Ok, "OK"}; break;
    case TMsgButtons::OkCancel:
        list[n++] = {TMsgAnswer::Ok, "OK"};
        list[n++] = {TMsgAnswer::Cancel, "Cancel"};
        break;
    case TMsgButtons::YesNo:
        list[n++] = {TMsgAnswer::Yes, "Yes"};
        list[n++] = {TMsgAnswer::No, "No"};
        break;
    case TMsgButtons::RetryCancel:
        list[n++] = {TMsgAnswer::Retry, "Retry"};
        list[n++] = {TMsgAnswer::Cancel, "Cancel"};
        break;
    }
    SDL_MessageBoxButtonData data[2];
    for (int i = 0; i < n; ++i) {
        data[i] = SDL_MessageBoxButtonData{0, i, list[i].label};
        if (list[i].answer == defaultAnswer) data[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (n > 1 && i == n - 1) data[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }
    const std::string utfTitle = ForDisplay(title);
    const std::string utfText = ForDisplay(text);
    SDL_MessageBoxData box{};
    box.flags = kind == TMsgKind::Error     ? SDL_MESSAGEBOX_ERROR
                : kind == TMsgKind::Warning ? SDL_MESSAGEBOX_WARNING
                                            : SDL_MESSAGEBOX_INFORMATION;
    box.title = utfTitle.c_str();
    box.message = utfText.c_str();
    box.numbuttons = n;
    box.buttons = data;
    int hit = -1;
    if (SDL_ShowMessageBox(&box, &hit) != 0) {
        ToStderr(title, text, defaultAnswer);
        return defaultAnswer;
    }
    if (hit < 0 || hit >= n) return n > 1 ? list[n - 1].answer : list[0].answer; // closed
    return list[hit].answer;
}

} // namespace korv::platform

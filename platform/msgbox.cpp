#include "platform/msgbox.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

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

// The window system's box runs in a child process of its own (the display
// library forks it). That child must never outlive the program, and a
// SIGTERM or SIGINT while it is up must end both: the child dies with its
// parent and takes the default action of those signals, and the parent's
// handler kills the children of the boxes up before passing the signal on.
std::atomic<bool> g_box_up{false};
int g_box_pipe[2] = {-1, -1}; // the children of the boxes write their ids here
struct sigaction g_previous[2];
constexpr int kBoxSignals[2] = {SIGTERM, SIGINT};

void BoxChildAtFork() {
    if (!g_box_up.load()) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1) _exit(1); // the parent is already gone
    for (int sig : kBoxSignals) signal(sig, SIG_DFL);
    const pid_t self = getpid();
    if (write(g_box_pipe[1], &self, sizeof self) < 0) {
        // The parent then cannot end this box: the death signal still does.
    }
}

void OnBoxSignal(int sig) {
    pid_t child = 0;
    while (read(g_box_pipe[0], &child, sizeof child) == static_cast<ssize_t>(sizeof child)) kill(child, SIGKILL);
    const struct sigaction& before = g_previous[sig == SIGTERM ? 0 : 1];
    if (before.sa_handler == SIG_IGN) return;
    if (before.sa_handler == SIG_DFL || before.sa_handler == nullptr) {
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    // The display library's own handler: a quit request the message loop takes.
    before.sa_handler(sig);
}

// While a box is up our handlers stand in front of the ones in force (the
// display library's quit request, or the default action), and go again after.
void GuardBoxChildren() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (pipe2(g_box_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_box_pipe[0] = g_box_pipe[1] = -1;
        pthread_atfork(nullptr, nullptr, BoxChildAtFork);
    });
    struct sigaction ours {};
    ours.sa_handler = OnBoxSignal;
    sigemptyset(&ours.sa_mask);
    for (int i = 0; i < 2; ++i) sigaction(kBoxSignals[i], &ours, &g_previous[i]);
}

void UnguardBoxChildren() {
    for (int i = 0; i < 2; ++i) sigaction(kBoxSignals[i], &g_previous[i], nullptr);
    pid_t stale = 0; // the id of a child that ended on its own
    while (g_box_pipe[0] >= 0 && read(g_box_pipe[0], &stale, sizeof stale) == static_cast<ssize_t>(sizeof stale)) {
    }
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
    GuardBoxChildren();
    g_box_up = true;
    const int shown = SDL_ShowMessageBox(&box, &hit);
    g_box_up = false;
    UnguardBoxChildren();
    if (shown != 0) {
        ToStderr(title, text, defaultAnswer);
        return defaultAnswer;
    }
    if (hit < 0 || hit >= n) return n > 1 ? list[n - 1].answer : list[0].answer; // closed
    return list[hit].answer;
}

} // namespace korv::platform

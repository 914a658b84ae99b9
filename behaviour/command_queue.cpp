/*
 * Keeps posted lines with their tick in a local queue and hands them to ProcessCommand when they
 * are due. Where a line goes is decided as it is posted: PostCommand passes it to the network hook
 * in a multiplayer game, while PostScriptCommand keeps it local. PumpCommandQueue empties the
 * local queue first and then asks the hook for its lines.
 */
#include "behaviour/command_queue.h"

#include <algorithm>
#include <deque>

#include "behaviour/command_interpreter.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

struct tcommandnode {
    tcommandstring line;
    int32_t stamp = 0;
};

std::deque<tcommandnode> g_queue;
TCommandNetHook g_none;
// Not null at any time, since SetCommandNetHook puts g_none in place of null; callers need no
// test.
TCommandNetHook* g_net = &g_none;
TPostedLineObserver g_observer = nullptr;

void Queue(const tcommandstring& line) { g_queue.push_back({line, GameTick}); }

} // namespace

TCommandNetHook& CommandNetHook() { return *g_net; }
void SetCommandNetHook(TCommandNetHook* hook) { g_net = hook != nullptr ? hook : &g_none; }

void SetPostedLineObserver(TPostedLineObserver observer) { g_observer = observer; }

void PostCommand(const tcommandstring& line) {
    if (g_observer != nullptr) g_observer(line);
    if (MultiplayerGame != 0) {
        const tcommandstring copy = line;
        // The hook gets a reference to a local, so a hook that keeps the line beyond this call
        // must copy it.
        g_net->SendCommand(copy);
        return;
    }
    Queue(line);
}

void PostScriptCommand(const tcommandstring& line) { Queue(line); }

bool PopDueCommand(tcommandstring& buffer, int32_t max_length) {
    // Testing the front is enough: lines join at the back with the current tick, so as long as
    // GameTick does not go back, no later line is due before it.
    if (g_queue.empty() || g_queue.front().stamp > GameTick) return false;
    buffer = g_queue.front().line;
    // A negative limit gives an empty line. What is cut off is lost, as the whole line leaves the
    // queue.
    buffer.length = static_cast<uint8_t>(std::clamp<int32_t>(max_length, 0, buffer.length));
    g_queue.pop_front();
    return true;
}

void ClearCommandQueue() { std::deque<tcommandnode>().swap(g_queue); }

void PumpCommandQueue() {
    // A line that ProcessCommand queues locally carries the current tick and is released by this
    // same loop.
    tcommandstring line;
    while (PopDueCommand(line, kCommandLineMax)) ProcessCommand(line);
    if (MultiplayerGame == 0) return;
    int32_t slot = 0;
    while (g_net->NextCommand(line, slot)) {
        if (line.length > 0) ProcessCommand(line, slot);
    }
}

int32_t QueuedCommandCount() { return static_cast<int32_t>(g_queue.size()); }

} // namespace korv

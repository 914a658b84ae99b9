// Plays one multiplayer game of several KorvFull processes on loopback and
// checks that every process computed the same state hash at every tick.
//
//   korv_lockstep_driver <KorvFull> <game folder> <output folder> <players> <ticks>
//                        [WITH <slot> <word>]... [ALL <word>]... [ENDS] [EXPECTLOSS <tick>]
//                        [HOSTDIES] [KILLHOSTRANDOM <seed>] [DIES <slot>]
//
// The driver owns the game's clock: a shared test clock (one file in the
// output folder) that it moves on in 10 ms steps only while every process
// waits for it, so the game runs the same however busy the machine is.
// Process 0 hosts (slot 0); the guests take the other slots in the order
// their joins arrive. Process i's output goes to p<i>.log and its
// tick lines to p<i>.ticks. WITH adds a word to one process's command line,
// ALL to every process's. ENDS: the game ends before its ticks (its scripts
// decide it); every process must have played the same ticks, all but the
// last (where each machine's own end enters the hash) with equal hashes.
// Exit code 0 when every process played all ticks with equal hashes; with
// EXPECTLOSS, when every process instead showed the loss of synchronisation
// and dumped its desync log, and the dumps first differ at the given tick.
// HOSTDIES: the host process ends during the game (a test setting of its
// own); KILLHOSTRANDOM: the driver kills it with SIGKILL once process 1 has
// played a number of ticks drawn from the seed. Then the other processes
// must play every tick with equal hashes, and the host's ticks agree as far
// as they go. DIES: the same for another process (its own test setting ends
// it). In each case every other process must have marked the dead player's
// slot absent at one and the same tick.
#include "platform/net_shared_clock.h"
#include "platform/process.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using korv::platform::SharedMsClock;
using korv::platform::TChildProcess;

constexpr uint32_t kStepMs = 10;

int Usage() {
    std::fprintf(stderr, "usage: korv_lockstep_driver <KorvFull> <game folder> <output folder> <players> <ticks> "
                         "[WITH <slot> <word>]... [ALL <word>]... [ENDS] [EXPECTLOSS <tick>] [HOSTDIES] "
                         "[KILLHOSTRANDOM <seed>] [DIES <slot>]\n");
    return 2;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The dumped desync log a process names in its output, as its lines per tick.
std::map<int, std::vector<std::string>> DumpedTicks(const std::string& log, bool& lost) {
    std::map<int, std::vector<std::string>> ticks;
    const std::string mark = "desync log dumped at tick ";
    std::string file;
    for (const std::string& l : ReadLines(log)) {
        if (l.find("Synchronization lost") != std::string::npos) lost = true;
        if (const size_t at = l.find(mark); at != std::string::npos && file.empty())
            file = l.substr(l.find(" to ", at) + 4);
    }
    if (file.empty()) return ticks;
    for (std::string l : ReadLines(file)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        const size_t colon = l.find(": ");
        if (colon == std::string::npos || colon == 0 || l.find_first_not_of("0123456789") != colon) continue;
        ticks[std::atoi(l.c_str())].push_back(l);
    }
    // The oldest tick may have lost lines to the ring's wrap.
    if (!ticks.empty()) ticks.erase(ticks.begin());
    return ticks;
}

int CheckLoss(const std::string& out, int players, int tick) {
    std::vector<std::map<int, std::vector<std::string>>> dumps;
    for (int i = 0; i < players; ++i) {
        bool lost = false;
        dumps.push_back(DumpedTicks(out + "/p" + std::to_string(i) + ".log", lost));
        if (!lost || dumps.back().empty()) {
            std::fprintf(stderr, "korv_lockstep_driver: process %d %s\n", i,
                         lost ? "dumped no desync log" : "did not show the loss of synchronisation");
            return 1;
        }
    }
    for (int i = 1; i < players; ++i) {
        int first = -1;
        for (const auto& [t, lines] : dumps[0]) {
            auto other = dumps[size_t(i)].find(t);
            if (other != dumps[size_t(i)].end() && other->second != lines) {
                first = t;
                break;
            }
        }
        if (first != tick) {
            std::fprintf(stderr, "korv_lockstep_driver: the dumps of processes 0 and %d first differ at tick %d, not %d\n",
                         i, first, tick);
            return 1;
        }
    }
    std::printf("korv_lockstep_driver: %d processes lost their synchronisation; the dumps first differ at tick %d\n",
                players, tick);
    return 0;
}

// The player slot a process played (guests that join at once may take
// their slots in either order), from its log; -1 when it names none.
int SlotOf(const std::string& out, int process) {
    const std::string mark = " players started, slot ";
    for (const std::string& l : ReadLines(out + "/p" + std::to_string(process) + ".log"))
        if (const size_t at = l.find(mark); at != std::string::npos) return std::atoi(l.c_str() + at + mark.size());
    return -1;
}

// The tick at which every process but the dead one marked the dead one's
// slot absent; -1 (reported) when one did not or they disagree.
int AbsentTick(const std::string& out, int players, int dead) {
    const int slot = SlotOf(out, dead);
    const std::string mark = "KorvFull: slot " + std::to_string(slot) + " absent from tick ";
    int tick = -1;
    for (int i = 0; i < players; ++i) {
        if (i == dead) continue;
        int seen = -1;
        for (const std::string& l : ReadLines(out + "/p" + std::to_string(i) + ".log"))
            if (l.rfind(mark, 0) == 0) seen = std::atoi(l.c_str() + mark.size());
        if (seen < 0 || (tick >= 0 && seen != tick)) {
            std::fprintf(stderr, "korv_lockstep_driver: process %d marked slot %d absent at tick %d, another at %d\n",
                         i, slot, seen, tick);
            return -1;
        }
        tick = seen;
    }
    std::printf("korv_lockstep_driver: slot %d of process %d absent from tick %d on every other machine\n", slot, dead,
                tick);
    return tick;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) return Usage();
    const std::string korv = argv[1], game = argv[2], out = argv[3];
    const int players = std::atoi(argv[4]), ticks = std::atoi(argv[5]);
    if (players < 1 || players > SharedMsClock::kSlots || ticks < 1) return Usage();
    std::vector<std::vector<std::string>> extra(static_cast<size_t>(players));
    int expectLoss = -1;
    bool hostDies = false, ends = false;
    int dying = 0; // the process that ends during the game
    int killAt = -1;
    for (int i = 6; i < argc; ++i) {
        if (std::string(argv[i]) == "HOSTDIES") {
            hostDies = true;
            continue;
        }
        if (std::string(argv[i]) == "KILLHOSTRANDOM" && i + 1 < argc) {
            hostDies = true;
            // A fixed draw per seed: somewhere in the first two thirds of the game.
            uint32_t x = uint32_t(std::strtoul(argv[++i], nullptr, 10)) * 2654435761u + 12345u;
            x ^= x >> 15;
            killAt = 10 + int(x % uint32_t(std::max(1, ticks * 2 / 3)));
            continue;
        }
        // DIES names a process; the slot it played comes from its log.
        if (std::string(argv[i]) == "DIES" && i + 1 < argc) {
            hostDies = true;
            dying = std::atoi(argv[++i]);
            if (dying < 0 || dying >= players) return Usage();
            continue;
        }
        if (std::string(argv[i]) == "ENDS") {
            ends = true;
            continue;
        }
        if (std::string(argv[i]) == "ALL" && i + 1 < argc) {
            for (auto& words : extra) words.push_back(argv[i + 1]);
            ++i;
            continue;
        }
        if (std::string(argv[i]) == "EXPECTLOSS" && i + 1 < argc) {
            expectLoss = std::atoi(argv[++i]);
            continue;
        }
        if (std::string(argv[i]) != "WITH" || i + 2 >= argc) return Usage();
        const int slot = std::atoi(argv[i + 1]);
        if (slot < 0 || slot >= players) return Usage();
        extra[size_t(slot)].push_back(argv[i + 2]);
        i += 2;
    }
    const std::string clockFile = out + "/clock";
    std::unique_ptr<SharedMsClock> clock;
    std::vector<std::unique_ptr<TChildProcess>> children;
    const int killAtFirst = killAt;
    // A game whose lobby failed (a player found no server, exit code 5) is
    // played again from the start, at most twice.
    for (int attempt = 0;; ++attempt) {
    killAt = killAtFirst;
    clock = SharedMsClock::Create(clockFile);
    children.clear();
    bool lobbyFailed = false;
    for (int i = 0; i < players; ++i) {
        std::vector<std::string> words = {"MULTIPLAYER"};
        if (i == 0) {
            // The host binds any port and publishes it through the clock file.
            words.insert(words.end(), {"HOST", std::to_string(players), "0"});
        } else {
            words.insert(words.end(), {"JOIN", "127.0.0.1:0", "NAME", "Guest" + std::to_string(i)});
        }
        const std::string base = out + "/p" + std::to_string(i);
        words.insert(words.end(), {"TICKS", std::to_string(ticks), "OUT", base + ".ticks", "CLOCK", clockFile,
                                   std::to_string(i)});
        words.insert(words.end(), extra[size_t(i)].begin(), extra[size_t(i)].end());
        children.push_back(std::make_unique<TChildProcess>());
        children.back()->RedirectOutput(base + ".log");
        if (!children.back()->Start(korv, words, game)) {
            std::fprintf(stderr, "korv_lockstep_driver: cannot start %s\n", korv.c_str());
            return 1;
        }
    }
    // The clock's budget: far more than the game needs, so that a game that
    // hangs ends the run instead of the test's time limit.
    const uint32_t limit = clock->Now() + uint32_t(ticks) * 200u + 120000u;
    bool stopped = false;
    for (;;) {
        const uint32_t marks = clock->Marks();
        bool running = false, idle = true, done = true;
        int playing = 0;
        for (int i = 0; i < players; ++i) {
            if (!children[size_t(i)]->Running()) continue;
            running = true;
            const SharedMsClock::SlotState st = clock->State(i);
            if (st == SharedMsClock::SlotState::Ended) continue;
            ++playing;
            if (st != SharedMsClock::SlotState::Idle || clock->IdleAt(i) != clock->Now()) idle = false;
            if (clock->Progress(i) < ticks) done = false;
        }
        if (!running) break;
        for (int i = 1; i < players; ++i)
            if (!children[size_t(i)]->Running() && children[size_t(i)]->ExitCode() == 5 && clock->Progress(i) == 0)
                lobbyFailed = true;
        if (lobbyFailed) {
            for (auto& c : children) c->Kill();
            break;
        }
        if (killAt >= 0 && players > 1 && clock->Progress(1) >= killAt && children[0]->Running()) {
            children[0]->Kill();
            std::printf("korv_lockstep_driver: host killed (SIGKILL) when process 1 had played %d ticks\n", killAt);
            killAt = -1;
            continue;
        }
        if (done && !stopped) {
            clock->RequestStop();
            stopped = true;
        }
        // Processes past their game need no clock to end.
        if (!idle || playing == 0) {
            clock->WaitForMarks(marks, 50);
            continue;
        }
        if (int32_t(clock->Now() - limit) > 0) {
            std::fprintf(stderr, "korv_lockstep_driver: the game did not end within its clock budget\n");
            for (auto& c : children) c->Kill();
            return 1;
        }
        clock->Advance(kStepMs);
    }
    if (!lobbyFailed || attempt == 2) break;
    std::printf("korv_lockstep_driver: a player found no server in the lobby; the game starts again\n");
    }
    if (expectLoss >= 0) return CheckLoss(out, players, expectLoss);
    int failures = 0;
    std::vector<std::vector<std::string>> lines;
    const int first = hostDies && dying == 0 ? 1 : 0;
    if (hostDies && players < 2) return Usage();
    for (int i = 0; i < players; ++i) {
        const int code = children[size_t(i)]->ExitCode();
        if (hostDies && i == dying) {
            lines.push_back(ReadLines(out + "/p" + std::to_string(i) + ".ticks"));
            continue;
        }
        if (code != 0) {
            std::fprintf(stderr, "korv_lockstep_driver: process %d ended with %d (see %s/p%d.log)\n", i, code,
                         out.c_str(), i);
            ++failures;
        }
        lines.push_back(ReadLines(out + "/p" + std::to_string(i) + ".ticks"));
        const bool sameEnd = ends && !lines.back().empty() && lines.back().size() == lines.front().size();
        if (int(lines.back().size()) != ticks && !sameEnd) {
            std::fprintf(stderr, "korv_lockstep_driver: process %d played %zu ticks of %d\n", i, lines.back().size(),
                         ticks);
            ++failures;
        }
    }
    const std::vector<std::string>& ref = lines[size_t(first)];
    for (int i = 0; i < players && failures == 0; ++i) {
        // An ended game's last tick holds each machine's own end (won or
        // lost) in its hash; the ticks before it must agree.
        const size_t compared = ends ? ref.size() - 1 : ref.size();
        for (size_t k = 0; k < lines[size_t(i)].size() && k < compared; ++k) {
            if (lines[size_t(i)][k] != ref[k]) {
                std::fprintf(stderr, "korv_lockstep_driver: process %d differs from process %d at \"%s\": \"%s\"\n",
                             i, first, ref[k].c_str(), lines[size_t(i)][k].c_str());
                ++failures;
                break;
            }
        }
    }
    if (failures != 0) return 1;
    if (hostDies && AbsentTick(out, players, dying) < 0) return 1;
    if (hostDies)
        std::printf("korv_lockstep_driver: process %d died after %zu ticks; ", dying,
                    lines[size_t(dying)].size());
    if (ends)
        std::printf("korv_lockstep_driver: the game ended after %zu ticks on every process; ", ref.size());
    std::printf("korv_lockstep_driver: %d processes, %d ticks, equal state hashes at every tick (last %s), clock %u ms\n",
                players, ticks, ref.back().c_str(), clock->Now() - 1000u);
    return 0;
}

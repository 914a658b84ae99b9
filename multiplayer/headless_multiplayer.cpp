#include "multiplayer/headless_multiplayer.h"

#include "multiplayer/script_multigame.h"

#include "core/cp1252.h"
#include "frontend/headless_mission.h"
#include "core/log.h"
#include "graphics/pixel_format.h"
#include "multiplayer/debug_form.h"
#include "multiplayer/desync.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/server.h"
#include "multiplayer/session.h"
#include "behaviour/sync_check.h"
#include "platform/error.h"
#include "platform/net_shared_clock.h"
#include "platform/process.h"
#include "script/areas.h"
#include "script/builtins/unit_placement.h"
#include "script/game_state.h"
#include "session/game_start.h"
#include "session/game_tick.h"
#include "session/game_options.h"
#include "session/lockstep_hooks.h"
#include "session/script_text.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/state/statehash.h"
#include "world/units/creation.h"
#include "world/units/destruction.h"

#include <array>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace korv::multiplayer {

namespace {
// The players whose check values differed from the majority's, as this
// machine saw them.
void PrintOutOfStep() {
    std::string slots;
    for (int32_t i = 0; i < kSyncSlots; ++i)
        if (SyncOutvotedSlots() >> i & 1) slots += " " + std::to_string(i);
    std::printf("KorvFull: players out of step:%s\n", slots.empty() ? " none" : slots.c_str());
}
} // namespace

namespace {

constexpr uint32_t kLobbyStepMs = 10;
constexpr uint32_t kIdleStepMs = 10;

struct TSwitch {
    bool host = false;
    int32_t players = 2;
    uint16_t port = 0;
    NetAddress server;
    int32_t ticks = 300;
    std::string out;
    std::string clockFile;
    int32_t clockSlot = 0;
    uint32_t dropAfterMs = 10000;
    std::string name;
    std::string password;
    int32_t desyncAt = -1;
    int32_t dieAfterBatch = -1;
    int32_t lastBatchTo = -1; // the batch of dieAfterBatch goes only to this slot
    int32_t dieAtTick = -1;
    // A test setting: from this tick on each tick takes slowMs more (a slow machine).
    int32_t slowFrom = -1, slowMs = 0;
    int32_t killHumanAt = -1;
    std::string map = "Skirmish";
    int32_t removeSide = -1, removeAt = -1;
    // Computer players in the slots after the human ones.
    int32_t computers = 0;
    // Per slot the side colour and the start position it plays (slot + 1 where none is given).
    std::vector<int32_t> sides, positions;
};

bool ParseNumber(const std::string& text, long lo, long hi, long& out) {
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && *end == 0 && out >= lo && out <= hi;
}

// "3,5": one number lo..8 a slot, at most 8.
bool ParseSlotList(const std::string& text, std::vector<int32_t>& out, long lo = 1) {
    out.clear();
    size_t from = 0;
    for (;;) {
        const size_t comma = text.find(',', from);
        long n = 0;
        if (!ParseNumber(text.substr(from, comma - from), lo, 8, n) || out.size() == 8) return false;
        out.push_back(int32_t(n));
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}

// A map is a folder name of the multiplayer maps: letters, digits, blanks and "_" only.
bool PlainMapName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != ' ') return false;
    return true;
}

std::string Parse(const std::vector<std::string>& args, size_t at, TSwitch& o) {
    auto word = [&](size_t i) { return i < args.size() ? AsciiUpper(args[i]) : std::string(); };
    long n = 0;
    if (word(at) == "HOST") {
        o.host = true;
        if (!ParseNumber(word(at + 1), 1, kMaxPlayers, n)) return "HOST needs a number of players 1..12";
        o.players = int32_t(n);
        if (!ParseNumber(word(at + 2), 0, 65535, n)) return "HOST needs a port";
        o.port = uint16_t(n);
        at += 3;
    } else if (word(at) == "JOIN") {
        const std::string a = at + 1 < args.size() ? args[at + 1] : std::string();
        const size_t colon = a.rfind(':');
        uint32_t ip = 0;
        if (colon == std::string::npos || !platform::ParseIpv4(a.substr(0, colon).c_str(), ip) ||
            !ParseNumber(a.substr(colon + 1), 0, 65535, n))
            return "JOIN needs <ipv4>:<port>";
        o.server = platform::MakeIpAddress(ip, uint16_t(n));
        at += 2;
    } else {
        return "MULTIPLAYER needs HOST or JOIN";
    }
    for (; at < args.size(); ++at) {
        const std::string w = word(at);
        if (w == "TICKS" && ParseNumber(word(at + 1), 0, 1000000, n)) {
            o.ticks = int32_t(n);
            ++at;
        } else if (w == "OUT" && at + 1 < args.size()) {
            o.out = args[++at];
        } else if (w == "CLOCK" && at + 2 < args.size() &&
                   ParseNumber(word(at + 2), 0, platform::SharedMsClock::kSlots - 1, n)) {
            o.clockFile = args[at + 1];
            o.clockSlot = int32_t(n);
            at += 2;
        } else if (w == "DROPAFTER" && ParseNumber(word(at + 1), 0, 10000000, n)) {
            o.dropAfterMs = uint32_t(n);
            ++at;
        } else if (w == "DESYNCAT" && ParseNumber(word(at + 1), 1, 1000000, n)) {
            o.desyncAt = int32_t(n);
            ++at;
        } else if (w == "DIEAFTERBATCH" && ParseNumber(word(at + 1), 1, 1000000, n)) {
            o.dieAfterBatch = int32_t(n);
            ++at;
        } else if (w == "LASTBATCHTO" && ParseNumber(word(at + 1), 0, kMaxPlayers - 1, n)) {
            o.lastBatchTo = int32_t(n);
            ++at;
        } else if (long m = 0; w == "SLOWFROM" && ParseNumber(word(at + 1), 1, 1000000, n) &&
                                ParseNumber(word(at + 2), 1, 10000, m)) {
            o.slowFrom = int32_t(n);
            o.slowMs = int32_t(m);
            at += 2;
        } else if (w == "DIEATTICK" && ParseNumber(word(at + 1), 1, 1000000, n)) {
            o.dieAtTick = int32_t(n);
            ++at;
        } else if (w == "KILLHUMAN" && ParseNumber(word(at + 1), 1, 1000000, n)) {
            o.killHumanAt = int32_t(n);
            ++at;
        } else if (w == "NAME" && at + 1 < args.size()) {
            o.name = args[++at].substr(0, 20);
        } else if (w == "PASSWORD" && at + 1 < args.size()) {
            o.password = args[++at].substr(0, 20);
        } else if (w == "REMOVESIDE" && ParseNumber(word(at + 1), 0, 8, n)) {
            o.removeSide = int32_t(n);
            if (!ParseNumber(word(at + 2), 1, 1000000, n)) return "REMOVESIDE needs a side and a tick";
            o.removeAt = int32_t(n);
            at += 2;
        } else if (w == "COMPUTERS" && ParseNumber(word(at + 1), 0, 7, n)) {
            o.computers = int32_t(n);
            ++at;
        } else if (w == "MAP" && at + 1 < args.size() && PlainMapName(args[at + 1])) {
            o.map = args[++at];
        } else if (w == "SIDES" && at + 1 < args.size() && ParseSlotList(args[at + 1], o.sides, 0)) {
            ++at;
        } else if (w == "POSITIONS" && at + 1 < args.size() && ParseSlotList(args[at + 1], o.positions)) {
            ++at;
        } else {
            return "unknown word " + args[at];
        }
    }
    if (o.name.empty()) o.name = o.host ? "Host" : "Guest";
    return {};
}

// A test setting given to every machine: the first human of side 1 on the
// map dies before the tick, as a hit would kill it. Side 1's machine keeps
// its dead-unit copy; every other machine only takes the copy's number.
void KillFirstHumanOfSide1() {
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tjednotka* o = ObjectTable[i];
        if (o == nullptr || o->kind != kKindHuman || o->side != 1 || o->placed == 0 || o->dead_unit != 0) continue;
        const int32_t number = o->number;
        destroy_unit(o, true);
        const tjednotka* copy = ObjectTable[ObjectCount - 1];
        if (copy != nullptr && copy->dead_unit != 0 && copy->nostop == number)
            std::printf("KorvFull: human %d of side 1 died before tick %d; dead-unit copy %d kept on this machine\n",
                        number, GameTick + 1, copy->number);
        else
            std::printf("KorvFull: human %d of side 1 died before tick %d; number %d taken without a copy\n", number,
                        GameTick + 1, ObjectCount);
        return;
    }
    std::printf("KorvFull: no human of side 1 on the map before tick %d\n", GameTick + 1);
}

// A test setting given to every machine: the side's units leave the map
// before the tick, on all machines alike.
void RemoveSideUnits(int32_t side) {
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (const tjednotka* o = ObjectTable[i]; o != nullptr && o->placed != 0 && o->side == side)
            TakeUnitOffMap(o->number);
    std::printf("KorvFull: test setting: the units of side %d left the map before tick %d\n", side, GameTick + 1);
}

// The side colour and start position of a slot: the switches' or slot + 1.
int32_t SlotChoice(const std::vector<int32_t>& chosen, int32_t slot) {
    return size_t(slot) < chosen.size() ? chosen[size_t(slot)] : slot + 1;
}

// The start of the game on this machine once the server loads it.
void StartGameHere(TMulti& s, const TSwitch& o) {
    const tmultigame g = s.Game();
    // Each player plays its side alone, in a team of its own (team slot + 1),
    // as the lobby's start check would have written it; the scripts see it too.
    tmultigame sides = g;
    for (int32_t side = 1; side <= 8; ++side) sides.sides[size_t(side)] = tmultiteam{};
    for (auto& row : sides.teams) row.fill(-1), row[0] = 0;
    // The computer players every machine adds alike: no machine of theirs
    // reports, so they are not awaited.
    sides.playerCount = std::min(g.playerCount + o.computers, int32_t(sides.players.size()));
    for (int32_t i = g.playerCount; i < sides.playerCount; ++i) {
        tmultiplayer& c = sides.players[size_t(i)];
        c = tmultiplayer{};
        c.name = "Computer " + std::to_string(i - g.playerCount + 1);
        c.computer = 1;
    }
    GamePlayers.clear();
    for (int32_t i = 0; i < sides.playerCount; ++i) {
        const int32_t side = i < 8 ? SlotChoice(o.sides, i) : 0;
        TGamePlayer p;
        p.name = Cp1252ToUtf16(sides.players[size_t(i)].name);
        p.side = uint8_t(side);
        p.computer = sides.players[size_t(i)].computer != 0;
        p.present = sides.players[size_t(i)].present != 0;
        GamePlayers.push_back(p);
        sides.players[size_t(i)].side = side;
        sides.players[size_t(i)].team = side != 0 ? i + 1 : -1;
        // Side 0 for a human slot: a spectator, who plays no side.
        sides.players[size_t(i)].spectator = side == 0 && !p.computer ? 1 : 0;
        if (side == 0) continue;
        tmultiteam& t = sides.sides[size_t(side)];
        if (t.memberCount == 0) {
            t.lobbyTeam = i + 1;
            t.startPosition = SlotChoice(o.positions, i);
            auto& row = sides.teams[size_t(i + 1)];
            row[0] = 1;
            row[1] = t.startPosition;
            row[9] = side;
        }
        t.members[size_t(t.memberCount++)] = i;
    }
    const int32_t ownSide = g.ownSlot >= 0 && g.ownSlot < 8 ? SlotChoice(o.sides, g.ownSlot) : 0;
    sides.ownSide = ownSide;
    ScriptMultiGame = ScriptMultiGameOf(sides, 0, s.IAmServer());
    MultiplayerGame = 1;
    LogFileNumber = g.ownSlot;
    ClearDesyncRing();
    session::MultiplayerStart.map_name = o.map;
    session::MultiplayerStart.seed = kDeveloperMissionSeed;
    session::MultiplayerStart.local_slot = g.ownSlot;
    session::MultiplayerStart.local_side = ownSide;
    // The game runs as a mission: fallen humans leave their dead-unit copies.
    MissionRunning = true;
    session::StartMultiplayerMission();
    session::MultiWaitingForStart = true;
    std::printf("KorvFull: multiplayer game of %d players started, slot %d on side %d, map %s\n", g.playerCount,
                g.ownSlot, ownSide, o.map.c_str());
}

// The placed units of every side that has some, as "side:count (nation n)"
// with the nation of the side's first unit.
void PrintSidesUnits() {
    std::array<int32_t, 9> count{}, nation{};
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (const tjednotka* o = ObjectTable[i]; o != nullptr && o->placed != 0 && o->side <= 8)
            if (count[o->side]++ == 0) nation[o->side] = o->nation;
    std::printf("KorvFull: units of the sides after tick %d:", GameTick);
    for (int32_t side = 0; side <= 8; ++side)
        if (count[size_t(side)] != 0)
            std::printf(" %d:%d (nation %d)", side, count[size_t(side)], nation[size_t(side)]);
    std::printf("\n");
}

// The hex whose screen rectangle's middle lies nearest the middle of this
// machine's view (the view opens on the machine's own side).
void PrintViewHex() {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    const int64_t cx = ViewLeft + ViewWidth / 2, cy = ViewTop + ViewHeight / 2;
    int64_t best = -1;
    int32_t bx = 0, by = 0;
    for (int32_t y = m->first_row; y <= m->last_row; ++y)
        for (int32_t x = m->row_first[y]; x <= m->row_last[y]; ++x) {
            const TMapRect r = AreaScreenGeometry().HexScreenRect(x, y);
            const int64_t dx = (r.left + r.right) / 2 - cx, dy = (r.top + r.bottom) / 2 - cy;
            if (best < 0 || dx * dx + dy * dy < best) best = dx * dx + dy * dy, bx = x, by = y;
        }
    std::printf("KorvFull: the view shows hex (%d, %d) after tick %d\n", bx, by, GameTick);
}

int Play(const TSwitch& o, platform::MsClock& clock, platform::SharedMsClock* shared) {
    NetSettings settings;
    settings.bindIpv4 = platform::kLoopbackIpv4;
    settings.broadcastIpv4 = platform::kLoopbackIpv4;
    settings.serverPort = o.port;
    TMulti s(clock, settings);
    s.SetPlayerName(o.name);
    s.SetPassword(o.password);
    s.SetJoinFromCommandLine(true);
    s.OpenNetwork();
    if (o.host) {
        s.HostGame();
        s.WithHostedServer([&](TGameServer& server) {
            const unsigned port = server.OwnAddress().Port();
            std::printf("KorvFull: hosting on port %u\n", port);
            if (shared != nullptr) shared->Publish(port);
        });
    } else {
        // Port 0 under a test clock: the host (participant 0) names its port.
        NetAddress server = o.server;
        while (server.Port() == 0 && shared != nullptr) {
            if (const int64_t port = shared->Published(0); port > 0) {
                server = platform::MakeIpAddress(server.Ipv4(), uint16_t(port));
            } else if (shared->State(0) == platform::SharedMsClock::SlotState::Ended) {
                break;
            } else {
                clock.Pause(kLobbyStepMs);
            }
        }
        if (server.Port() != 0 && s.BeginJoin(server)) {
            const uint32_t from = clock.Now();
            while (s.JoinStep()) clock.Pause(kLobbyStepMs);
            s.FinishJoin();
            if (!s.Joined())
                std::printf("KorvFull: no answer from port %u between clock %u and %u (%d datagrams sent, %d received)\n",
                            unsigned(server.Port()), from, clock.Now(), s.Client() ? s.Client()->datagramsSent.load() : -1,
                            s.Client() ? s.Client()->datagramsReceived.load() : -1);
        }
    }
    if (!s.Joined()) {
        std::fprintf(stderr, "KorvFull: no game: %s\n", Utf16ToCp1252(s.StatusText()).c_str());
        s.CloseNetwork();
        return kExitNoServer;
    }
    // The lobby: each player shows the list it has (the server's start
    // check wants every player to have seen the last one).
    auto lobbyStep = [&] {
        s.SetShownPlayersVersion(s.PlayersVersionApplied());
        clock.Pause(kLobbyStepMs);
    };
    if (o.host && o.dieAfterBatch > 0) {
        const int32_t last = o.dieAfterBatch;
        // The host dies while it sends: its last batch reaches one player only.
        if (o.lastBatchTo >= 0) {
            const int32_t to = o.lastBatchTo;
            s.SetBatchFilter([last, to](int32_t slot, int32_t lastTick) { return lastTick < last || slot == to; });
        }
        s.SetTicksSentObserver([last, &s](int32_t sent) {
            if (sent < last) return;
            // What its server refused of its peers and the memory it held, as
            // the last words of a process that dies without a goodbye.
            s.WithHostedServer([](TGameServer& server) {
                std::printf("KorvFull: refused by the server: %s\n", server.Server().Refusals().Summary().c_str());
            });
            std::printf("KorvFull: refused by the session: %s\n", s.Refusals().Summary().c_str());
            PrintOutOfStep();
            std::printf("KorvFull: resident memory %lld KiB\n", static_cast<long long>(platform::ResidentKiB()));
            std::fflush(stdout);
            platform::KillThisProcess();
        });
    }
    if (o.host) {
        while (s.Game().playerCount < o.players) lobbyStep();
        s.WithHostedServer([](TGameServer& server) {
            std::printf("KorvFull: refused by the server in the lobby: %s\n",
                        server.Server().Refusals().Summary().c_str());
        });
        s.StartGame(0);
    }
    FILE* out = o.out.empty() ? nullptr : std::fopen(o.out.c_str(), "w");
    auto link = MultiLink(s);
    TDropAfterUi ui(s, clock, o.dropAfterMs);
    TMultiGameHooks hooks(*link, clock, &ui);
    bool started = false, syncLostShown = false;
    std::array<bool, kMaxPlayers> present{};
    int32_t hostShown = 0;
    bool changing = false;
    int32_t done = 0;
    int code = 0;
    for (;;) {
        if (!started) {
            const uint8_t state = s.SessionState();
            if (state == kStateLoading || state == kStateRunning) {
                StartGameHere(s, o);
                InstallDesyncHooks(true);
                std::printf("KorvFull: loading at clock %u ms\n", clock.Now());
                hooks.Install();
                for (size_t i = 0; i < GamePlayers.size() && i < present.size(); ++i)
                    present[i] = GamePlayers[i].present;
                started = true;
            } else if (!s.Joined()) {
                code = kExitSessionLost;
                break;
            } else {
                lobbyStep();
            }
            continue;
        }
        session::OnGameFrame();
        if (s.HostChanging() != changing) {
            changing = s.HostChanging();
            std::printf("KorvFull: host change %s at tick %d (chosen %d)\n", changing ? "begins" : "ends", GameTick,
                        s.ChosenCandidate());
        }
        if (ui.lost) {
            std::fprintf(stderr, "KorvFull: the session lost its server at tick %d\n", GameTick);
            code = kExitSessionLost;
            break;
        }
        const bool ended = ScriptGameState.end_of_mission != 0;
        if (!session::MultiWaitingForStart && !ended && session::OnWaitForTick()) {
            if (GameTick + 1 == o.desyncAt) ChangeOneCountedField();
            if (GameTick + 1 == o.killHumanAt) KillFirstHumanOfSide1();
            if (GameTick + 1 == o.removeAt) RemoveSideUnits(o.removeSide);
            session::GameTick();
            if (!syncLostShown && session::DisplayLines.count > 0 &&
                session::DisplayLines.lines[0] == session::kSyncLostLine) {
                syncLostShown = true;
                std::printf("KorvFull: %s at tick %d\n", Utf16ToCp1252(session::DisplayLines.lines[0]).c_str(),
                            GameTick);
            }
            ++done;
            if (done == 1) PrintSidesUnits(), PrintViewHex();
            for (size_t i = 0; i < GamePlayers.size() && i < present.size(); ++i) {
                if (present[i] && !GamePlayers[i].present)
                    std::printf("KorvFull: slot %zu absent from tick %d\n", i, GameTick);
                present[i] = GamePlayers[i].present;
            }
            if (done <= o.ticks) {
                const uint64_t hash = ComputeStateHash();
                std::printf("%6d %016" PRIx64 "\n", GameTick, hash);
                // Written through at once: a host killed in a test leaves every tick it played.
                if (out != nullptr) std::fprintf(out, "%d %016" PRIx64 "\n", GameTick, hash), std::fflush(out);
            }
            if (shared != nullptr) shared->SetProgress(done);
            // A test setting: this player's machine dies (no goodbye) after the tick.
            if (GameTick == o.dieAtTick) platform::KillThisProcess();
            if (o.slowFrom > 0 && GameTick >= o.slowFrom) clock.Pause(uint32_t(o.slowMs));
            if (s.CurrentHostSlot() != hostShown) {
                hostShown = s.CurrentHostSlot();
                std::printf("KorvFull: slot %d hosts the game from tick %d\n", hostShown, GameTick);
            }
        } else if (!session::MultiWaitingForStart) {
            clock.Pause(kIdleStepMs);
        }
        const bool finished = done >= o.ticks || ended;
        // An ended game plays no more ticks: the driver need not wait for them.
        if (ended && shared != nullptr) shared->SetProgress(o.ticks);
        if (finished && (shared == nullptr || shared->StopRequested())) break;
    }
    if (out != nullptr) std::fclose(out);
    std::printf("KorvFull: stopping at clock %u ms\n", clock.Now());
    // What the peers sent and what was refused of it, and the memory held.
    if (TSockThread* c = s.Client())
        std::printf("KorvFull: client socket received %d datagrams, sent %d\n", c->datagramsReceived.load(),
                    c->datagramsSent.load());
    std::printf("KorvFull: refused by the session: %s\n", s.Refusals().Summary().c_str());
    s.WithHostedServer([](TGameServer& server) {
        std::printf("KorvFull: server socket received %d datagrams, sent %d\n", server.Thread().datagramsReceived.load(),
                    server.Thread().datagramsSent.load());
        std::printf("KorvFull: refused by the server: %s\n", server.Server().Refusals().Summary().c_str());
    });
    PrintOutOfStep();
    std::printf("KorvFull: resident memory %lld KiB\n", static_cast<long long>(platform::ResidentKiB()));
    std::printf("KorvFull: buildings by side (all/finished):%s\n", BuildingsBySide().c_str());
    std::printf("KorvFull: multiplayer game stopped at tick %d, end kind %d, state hash %016" PRIx64 "\n", GameTick,
                int(ScriptGameState.end_of_mission), ComputeStateHash());
    hooks.Uninstall();
    InstallDesyncHooks(false);
    s.Leave();
    s.CloseNetwork();
    MultiplayerGame = 0;
    MissionRunning = false;
    return code;
}

// The network test in the window: one session, its hooks and the debug form.
struct TNetworkTest {
    TSwitch o;
    std::unique_ptr<TMulti> session;
    std::unique_ptr<TLockstepLink> link;
    std::unique_ptr<TDropAfterUi> ui;
    std::unique_ptr<TMultiGameHooks> hooks;
    TMultiDebugForm* form = nullptr;
    bool joining = false, started = false;
};
std::unique_ptr<TNetworkTest> g_test;

// The lobby's share of a frame: the join, the start when every player is
// there, and once the server loads the game the hooks (no simulation runs:
// the loading tick only counts).
class TNetworkTestUi final : public TLockstepUi {
public:
    TNetworkTestUi(TDropAfterUi& drop, TLockstepUi* window) : drop_(drop), window_(window) {}
    void ShowWaitFor(int32_t mode, bool visible) override {
        if (window_ != nullptr) window_->ShowWaitFor(mode, visible);
        drop_.ShowWaitFor(mode, visible);
    }
    void HideWaitFor() override {
        if (window_ != nullptr) window_->HideWaitFor();
    }
    void GameScreenCommand(int32_t command) override {
        if (window_ != nullptr) window_->GameScreenCommand(command);
        drop_.GameScreenCommand(command);
    }
    void RunLoadingTick() override { ++GameTick; }

private:
    TDropAfterUi& drop_;
    TLockstepUi* window_;
};
std::unique_ptr<TNetworkTestUi> g_testUi;

void NetworkTestFrame() {
    TNetworkTest& t = *g_test;
    TMulti& s = *t.session;
    if (t.joining) {
        if (!s.JoinStep()) {
            s.FinishJoin();
            t.joining = false;
        }
        return;
    }
    if (!s.Joined() || t.started) return;
    s.SetShownPlayersVersion(s.PlayersVersionApplied());
    if (t.o.host && s.Game().playerCount >= t.o.players) s.StartGame(0);
    const uint8_t state = s.SessionState();
    if (state == kStateLoading || state == kStateRunning) {
        session::MultiWaitingForStart = true;
        t.hooks->Install();
        t.started = true;
    }
}

} // namespace

TMulti* NetworkTestSession() { return g_test ? g_test->session.get() : nullptr; }

void NetworkTestCommand(int32_t command) {
    if (g_test && g_test->form != nullptr && command == kCommandLeaveGame) g_test->form->Command(kDebugLeaveCommand);
}

bool ShowNetworkTest(const std::vector<std::string>& args, TLockstepUi* windowUi) {
    size_t at = 0;
    while (at < args.size() && AsciiUpper(args[at]) != "NETTEST") ++at;
    if (at == args.size()) return false;
    auto t = std::make_unique<TNetworkTest>();
    if (const std::string error = Parse(args, at + 1, t->o); !error.empty()) {
        std::fprintf(stderr, "KorvFull: %s (NETTEST HOST <players> <port> | JOIN <ipv4>:<port>)\n", error.c_str());
        return false;
    }
    platform::MsClock& clock = platform::SystemClock();
    NetSettings settings;
    settings.bindIpv4 = platform::kLoopbackIpv4;
    settings.broadcastIpv4 = platform::kLoopbackIpv4;
    settings.serverPort = t->o.port;
    t->session = std::make_unique<TMulti>(clock, settings);
    TMulti& s = *t->session;
    s.SetPlayerName(t->o.name);
    s.OpenNetwork();
    if (t->o.host) {
        s.HostGame();
    } else {
        t->joining = s.BeginJoin(t->o.server);
    }
    t->link = MultiLink(s);
    t->ui = std::make_unique<TDropAfterUi>(s, clock, t->o.dropAfterMs);
    g_testUi = std::make_unique<TNetworkTestUi>(*t->ui, windowUi);
    t->hooks = std::make_unique<TMultiGameHooks>(*t->link, clock, g_testUi.get());
    t->form = TDXControl::Make<TMultiDebugForm>(Desktop, 0, 0, ScreenWidth, ScreenHeight, u"MultiDebugForm");
    t->form->ScreenMode = 1; // the menus' 800 x 600
    t->form->Session = &s;
    t->form->Clock = &clock;
    t->form->BeforeFrame = NetworkTestFrame;
    t->form->OnLeave = [] { std::printf("KorvFull: the network test left its game\n"); };
    g_test = std::move(t);
    g_test->form->Show();
    std::printf("KorvFull: network test %s (%dx%d)\n", g_test->o.host ? "hosting" : "joining", ScreenWidth,
                ScreenHeight);
    return true;
}

void CloseNetworkTest() {
    if (!g_test) return;
    g_test->hooks->Uninstall();
    g_test->session->CloseNetwork();
    std::printf("KorvFull: network test ended after %d ticks\n", g_test->form->TicksConsumed());
    g_test->form->DestroyTree();
    g_test->form = nullptr;
    g_test.reset();
    g_testUi.reset();
}

std::optional<int> RunHeadlessMultiplayer(const std::vector<std::string>& args) {
    size_t at = 0;
    while (at < args.size() && AsciiUpper(args[at]) != "MULTIPLAYER") ++at;
    if (at == args.size()) return std::nullopt;
    // Every line reaches the output at once: a test may kill this process.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TSwitch o;
    if (const std::string error = Parse(args, at + 1, o); !error.empty()) {
        std::fprintf(stderr, "KorvFull: %s (MULTIPLAYER HOST <players> <port> | JOIN <ipv4>:<port> [TICKS n] "
                             "[OUT file] [CLOCK file slot] [DROPAFTER ms] [NAME text])\n",
                     error.c_str());
        return kExitUsage;
    }
    std::unique_ptr<platform::SharedMsClock> shared;
    try {
        if (!o.clockFile.empty()) shared = platform::SharedMsClock::Open(o.clockFile, o.clockSlot);
    } catch (const Error& e) {
        std::fprintf(stderr, "KorvFull: %s\n", e.text().c_str());
        return kExitUsage;
    }
    platform::MsClock& clock = shared ? static_cast<platform::MsClock&>(*shared) : platform::SystemClock();
    InstallHeadlessGameModule();
    // The players of a headless game choose no game options: they post no
    // option lines, whose tick the server's merge would give by the network's
    // timing, so that a game and its reference run agree tick by tick.
    session::SetGameOptionSetters(nullptr);
    int code = 0;
    try {
        code = Play(o, clock, shared.get());
    } catch (const Error& e) {
        std::fprintf(stderr, "KorvFull: multiplayer game failed: %s\n", e.text().c_str());
        code = kExitNoMission;
    }
    session::ClearLockstepHooks();
    EndHeadlessRun();
    return code;
}

} // namespace korv::multiplayer

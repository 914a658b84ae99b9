// The game protocol: encoding and decoding each message kind against a
// memcpy of its bytes, sealing and opening a datagram against the plain CRC
// frame, the signatures of the tick stream against its sealed frames alone,
// and the lockstep relay with 4 and 12 players on loopback.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "multiplayer/keyring.h"
#include "multiplayer/messages.h"
#include "multiplayer/session.h"
#include "multiplayer/signatures.h"
#include "multiplayer/tick_text.h"
#include "platform/net_socket.h"

using namespace korv;
using namespace korv::multiplayer;

namespace {

struct KindCase {
    const char* name;
    std::function<void(tmultipacket&)> encode;
    std::function<bool(const Frame&)> decode;
};

template <class M>
KindCase Case(const char* name, M message) {
    return {name, [message](tmultipacket& p) { Encode(p, message); },
            [](const Frame& f) {
                M m;
                return Decode(f, m);
            }};
}

std::vector<KindCase> Cases() {
    std::vector<KindCase> out;
    ServerInfo info;
    info.hostName = "Host";
    info.modName = "mod";
    out.push_back({"server_info", [info](tmultipacket& p) { Encode(p, kServerInfo, info); },
                   [](const Frame& f) {
                       ServerInfo m;
                       return Decode(f, m);
                   }});
    JoinRequest join;
    join.name = "Player";
    join.password = "pass";
    out.push_back(Case("join", join));
    out.push_back(Case("join_result", JoinResult{}));
    out.push_back(Case("keep_alive", KeepAlive{}));
    out.push_back(Case("status", Status{}));
    out.push_back(Case("names", Names{"A\rB\rC\r"}));
    PlayersList players;
    players.count = 12;
    for (auto& r : players.players) {
        r.name = "Someone";
    }
    out.push_back(Case("players", players));
    Options options;
    options.map = "missions_multiplayer\\map";
    out.push_back(Case("options", options));
    out.push_back(Case("ladder_names", LadderNames{}));
    out.push_back(Case("player_settings", PlayerSettings{}));
    out.push_back(Case("server_message", ServerMessage{3, {0, 1, "[Someone]  hello there"}}));
    out.push_back(Case("status_broadcast", StatusBroadcast{4, {}}));
    TickBatch batch;
    for (int i = 0; i < 5; ++i) {
        batch.ticks.push_back({false, std::string(60, 'c'), 1 << 28 | i, i});
    }
    out.push_back(Case("tick_batch", batch));
    out.push_back(Case("command", Command{1 << 28 | 1, 5, "MOVE 10 20 30 40"}));
    out.push_back(Case("setting_change", SettingChange{17, 1, 0, 0, -1, "1;2;3;4;5;6;7;8;9;10;11;12;13;14"}));
    out.push_back(Case("chat", Chat{0, "0123\x01[Someone]  hello"}));
    out.push_back(Case("candidate_announce", CandidateAnnounce{1, 2, 3}));
    out.push_back(Case("candidate_reply", CandidateReply{1, 2, 3}));
    out.push_back({"int32", [](tmultipacket& p) { EncodeInt32(p, kTickResendRequest, 7); },
                   [](const Frame& f) {
                       int32_t v;
                       return DecodeInt32(f, v);
                   }});
    // The one-byte kinds share one codec; each kind gets its own case.
    struct ByteKind {
        const char* name;
        uint8_t kind, value;
    };
    for (ByteKind b : {ByteKind{"byte_start", kStart, 1}, ByteKind{"byte_drop_unresponsive", kDropUnresponsive, 1},
                       ByteKind{"byte_speed_step", kSpeedStep, 10}, ByteKind{"byte_pause_state", kPauseState, 1}}) {
        out.push_back({b.name, [b](tmultipacket& p) { EncodeByte(p, b.kind, b.value); },
                       [](const Frame& f) {
                           uint8_t v;
                           return DecodeByte(f, v);
                       }});
    }
    out.push_back({"empty", [](tmultipacket& p) { EncodeEmpty(p, kLanQuery); },
                   [](const Frame& f) { return DecodeEmpty(f); }});
    return out;
}

Frame FrameOf(const tmultipacket& p) {
    return Frame{PacketKind(p), PacketPayload(p), PacketLength(p)};
}

void BM_Encode(benchmark::State& state, KindCase c) {
    tmultipacket p{};
    for (auto _ : state) {
        c.encode(p);
        benchmark::DoNotOptimize(p.data);
    }
}

void BM_Decode(benchmark::State& state, KindCase c) {
    tmultipacket p{};
    c.encode(p);
    SealPacket(p);
    Frame f = FrameOf(p);
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.decode(f));
    }
}

// The reference: copying the same bytes.
void BM_Memcpy(benchmark::State& state, KindCase c) {
    tmultipacket p{};
    c.encode(p);
    SealPacket(p);
    int32_t n = PacketLength(p);
    uint8_t out[600];
    for (auto _ : state) {
        std::memcpy(out, PacketPayload(p), size_t(n));
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = double(n);
}

// A tick batch of five ticks with a command each, the datagram a running
// game sends most.
tmultipacket BatchPacket() {
    TickBatch batch;
    for (int i = 0; i < 5; ++i) batch.ticks.push_back({false, std::string(60, 'c'), 1 << 28 | i, i});
    tmultipacket p{};
    Encode(p, batch);
    return p;
}

// The worst of the datagram times measured in blocks of 256, in ns each.
template <class Fn>
void TimeDatagrams(benchmark::State& state, Fn one) {
    double worst = 0;
    int n = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        one();
        if (++n == 256) {
            const auto t1 = std::chrono::steady_clock::now();
            worst = std::max(worst, std::chrono::duration<double, std::nano>(t1 - t0).count() / n);
            t0 = t1, n = 0;
        }
    }
    state.counters["worst_block_ns_per_datagram"] = worst;
}

// The reference: the frame of before, its CRC written by the sender and
// checked by the receiver.
void BM_DatagramCrcFrame(benchmark::State& state) {
    tmultipacket p = BatchPacket();
    Frame f;
    TimeDatagrams(state, [&] {
        SealPacket(p);
        benchmark::DoNotOptimize(OpenDatagram(p.data, PacketWireSize(p), f));
    });
    state.counters["bytes"] = PacketWireSize(p);
}
BENCHMARK(BM_DatagramCrcFrame);

// The same datagram sealed by one key pair for another and opened there:
// the CRC frame, a counter and a tag over both, checked with the counter.
void BM_DatagramSealed(benchmark::State& state) {
    TKeyring sender, receiver;
    const TPeerKey to{receiver.PublicKey(), kRoleServer}, from{sender.PublicKey(), kRoleSession};
    tmultipacket p = BatchPacket();
    uint8_t wire[kMaxSealedDatagram];
    Frame f;
    int32_t n = 0;
    bool ok = true;
    TimeDatagrams(state, [&] {
        n = sender.Seal(kRoleSession, to, p, wire);
        ok = receiver.Open(kRoleServer, from, wire, n, f) && ok;
    });
    if (!ok) state.SkipWithError("a sealed datagram did not open");
    state.counters["bytes"] = n;
}
BENCHMARK(BM_DatagramSealed);

// What a machine does with the tick stream at 8 players, each giving an
// order every 10 ticks (about 3.5 a second at 35 ticks a second, a busy
// game): in 10 ticks eight of the players' commands go from the server to
// the session (the host's machine does both ends). The reference seals and
// opens the batches as they were without signatures: two of five ticks. The
// signed run seals and opens the batches the server now sends (the
// commands' signatures make them three: a batch takes 350 bytes of
// entries) and adds what the signatures cost: the server signs each batch,
// the session checks each batch's signature and every command's owner's
// signature, and the player signs its own order. Both report the CPU time
// per tick.
constexpr int kTicksPerRound = 10, kPlayers = 8;

struct TickStream {
    TKeyring server, session;
    std::array<TKeyring, kPlayers> players;
    TPeerKey toSession{session.PublicKey(), kRoleSession}, fromServer{server.PublicKey(), kRoleServer};
    std::vector<TickBatch> plain, signedBatches;
    TickStream() {
        // Ticks 0..7 hold one command each (player t's), ticks 8 and 9 none.
        std::vector<TickEntry> ticks;
        for (int t = 0; t < kTicksPerRound; ++t) {
            TickEntry e;
            if (t < kPlayers) {
                const int32_t id = int32_t(uint32_t(t + 1) << 28 | 1u);
                e = {false, "+m0001,0001,0017,0017", id, t};
            }
            ticks.push_back(e);
        }
        for (int first : {0, 5}) {
            TickBatch b;
            b.firstTick = first;
            b.ticks.assign(ticks.begin() + first, ticks.begin() + first + 5);
            plain.push_back(b);
        }
        for (TickEntry& e : ticks)
            if (!e.empty) e.signatures.push_back(SignCommand(players[size_t(CommandSlot(e.id))], e.id, e.time, e.text));
        // As the server splits them: ticks 0..2, 3..4, 5..9.
        for (auto [first, last] : {std::pair{0, 2}, std::pair{3, 4}, std::pair{5, 9}}) {
            TickBatch b;
            b.firstTick = first;
            b.ticks.assign(ticks.begin() + first, ticks.begin() + last + 1);
            signedBatches.push_back(b);
        }
    }
};

// The CPU time per tick of the rounds measured.
void PerTick(benchmark::State& state) {
    state.counters["time_per_tick"] = benchmark::Counter(
        kTicksPerRound, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TickStreamSealed(benchmark::State& state) {
    TickStream s;
    uint8_t wire[kMaxSealedDatagram];
    Frame f;
    bool ok = true;
    for (auto _ : state) {
        for (const TickBatch& b : s.plain) {
            tmultipacket p{};
            Encode(p, b);
            const int32_t n = s.server.Seal(kRoleServer, s.toSession, p, wire);
            TickBatch m;
            ok = s.session.Open(kRoleSession, s.fromServer, wire, n, f) && Decode(f, m) && ok;
        }
    }
    if (!ok) state.SkipWithError("a sealed batch did not open");
    PerTick(state);
}
BENCHMARK(BM_TickStreamSealed)->Unit(benchmark::kMicrosecond);

void BM_TickStreamSignedAndSealed(benchmark::State& state) {
    TickStream s;
    uint8_t wire[kMaxSealedDatagram];
    Frame f;
    bool ok = true;
    for (auto _ : state) {
        TSignature own = SignCommand(s.players[0], 1 << 28 | 2, 0, "+m0002,0002,0017,0017");
        benchmark::DoNotOptimize(own);
        for (const TickBatch& b : s.signedBatches) {
            tmultipacket p{};
            Encode(p, b);
            SignBatch(s.server, p);
            const int32_t n = s.server.Seal(kRoleServer, s.toSession, p, wire);
            TickBatch m;
            if (!s.session.Open(kRoleSession, s.fromServer, wire, n, f) || !BatchSigned(s.server.PublicKey(), f) ||
                !Decode(f, m)) {
                ok = false;
                continue;
            }
            for (const TickEntry& e : m.ticks) {
                if (e.empty) continue;
                ok = e.signatures.size() == 1 &&
                     CommandSigned(s.players[size_t(CommandSlot(e.id))].PublicKey(), e.id, e.time, e.text,
                                   e.signatures[0]) && ok;
            }
        }
    }
    if (!ok) state.SkipWithError("a signature did not check");
    PerTick(state);
}
BENCHMARK(BM_TickStreamSignedAndSealed)->Unit(benchmark::kMicrosecond);

const bool registered = [] {
    for (const KindCase& c : Cases()) {
        benchmark::RegisterBenchmark((std::string("BM_Encode/") + c.name).c_str(), BM_Encode, c);
        benchmark::RegisterBenchmark((std::string("BM_Decode/") + c.name).c_str(), BM_Decode, c);
        benchmark::RegisterBenchmark((std::string("BM_Memcpy/") + c.name).c_str(), BM_Memcpy, c);
    }
    return true;
}();

// Players on loopback (state.range(0)), every datagram sealed, with the
// server at the speed of state.range(1) ticks a second (35, a game's start,
// or the fastest, 96). Every player queues a 40-character command every
// state.range(2) ms, and the test's "game" takes every session's commands
// as they arrive. Reports the ticks per second the players receive (the target is
// the speed: one tick per frame of the game) and the server's CPU time per
// tick, beside the tick budget, and the ticks the slowest player is behind.
void BM_Relay(benchmark::State& state) {
    const int players = int(state.range(0));
    const int speed = int(state.range(1));
    const int commandMs = int(state.range(2));
    platform::SetLoopbackOnly(true);
    NetSettings settings;
    settings.bindIpv4 = platform::kLoopbackIpv4;
    settings.serverPort = 0;
    platform::SystemMsClock& clock = platform::SystemClock();
    std::vector<std::unique_ptr<TMulti>> sessions;
    for (int i = 0; i < players; ++i) {
        sessions.push_back(std::make_unique<TMulti>(clock, settings));
        sessions.back()->SetPlayerName(std::string("P").append(std::to_string(i)));
        sessions.back()->OpenNetwork();
    }
    TMulti& host = *sessions[0];
    host.HostGame();
    NetAddress server = host.HostedServer()->OwnAddress();
    for (int i = 1; i < players; ++i) {
        sessions[size_t(i)]->Join(server);
    }
    auto all = [&](auto pred) {
        for (auto& s : sessions) {
            if (!pred(*s)) {
                return false;
            }
        }
        return true;
    };
    auto until = [&](auto pred) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!pred() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return pred();
    };
    bool started = until([&] {
        for (auto& s : sessions) {
            s->SetShownPlayersVersion(s->PlayersVersionApplied());
        }
        host.StartGame(1);
        return all([&](TMulti& s) { return s.Game().playerCount == players && s.SessionState() == kStateRunning; });
    });
    if (!started) {
        state.SkipWithError("the game did not start");
        return;
    }
    tmultipacket step{};
    const std::shared_ptr<TKeyring> ring = host.Keyring();
    for (int i = 0; speed > 35 && i < 10; ++i) { // +100 ticks per second each, sealed as the host's session seals
        EncodeByte(step, kSpeedStep, 10);
        SendSealed(*host.Client(), server, *ring, kRoleSession, {ring->PublicKey(), kRoleServer}, step);
    }
    if (speed > 35) until([&] { return host.MsPerTick() == 1000 / speed; });
    auto drain = [&] {
        for (auto& s : sessions) {
            s->WithTickLists([](TTickList& c, TTickHist&, TTickList&) { c.Clear(); });
        }
    };
    TSockThread& serverThread = host.HostedServer()->Thread();
    for (auto _ : state) {
        int32_t tick0 = host.LastTickReceived();
        int64_t cpu0 = serverThread.CpuTimeNs();
        auto t0 = std::chrono::steady_clock::now();
        auto end = t0 + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& s : sessions) {
                s->QueueCommand(std::string(40, 'm'));
            }
            drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(commandMs));
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        int32_t ticks = host.LastTickReceived() - tick0;
        double cpu = double(serverThread.CpuTimeNs() - cpu0);
        state.counters["ticks_per_s"] = ticks / seconds;
        state.counters["target_ticks_per_s"] = speed;
        state.counters["server_cpu_us_per_tick"] = ticks > 0 ? cpu / 1000.0 / ticks : 0;
        state.counters["tick_budget_us"] = 1e6 / speed;
        int32_t min = host.LastTickReceived();
        for (auto& s : sessions) {
            min = std::min(min, s->LastTickReceived());
        }
        state.counters["slowest_player_lag_ticks"] = host.LastTickReceived() - min;
    }
    for (auto it = sessions.rbegin(); it != sessions.rend(); ++it) {
        (*it)->CloseNetwork();
    }
}
// Four players each giving an order every 100 ms at a game's own pace, and
// twelve flooding the fastest game with one every 5 ms.
BENCHMARK(BM_Relay)->Args({4, 35, 100})->Args({12, TServer::kMaxSpeed, 5})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

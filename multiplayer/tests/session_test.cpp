#include "multiplayer/session.h"

#include "core/lang.h"
#include "multiplayer/migration_address.h"
#include "multiplayer/signatures.h"
#include "multiplayer/tick_text.h"
#include "multiplayer/tests/net_doubles.h"
#include "platform/net_socket.h"

#include <gtest/gtest.h>

#include <functional>

namespace korv::multiplayer {
namespace {

using namespace testing;

// Texts "T<n>" for every ident the join shows.
void LoadMarkerTexts() {
    std::vector<std::u16string> texts;
    for (int i = 1; i <= 1040; ++i) {
        std::string t = std::string("T").append(std::to_string(i));
        texts.emplace_back(t.begin(), t.end());
    }
    LoadTextsBinBytes(MakeTextsBin(texts), "test texts");
}

std::u16string Marker(int n) {
    std::string t = std::string("T").append(std::to_string(n));
    return std::u16string(t.begin(), t.end());
}

class RecordingHooks : public SessionHooks {
public:
    bool ModInstalled(const std::string& name) override { return name == installed; }
    void SelectMod(const std::string& name) override { selected = name; }
    int32_t LocalSide() override { return localSide; }
    // A dialog when `dialog` is set: it runs the frames of the wait.
    bool ShowJoinProgress(const std::string& text, TMulti& session) override {
        progress = text;
        if (!dialog) return false;
        dialog(session);
        return true;
    }
    std::function<void(TMulti&)> dialog;
    std::string installed, selected, progress;
    int32_t localSide = 0;
};

class SessionTest : public ::testing::Test {
protected:
    SessionTest() : session(clock, NetSettings{}, &hooks) {
        LoadMarkerTexts();
        session.OpenNetworkOn(port);
    }
    ~SessionTest() override { ClearTexts(); }

    // The program behind an address: Peer(n) and its migration server are
    // program n's; Peer(0) is also the server.
    // (The players of a test are Peer(0) .. Peer(2): the migration servers
    // of Peer(0) and Peer(1) would have the addresses of the next ones.)
    static int ProgramOf(const NetAddress& from) {
        for (int n = 0; n < 3; ++n)
            if (from == Peer(n)) return n;
        for (int n = 0; n < 16; ++n)
            if (from == MigrationServerAddress(Peer(n))) return n;
        return (from.Port() - 5000) & 15;
    }
    // Frame bytes as the program at the address sends them to this session:
    // sealed under its key pair (as a server from Peer(0) and from migration
    // servers), but for the open kinds.
    void FromServer(const std::vector<uint8_t>& bytes, const NetAddress& from = Peer(0)) {
        const uint8_t kind = bytes.size() > 7 ? bytes[7] : 0;
        if (OpenKind(kind)) {
            session.DoReceive(from, bytes.data(), int32_t(bytes.size()));
            return;
        }
        const int n = ProgramOf(from);
        const uint8_t role = from == Peer(0) || from != Peer(n) ? kRoleServer : kRoleSession;
        // The server's link to this guest is bound to its join.
        const TPeerKey to{session.Keyring()->PublicKey(), kRoleSession, from == Peer(0) ? binding : platform::SealBinding{}};
        const std::vector<uint8_t> sealed = SealWire(*rings[size_t(n)], role, to, bytes);
        session.DoReceive(from, sealed.data(), int32_t(sealed.size()));
    }
    // The players' keys as the server sends them: program i's for slot i.
    void SendKeys(int32_t version, int32_t count) {
        PlayerKeys k;
        k.version = version;
        for (int i = 0; i < count; ++i) k.keys[size_t(i)] = rings[size_t(i)]->PublicKey();
        k.keys[1] = session.Keyring()->PublicKey(); // this machine plays slot 1 where it plays
        FromServer(Wire([&](tmultipacket& p) { Encode(p, k); }));
    }
    // The server's answer to the last join request sent to it: its nonce
    // with a server nonce of the answer's, sealed under the link bound to both.
    void Answer(uint8_t result, const std::string& mod = {}, const NetAddress& from = Peer(0)) {
        JoinResult r;
        r.result = result;
        r.modName = mod;
        r.key = rings[size_t(ProgramOf(from))]->PublicKey();
        JoinRequest sent;
        if (port.Last(Peer(0), kJoin, sent)) r.joinerNonce = sent.nonce;
        r.serverNonce[0] = uint8_t(++answers);
        if (from == Peer(0)) binding = JoinBinding(r.joinerNonce, r.serverNonce);
        FromServer(Wire([&](tmultipacket& p) { Encode(p, r); }), from);
    }
    platform::SealBinding binding{};
    int answers = 0;
    void JoinServer() {
        ASSERT_TRUE(session.BeginJoin(Peer(0)));
        ASSERT_TRUE(session.JoinStep());
        Answer(kJoinAccepted);
        EXPECT_FALSE(session.JoinStep());
        EXPECT_FALSE(session.FinishJoin());
        ASSERT_TRUE(session.Joined());
    }
    // The key pair of a player slot: this machine's for slot 1, program i's for slot i.
    TKeyring& RingOfSlot(int32_t slot) { return slot == 1 ? *session.Keyring() : *rings[size_t(slot)]; }
    // A batch as the server of slot 0 sends it: each player's command signed
    // by its owner (unless `unsigned` names its id), the batch by the server
    // (by `signer` when given).
    void Batch(int32_t first, std::vector<TickEntry> ticks, int32_t unsignedId = -1, TKeyring* signer = nullptr,
               int32_t signerSlot = 0, const NetAddress& from = Peer(0)) {
        TickBatch b;
        b.firstTick = first;
        b.signer = uint8_t(signerSlot);
        for (TickEntry& e : ticks) {
            if (e.empty || !e.signatures.empty()) continue;
            for (const TickCommand& c : SplitTick(e)) {
                const int32_t slot = CommandSlot(c.id);
                if (slot < 0) continue;
                e.signatures.push_back(c.id == unsignedId ? TSignature{} : SignCommand(RingOfSlot(slot), c.id, c.time, c.text));
            }
        }
        b.ticks = std::move(ticks);
        FromServer(Wire([&](tmultipacket& p) {
                       Encode(p, b);
                       SignBatch(signer != nullptr ? *signer : RingOfSlot(signerSlot), p);
                   }),
                   from);
    }
    void SendStatus(Status s) {
        s.member = 1;
        FromServer(Wire([&](tmultipacket& p) { Encode(p, s); }));
    }
    // Joined as slot 1 of a running game of three (program i plays slot i),
    // with this machine's migration server unable to open (`held` takes its port).
    void RunningGameOfThree(platform::UdpSocket& held) {
        JoinServer();
        PlayersList pl;
        pl.version = 1;
        pl.count = 3;
        pl.ownIndex = 1;
        for (int i = 0; i < 3; ++i) pl.players[size_t(i)].address = Peer(i);
        FromServer(Wire([&](tmultipacket& p) { Encode(p, pl); }));
        SendKeys(1, 3);
        Status running;
        running.state = kStateRunning;
        running.activeMask = 0x7;
        SendStatus(running);
        held.Open(0, MigrationServerPort(Peer(1).Port()));
    }
    std::vector<ttickentry> CommandsList() {
        std::vector<ttickentry> out;
        session.WithTickLists([&](TTickList& c, TTickHist&, TTickList&) {
            for (int32_t i = 0; i < c.Count(); ++i) {
                out.push_back(*c.Get(i));
            }
        });
        return out;
    }
    int32_t MyCommandCount() {
        int32_t n = 0;
        session.WithTickLists([&](TTickList&, TTickHist&, TTickList& mine) { n = mine.Count(); });
        return n;
    }

    std::array<std::shared_ptr<TKeyring>, 16> rings = [] {
        std::array<std::shared_ptr<TKeyring>, 16> r;
        for (auto& k : r) k = std::make_shared<TKeyring>();
        return r;
    }();
    platform::ManualMsClock clock;
    RecordingPort port;
    RecordingHooks hooks;
    TMulti session;
};

TEST_F(SessionTest, AJoinWithoutAnswerGivesUpAfterItsTries) {
    struct Case {
        bool commandLine;
        size_t tries;
    } cases[] = {{false, 20}, {true, 150}};
    // The progress dialog's frames, 100 ms apart, each one step of the join.
    hooks.dialog = [&](TMulti& s) {
        while (s.JoinStep()) clock.Advance(100);
    };
    for (const Case& c : cases) {
        port.sent.clear();
        hooks.progress.clear();
        session.SetJoinFromCommandLine(c.commandLine);
        NetAddress far = platform::MakeIpAddress(0xC0A80105, 27963);
        uint32_t start = clock.Now();
        EXPECT_FALSE(session.Join(far));
        EXPECT_FALSE(session.Joined());
        EXPECT_EQ(port.To(far, kJoin).size(), c.tries);
        EXPECT_EQ(clock.Now() - start, c.tries * 200);
        EXPECT_EQ(session.StatusText(), Marker(883));
        EXPECT_EQ(hooks.progress, "Connecting to: 192.***");
    }
}

// The player gives up in the dialog: the join ends without an answer, and an
// answer that comes after it joins nothing.
TEST_F(SessionTest, AJoinGivenUpInItsDialogEndsWithoutAnswer) {
    hooks.dialog = [&](TMulti& s) {
        for (int frame = 0; frame < 3 && s.JoinStep(); ++frame) clock.Advance(100);
    };
    EXPECT_FALSE(session.Join(Peer(0)));
    EXPECT_EQ(port.To(Peer(0), kJoin).size(), 2u);
    EXPECT_EQ(session.StatusText(), Marker(883));
    Answer(kJoinAccepted);
    EXPECT_FALSE(session.Joined());
}

TEST_F(SessionTest, OnlyTheServerAskedAnswersTheJoin) {
    ASSERT_TRUE(session.BeginJoin(Peer(0)));
    ASSERT_TRUE(session.JoinStep());
    Answer(kJoinAccepted, {}, Peer(5));
    EXPECT_FALSE(session.Joined());
    EXPECT_TRUE(session.JoinStep());
    Answer(kJoinAccepted);
    EXPECT_TRUE(session.Joined());
    EXPECT_EQ(session.ServerAddress(), Peer(0));
}

// The join takes only an answer to itself (its nonce), under the server key
// of its first answer (the first contact decides: later answers under
// another key are refused); the first datagram after it, sealed under the
// link bound to the join, goes at once.
TEST_F(SessionTest, AJoinTakesOnlyItsOwnAnswerUnderTheKeyOfItsFirst) {
    session.SetPassword("secret");
    ASSERT_TRUE(session.BeginJoin(Peer(0)));
    ASSERT_TRUE(session.JoinStep());
    JoinRequest sent;
    ASSERT_TRUE(port.Last(Peer(0), kJoin, sent));
    JoinResult other;
    other.result = kJoinAccepted;
    other.key = rings[0]->PublicKey();
    other.joinerNonce = sent.nonce;
    other.joinerNonce[0] ^= 1; // another join's
    binding = JoinBinding(other.joinerNonce, other.serverNonce);
    FromServer(Wire([&](tmultipacket& p) { Encode(p, other); }));
    EXPECT_FALSE(session.Joined());
    EXPECT_EQ(session.Refusals().Count(TRefusal::JoinAnswerNotOurs), 1);
    Answer(kJoinPassword); // the first answer names the server's key
    ASSERT_TRUE(session.JoinStep());
    // A second answer under another key, sealed for this join as a stranger
    // in the middle could make it: refused.
    ASSERT_TRUE(port.Last(Peer(0), kJoin, sent));
    JoinResult impostor;
    impostor.result = kJoinAccepted;
    impostor.key = rings[7]->PublicKey();
    impostor.joinerNonce = sent.nonce;
    const std::vector<uint8_t> forged = SealWire(
        *rings[7], kRoleServer, {session.Keyring()->PublicKey(), kRoleSession, JoinBinding(sent.nonce, {})},
        Wire([&](tmultipacket& q) { Encode(q, impostor); }));
    session.DoReceive(Peer(0), forged.data(), int32_t(forged.size()));
    EXPECT_FALSE(session.Joined());
    EXPECT_EQ(session.Refusals().Count(TRefusal::JoinAnswerOtherKey), 1);
    const size_t before = port.sent.size();
    Answer(kJoinAccepted);
    ASSERT_TRUE(session.Joined());
    ASSERT_GT(port.sent.size(), before);
    EXPECT_EQ(port.sent.back().Kind(), kKeepAlive);
    EXPECT_TRUE(port.sent.back().Sealed());
}

// "Busy" comes open from the server joined, with this join's nonce: each
// doubles the wait before the next try (up to a bound), which carries the
// answer's cookie. One without the nonce changes nothing.
TEST_F(SessionTest, ABusyServerIsAskedAgainLaterWithItsCookie) {
    ASSERT_TRUE(session.BeginJoin(Peer(0)));
    ASSERT_TRUE(session.JoinStep());
    JoinRequest sent;
    ASSERT_TRUE(port.Last(Peer(0), kJoin, sent));
    auto busy = [&](const std::array<uint8_t, 16>& nonce, uint8_t cookie) {
        JoinResult b;
        b.result = kJoinBusy;
        b.joinerNonce = nonce;
        b.serverNonce[0] = cookie;
        const std::vector<uint8_t> open = Wire([&](tmultipacket& p) { Encode(p, b); });
        session.DoReceive(Peer(0), open.data(), int32_t(open.size()));
    };
    std::array<uint8_t, 16> notOurs = sent.nonce;
    notOurs[3] ^= 1;
    busy(notOurs, 1);
    clock.Advance(TMulti::kJoinRetryMs);
    ASSERT_TRUE(session.JoinStep());
    EXPECT_EQ(port.To(Peer(0), kJoin).size(), 2u) << "not ours: no wait";
    uint32_t wait = TMulti::kJoinRetryMs;
    for (uint8_t k = 2; k < 8; ++k) {
        busy(sent.nonce, k);
        wait = std::min(TMulti::kJoinBackoffMaxMs, 2 * wait);
        const size_t tries = port.To(Peer(0), kJoin).size();
        clock.Advance(wait - 1);
        ASSERT_TRUE(session.JoinStep());
        EXPECT_EQ(port.To(Peer(0), kJoin).size(), tries) << "waits " << wait;
        clock.Advance(1);
        ASSERT_TRUE(session.JoinStep());
        ASSERT_EQ(port.To(Peer(0), kJoin).size(), tries + 1);
        JoinRequest again;
        ASSERT_TRUE(port.Last(Peer(0), kJoin, again));
        EXPECT_EQ(again.cookie[0], k);
        EXPECT_EQ(again.nonce, sent.nonce);
    }
    EXPECT_EQ(wait, TMulti::kJoinBackoffMaxMs);
    Answer(kJoinAccepted);
    EXPECT_TRUE(session.Joined());
}

TEST_F(SessionTest, RefusalsShowTheirTexts) {
    struct Case {
        uint8_t result;
        const char* mod;
        int text;
        bool switchMod;
    } cases[] = {
        {1, "", 879, false}, {2, "", 880, false}, {3, "", 881, false}, {5, "", 884, false},
        {6, "unknown", 1021, false}, {7, "", 1021, false}, {8, "", 1023, false}, {10, "", 1039, false},
        {6, "installed", 0, true},
    };
    hooks.installed = "installed";
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.result));
        session.SetStatus(u"");
        ASSERT_TRUE(session.BeginJoin(Peer(0)));
        ASSERT_TRUE(session.JoinStep());
        Answer(c.result, c.mod);
        EXPECT_FALSE(session.JoinStep());
        EXPECT_EQ(session.FinishJoin(), c.switchMod);
        EXPECT_EQ(session.StatusText(), c.text ? Marker(c.text) : Marker(883));
        EXPECT_FALSE(session.Joined());
    }
    EXPECT_EQ(hooks.selected, "installed");
}

// The password typed for another game is no business of a server that does
// not ask for one: it goes only after a refusal for a wrong password.
TEST_F(SessionTest, APasswordGoesOnlyToAServerThatAsksForIt) {
    session.SetPassword("secret");
    auto lastPassword = [&] {
        JoinRequest r;
        EXPECT_TRUE(port.Last(Peer(0), kJoin, r));
        return r.password;
    };
    ASSERT_TRUE(session.BeginJoin(Peer(0)));
    ASSERT_TRUE(session.JoinStep());
    EXPECT_EQ(lastPassword(), "");
    Answer(kJoinPassword);
    ASSERT_TRUE(session.JoinStep()); // asked: sent again at once, with it
    EXPECT_EQ(port.To(Peer(0), kJoin).size(), 2u);
    EXPECT_EQ(lastPassword(), "secret");
    Answer(kJoinPassword); // the answer to the first request
    clock.Advance(1000);
    ASSERT_TRUE(session.JoinStep());
    Answer(kJoinPassword);
    EXPECT_FALSE(session.JoinStep());
    EXPECT_FALSE(session.FinishJoin());
    EXPECT_EQ(session.StatusText(), Marker(1039));
    // The next join starts without it again.
    ASSERT_TRUE(session.BeginJoin(Peer(0)));
    ASSERT_TRUE(session.JoinStep());
    EXPECT_EQ(lastPassword(), "");
    Answer(kJoinAccepted);
    EXPECT_TRUE(session.Joined());
}

TEST_F(SessionTest, AStatusSayingNotAMemberLeaves) {
    JoinServer();
    Status s;
    FromServer(Wire([&](tmultipacket& p) { Encode(p, s); }));
    EXPECT_FALSE(session.Joined());
    EXPECT_TRUE(session.ServerAddress().IsNone());
    EXPECT_EQ(session.Game().gameId, kNoGame);
    EXPECT_EQ(session.SessionState(), kStateNotConnected);
    EXPECT_FALSE(session.DroppedFromGame()); // the lobby: no game to leave
}

// Told during a game that it is no member, the player was dropped: the
// session leaves the game, and a "host lost" or its own Drop starts no
// server of its own.
TEST_F(SessionTest, APlayerDroppedFromTheGameLeavesItAndStartsNoServer) {
    platform::UdpSocket held;
    ASSERT_NO_FATAL_FAILURE(RunningGameOfThree(held));
    Status s;
    FromServer(Wire([&](tmultipacket& p) { Encode(p, s); }));
    EXPECT_TRUE(session.DroppedFromGame());
    EXPECT_FALSE(session.Joined());
    clock.Advance(TMulti::kHostSilentMs);
    FromServer(Wire([](tmultipacket& p) { EncodeEmpty(p, kHostLost); }), Peer(2));
    session.SendHostLost();
    session.DoTimer();
    EXPECT_FALSE(session.HostChanging());
    EXPECT_EQ(session.HostedServer(), nullptr);
}

TEST_F(SessionTest, NewerVersionsAndMessagesAreAskedFor) {
    JoinServer();
    Status s;
    s.state = kStateLobby;
    s.playersVersion = 3;
    s.optionsVersion = 2;
    s.messagesQueued = 2;
    SendStatus(s);
    for (uint8_t kind : {kPlayersRequest, kLadderNamesRequest, kPlayerSettingsRequest, kOptionsRequest}) {
        EXPECT_EQ(port.To(Peer(0), kind).size(), 1u) << int(kind);
    }
    auto resend = port.To(Peer(0), kMessageResendRequest);
    ASSERT_EQ(resend.size(), 1u);
    int32_t from = -1;
    ASSERT_TRUE(DecodeInt32(resend[0].Open(), from));
    EXPECT_EQ(from, 0);
}

// The ladder names and the player settings of a version may come before
// that version's players list: they fill their fields, and the list of that
// version is still asked for.
TEST_F(SessionTest, ANewerLadderNamesMessageLeavesTheNewerPlayersListToBeAskedFor) {
    JoinServer();
    PlayersList pl;
    pl.version = 1;
    pl.count = 2;
    FromServer(Wire([&](tmultipacket& p) { Encode(p, pl); }));
    LadderNames ln;
    ln.version = 2;
    ln.names[1] = "Ladderer";
    FromServer(Wire([&](tmultipacket& p) { Encode(p, ln); }));
    EXPECT_EQ(session.Game().players[1].ladderName, "Ladderer");
    port.sent.clear();
    Status s;
    s.state = kStateLobby;
    s.playersVersion = 2;
    s.optionsVersion = 1;
    SendStatus(s);
    EXPECT_EQ(port.To(Peer(0), kPlayersRequest).size(), 1u);
}

TEST_F(SessionTest, TickBatchesFillTheCommandLists) {
    JoinServer();
    Status running;
    running.state = kStateRunning;
    SendStatus(running);
    {
        PlayersList pl;
        pl.version = 1;
        pl.count = 3;
        pl.ownIndex = 1;
        FromServer(Wire([&](tmultipacket& p) { Encode(p, pl); }));
    }
    SendKeys(1, 3);
    session.QueueCommand("MOVE 1");
    int32_t myId = int32_t(2u << 28 | 1); // slot 1 (id base set by the players list) + number 1
    std::string merged = "MOVE 1";
    merged += '\x01';
    int32_t otherId = int32_t(3u << 28 | 4);
    for (int i = 0; i < 4; ++i) {
        merged += char(uint8_t(uint32_t(otherId) >> (8 * i)));
    }
    merged += std::string("\x0A\0\0\0", 4);
    merged += "STOP";
    Batch(0, {{true, "", 0, 0}, {false, merged, myId, 7}});
    std::vector<ttickentry> c = CommandsList();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].id, 0);
    EXPECT_EQ(c[1].Text(), "MOVE 1");
    EXPECT_EQ(c[2].Text(), "STOP");
    EXPECT_EQ(c[2].id, otherId);
    EXPECT_EQ(c[2].time, 10);
    EXPECT_EQ(MyCommandCount(), 0);
    EXPECT_EQ(session.Game().players[2].lastCommand, 4);
    // A repeat changes nothing.
    session.QueueCommand("AGAIN");
    Batch(0, {{true, "", 0, 0}, {false, "AGAIN", int32_t(2u << 28 | 2), 7}});
    EXPECT_EQ(CommandsList().size(), 3u);
    EXPECT_EQ(MyCommandCount(), 1);
    // A gap is dropped and asked for again from the last tick received.
    Batch(3, {{true, "", 0, 0}});
    EXPECT_EQ(CommandsList().size(), 3u);
    int32_t asked = -1;
    ASSERT_EQ(port.To(Peer(0), kTickResendRequest).size(), 1u);
    ASSERT_TRUE(DecodeInt32(port.To(Peer(0), kTickResendRequest)[0].Open(), asked));
    EXPECT_EQ(asked, 1);
    // A command under slot 0 or 13 is dropped; the tick still arrives.
    Batch(2, {{false, "BAD", int32_t(13u << 28 | 1), 0}, {false, "BAD", 5, 0}});
    c = CommandsList();
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[3].id, 0);
    EXPECT_EQ(c[3].tick, 2);
    EXPECT_EQ(session.LastTickReceived(), 3);
    // A batch without the signature of the server followed is refused; a
    // command without its owner's signature, or under a number its owner
    // used before, runs nowhere (the tick still arrives).
    Batch(4, {{true, "", 0, 0}}, -1, rings[2].get());
    EXPECT_EQ(session.LastTickReceived(), 3);
    EXPECT_EQ(session.Refusals().Count(TRefusal::BatchUnsigned), 1);
    Batch(4, {{false, "FORGED", int32_t(3u << 28 | 5), 0}, {false, "OLD", int32_t(3u << 28 | 4), 0},
              {false, "NEXT", int32_t(3u << 28 | 6), 0}},
          int32_t(3u << 28 | 5));
    c = CommandsList();
    ASSERT_EQ(c.size(), 8u);
    EXPECT_EQ(c[5].id, 0);
    EXPECT_EQ(c[6].id, 0);
    EXPECT_EQ(c[7].Text(), "NEXT");
    EXPECT_EQ(session.Refusals().Count(TRefusal::CommandUnsigned), 1);
    EXPECT_EQ(session.Refusals().Count(TRefusal::CommandReplayed), 1);
}

// What the server's address can make this machine hold is bounded: ticks
// only in a game and inside their window (the rest comes again later), and
// its messages.
TEST_F(SessionTest, TicksOnlyInAGameAndInsideTheirWindow) {
    JoinServer();
    SendKeys(1, 3);
    std::vector<TickEntry> five(5);
    Batch(0, five); // in the lobby
    EXPECT_TRUE(CommandsList().empty());
    EXPECT_EQ(session.Refusals().Count(TRefusal::BatchOutsideGame), 1);
    Status running;
    running.state = kStateRunning;
    SendStatus(running);
    for (int32_t t = 0; t < TMulti::kTickWindow + 20; t += 5) Batch(t, five);
    EXPECT_EQ(session.LastTickReceived(), TMulti::kTickWindow - 1);
    EXPECT_EQ(session.Refusals().Count(TRefusal::TickQueueFull), 1); // later batches leave a gap: asked again
    // The game takes ten ticks; the next batch after a resend brings ten more.
    session.WithTickLists([](TTickList& c, TTickHist&, TTickList&) {
        for (int i = 0; i < 10; ++i) c.Delete(0);
    });
    Batch(TMulti::kTickWindow, std::vector<TickEntry>(20));
    EXPECT_EQ(session.LastTickReceived(), TMulti::kTickWindow + 9);

    for (int32_t i = 0; i <= TMulti::kMaxMessages; ++i) {
        ServerMessage m;
        m.index = i;
        FromServer(Wire([&](tmultipacket& p) { Encode(p, m); }));
    }
    // A full list forgets its oldest: the newest message still arrives.
    EXPECT_EQ(session.Messages().size(), size_t(TMulti::kMaxMessages));
    EXPECT_EQ(session.Refusals().Count(TRefusal::MessageListFull), 1);
    EXPECT_EQ(session.FirstMessageHeld(), 1);
    std::vector<MessageRecord> newest;
    EXPECT_EQ(session.MessagesFrom(TMulti::kMaxMessages, newest), TMulti::kMaxMessages + 1);
    EXPECT_EQ(newest.size(), 1u);
}

// A player's "host lost" starts a host change only when this machine itself
// has heard nothing from the server for its own time-out, or shows the
// host's slot lagging itself, and a player that keeps claiming it is heard
// only now and then.
TEST_F(SessionTest, AHostLostCountsWhenTheHostIsSilentOrLagsHereToo) {
    platform::UdpSocket held;
    ASSERT_NO_FATAL_FAILURE(RunningGameOfThree(held));
    StatusBroadcast lag;
    lag.subKind = 4;
    lag.flags[2] = 1; // another player lags: the host is up to pace
    FromServer(Wire([&](tmultipacket& p) { Encode(p, lag); }));
    auto claim = [&] { FromServer(Wire([](tmultipacket& p) { EncodeEmpty(p, kHostLost); }), Peer(2)); };
    claim();
    EXPECT_FALSE(session.HostChanging());
    EXPECT_EQ(session.Refusals().Count(TRefusal::HostLostWhileHeard), 1);
    lag.flags[0] = 1; // the host's own slot lags (its game holds everyone)
    FromServer(Wire([&](tmultipacket& p) { Encode(p, lag); }));
    clock.Advance(60000 / TMulti::kHostLostPerMinute);
    claim();
    EXPECT_TRUE(session.HostChanging());
}

TEST_F(SessionTest, AHostLostCountsOnlyWhenThisMachineLostTheServerToo) {
    platform::UdpSocket held;
    ASSERT_NO_FATAL_FAILURE(RunningGameOfThree(held));
    auto claim = [&] { FromServer(Wire([](tmultipacket& p) { EncodeEmpty(p, kHostLost); }), Peer(2)); };
    claim();
    EXPECT_FALSE(session.HostChanging());
    EXPECT_EQ(session.Refusals().Count(TRefusal::HostLostWhileHeard), 1);
    clock.Advance(TMulti::kHostSilentMs);
    claim();
    EXPECT_FALSE(session.HostChanging());
    EXPECT_EQ(session.Refusals().Count(TRefusal::HostLostTooFast), 1);
    clock.Advance(60000 / TMulti::kHostLostPerMinute);
    claim();
    EXPECT_TRUE(session.HostChanging());
}

// A LAN game is one that answers our own search, from the server port.
TEST_F(SessionTest, ServerInfoCountsOnlyAsTheAnswerToOurSearch) {
    ServerInfo info;
    info.protocol = kProtocolVersion;
    info.hostName = "lan";
    const NetAddress server = platform::MakeIpAddress(0xC0A80105, 27963);
    auto offer = [&](const NetAddress& from) { FromServer(Wire([&](tmultipacket& p) { Encode(p, kServerInfo, info); }), from); };
    offer(server);
    EXPECT_TRUE(session.LanServers().empty());
    session.BroadcastLanQuery();
    offer(platform::MakeIpAddress(0xC0A80106, 5000)); // not a server port
    offer(server);
    ASSERT_EQ(session.LanServers().size(), 1u);
    EXPECT_EQ(session.LanServers()[0].hostName, "lan");
    clock.Advance(TMulti::kLanAnswerMs + 1);
    offer(platform::MakeIpAddress(0xC0A80107, 27963));
    EXPECT_EQ(session.LanServers().size(), 1u);
    EXPECT_EQ(session.Refusals().Count(TRefusal::ServerInfoUnasked), 3);
}

TEST_F(SessionTest, LongChatBecomesSeveralLines) {
    std::string text;
    while (text.size() < 200) {
        text += "word ";
    }
    text.resize(200);
    std::vector<std::string> lines = SplitChatText(text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 3), "...");
    for (const std::string& l : lines) {
        EXPECT_LE(l.size(), 93u);
        EXPECT_NE(l.front(), ' ');
    }
    EXPECT_EQ(SplitChatText(std::string(100, 'x')).size(), 2u);
    EXPECT_TRUE(SplitChatText("    ").empty());
}

TEST_F(SessionTest, ChatGoesToTheChosenSidesAndSpectators) {
    JoinServer();
    session.WithGame([](tmultigame& g) {
        g.playerCount = 4;
        g.ownSlot = 0;
        g.players[0].present = 1;
        g.players[0].name = "Me\r";
        g.players[3].spectator = 1;
        g.sides[1].memberCount = 2;
        g.sides[1].members[0] = 0;
        g.sides[1].members[1] = 1;
        g.sides[1].chat = 0; // the local side is always included
        g.sides[2].memberCount = 1;
        g.sides[2].members[0] = 2;
        g.sides[2].chat = 0;
    });
    hooks.localSide = 1;
    session.SendChat("hello");
    auto chats = port.To(Peer(0), kChat);
    ASSERT_EQ(chats.size(), 1u);
    Chat c;
    ASSERT_TRUE(Decode(chats[0].Open(), c));
    EXPECT_EQ(c.text, std::string("013\x01[Me]  hello"));
}

TEST_F(SessionTest, NamesCountOnlyFromTheServerAsked) {
    session.QueryNames(Peer(3));
    Names n;
    n.text = "A\rB\r";
    FromServer(Wire([&](tmultipacket& p) { Encode(p, n); }), Peer(4));
    EXPECT_EQ(session.NamesText(), "");
    FromServer(Wire([&](tmultipacket& p) { Encode(p, n); }), Peer(3));
    EXPECT_EQ(session.NamesText(), "A\rB\r");
}

TEST_F(SessionTest, ALobbyWithoutStatusTimesOut) {
    JoinServer();
    Status s;
    s.state = kStateLobby;
    SendStatus(s);
    clock.Advance(4000);
    session.DoTimer();
    EXPECT_TRUE(session.StatusLate());
    EXPECT_TRUE(session.Joined());
    clock.Advance(6000);
    session.DoTimer();
    EXPECT_TRUE(session.TimedOut());
    EXPECT_FALSE(session.Joined());
}

TEST_F(SessionTest, QueuedSettingsAreResentUntilAcknowledged) {
    JoinServer();
    Status s;
    s.state = kStateLobby;
    SendStatus(s);
    session.QueueSetting(1, 3, "", 0, 0);
    session.QueueSetting(2, 1, "", 0, 0);
    session.DoTimer();
    session.DoTimer();
    EXPECT_EQ(port.To(Peer(0), kSettingChange).size(), 4u);
    s.settingAck = 1;
    SendStatus(s);
    session.DoTimer();
    auto sent = port.To(Peer(0), kSettingChange);
    ASSERT_EQ(sent.size(), 5u);
    SettingChange last;
    ASSERT_TRUE(Decode(sent.back().Open(), last));
    EXPECT_EQ(last.sequence, 2);
}

TEST_F(SessionTest, ChatLinesAreResentAFewAtATimeUntilAcknowledged) {
    JoinServer();
    Status s;
    s.state = kStateLobby;
    SendStatus(s);
    for (int i = 0; i < 20; ++i) session.Pause();
    EXPECT_EQ(port.To(Peer(0), kChat).size(), 20u); // each goes at once
    session.DoTimer();
    std::vector<Sent> sent = port.To(Peer(0), kChat);
    ASSERT_EQ(sent.size(), 28u);
    Chat c;
    ASSERT_TRUE(Decode(sent.back().Open(), c));
    EXPECT_EQ(c.sequence, 7);
    s.chatAccepted = 15;
    SendStatus(s);
    session.DoTimer();
    ASSERT_TRUE(Decode(port.To(Peer(0), kChat).back().Open(), c));
    EXPECT_EQ(port.To(Peer(0), kChat).size(), 33u);
    EXPECT_EQ(c.sequence, 19);
}

// In a host change a candidate counts only from the address bound to its
// slot: the host's from the server's, any other player's from the port after
// its own; the election takes the lowest slot heard, whatever it claims.
TEST_F(SessionTest, ACandidateCountsOnlyFromTheAddressOfItsSlot) {
    platform::UdpSocket held;
    ASSERT_NO_FATAL_FAILURE(RunningGameOfThree(held));
    // A player's "host lost" counts once this machine has not heard the server itself.
    clock.Advance(TMulti::kHostSilentMs);
    FromServer(Wire([](tmultipacket& p) { EncodeEmpty(p, kHostLost); }), Peer(2));
    ASSERT_TRUE(session.HostChanging()) << session.Refusals().Summary();
    auto announce = [&](int32_t slot, const NetAddress& from) {
        CandidateAnnounce a;
        a.slot = slot, a.answered = 12, a.nextTick = slot == 2 ? 1 << 30 : 10;
        FromServer(Wire([&](tmultipacket& p) { Encode(p, a); }), from);
    };
    announce(2, Peer(2));                          // its client's address
    announce(0, Peer(5));                          // not the server's (and not its key)
    announce(1, MigrationServerAddress(Peer(2)));  // another slot's
    {
        // From the slot's address, under another key than the slot's.
        CandidateAnnounce a;
        a.slot = 2, a.answered = 12, a.nextTick = 10;
        const std::vector<uint8_t> forged = SealWire(*rings[7], kRoleServer, {session.Keyring()->PublicKey(), kRoleSession},
                                                     Wire([&](tmultipacket& p) { Encode(p, a); }));
        session.DoReceive(MigrationServerAddress(Peer(2)), forged.data(), int32_t(forged.size()));
        EXPECT_TRUE(session.Candidates()[2].address.IsNone());
    }
    announce(2, MigrationServerAddress(Peer(2)));
    announce(0, Peer(0)); // the lost host's own server stands no more
    const auto table = session.Candidates();
    EXPECT_TRUE(table[0].address.IsNone());
    EXPECT_TRUE(table[1].address.IsNone());
    EXPECT_EQ(table[2].address, MigrationServerAddress(Peer(2)));
    EXPECT_EQ(session.Refusals().Count(TRefusal::CandidateNotBound), 2);
    EXPECT_EQ(session.Refusals().Count(TRefusal::CandidateLostHost), 1);
    EXPECT_EQ(session.Refusals().Count(TRefusal::TagFailed), 2);
    session.DoTimer();
    EXPECT_EQ(session.ChosenCandidate(), 2);
}

// The server a host change elects speaks with its own signature, and it
// cannot invent another player's command either: the players run only what
// the owner signed. Its own lines (a player left) stay the server's word.
TEST_F(SessionTest, ANewHostCannotForgeAPlayersCommand) {
    platform::UdpSocket held;
    ASSERT_NO_FATAL_FAILURE(RunningGameOfThree(held));
    clock.Advance(TMulti::kHostSilentMs);
    FromServer(Wire([](tmultipacket& p) { EncodeEmpty(p, kHostLost); }), Peer(2));
    ASSERT_TRUE(session.HostChanging());
    const NetAddress newHost = MigrationServerAddress(Peer(2));
    CandidateAnnounce a;
    a.slot = 2, a.nextTick = 0;
    FromServer(Wire([&](tmultipacket& p) { Encode(p, a); }), newHost);
    session.DoTimer();
    ASSERT_EQ(session.ChosenCandidate(), 2);
    Batch(0, {TickEntry{}}, -1, nullptr, 2, newHost); // adopts the new server
    ASSERT_FALSE(session.HostChanging());
    EXPECT_EQ(session.ServerAddress(), newHost);
    Batch(0, {TickEntry{}}, -1, rings[0].get(), 0, newHost); // the old host's word from the new server
    EXPECT_EQ(session.Refusals().Count(TRefusal::BatchUnsigned), 1);
    Batch(0, {JoinTick({{int32_t(1u << 28 | 1), 0, "made up for slot 0"}, {0, 0, "0"}})},
          int32_t(1u << 28 | 1), nullptr, 2, newHost);
    std::vector<ttickentry> c = CommandsList();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].Text(), "0"); // the server's line
    EXPECT_EQ(session.Refusals().Count(TRefusal::CommandUnsigned), 1);
}

TEST_F(SessionTest, ARunningGameResendsCommandsAndMarksASilentHost) {
    JoinServer();
    Status s;
    s.state = kStateRunning;
    SendStatus(s);
    session.QueueCommand("ATTACK");
    session.DoTimer();
    session.DoTimer();
    EXPECT_EQ(port.To(Peer(0), kCommand).size(), 2u);
    EXPECT_FALSE(session.Lagging());
    clock.Advance(3000);
    session.DoTimer();
    EXPECT_TRUE(session.Lagging());
    EXPECT_EQ(session.Game().players[0].lagging, 1);
}

} // namespace
} // namespace korv::multiplayer

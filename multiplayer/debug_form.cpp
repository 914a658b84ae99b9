/*
 * Drives a lockstep session without a world behind it and draws what the network is doing. In each
 * frame, Update takes ticks that have arrived, throws their commands away and queues random new
 * ones, while Paint reads the session and its socket counters afresh. Without a session both stop
 * early and the buttons do nothing. The session and the clock are not owned here, so they must
 * stay alive as long as the form uses them.
 */
#include "multiplayer/debug_form.h"

#include "core/datasetup.h"
#include "core/random.h"
#include "graphics/game_fonts.h"
#include "graphics/font.h"
#include "multiplayer/address_text.h"
#include "multiplayer/server.h"
#include "multiplayer/session.h"
#include "session/lockstep_hooks.h"
#include "toolkit/canvas.h"
#include "toolkit/generic_button.h"
#include "world/sides/sides.h"

#include <ctime>

namespace korv::multiplayer {

namespace {
constexpr uint32_t kMemStatMs = 1000;
constexpr int32_t kF9 = 120;

std::string Counter(const std::atomic<int32_t>& v) { return std::to_string(v.load()); }
} // namespace

std::string TMultiDebugForm::FloodCommand(int32_t tick, int32_t doublings) {
    std::string text = "qwertyqwertyqw" + std::to_string(tick);
    // Each round doubles the length: tick 7 gives 15 characters, and two rounds make 60. Five
    // rounds would make 480, which the cut brings down to 255.
    for (int32_t i = 0; i < doublings; ++i) text += text;
    return text.substr(0, 255);
}

void TMultiDebugForm::FormCreate() {
    bt1_ = TDXControl::Make<TDXGenericButton>(this, 50, 550, 200, 25, u"Bt1");
    bt1_->SetCommand(kDebugLeaveCommand);
    bt2_ = TDXControl::Make<TDXGenericButton>(this, 300, 550, 200, 25, u"Bt2");
    bt2_->SetCommand(kDebugServerLostCommand);
}

void TMultiDebugForm::Update() {
    Invalidate();
    if (BeforeFrame) BeforeFrame();
    if (session::OnGameFrame) session::OnGameFrame();
    if (Session == nullptr || !session::OnWaitForTick) return;
    // At least one tick is tried per frame. While 20 or more ticks are still queued the loop goes
    // on, so a machine that fell behind catches up by several ticks in one frame.
    do {
        if (!session::OnWaitForTick()) break;
        tcommandstring line;
        int32_t slot = 0;
        // The body is empty because taking the commands out is enough: there is no simulation to
        // carry them out.
        while (CommandNetHook().NextCommand(line, slot)) {
        }
        ++GameTick;
        ++ticks_;
        // Stream 21 is drawn here only: the network test runs no simulation.
        for (int32_t n = StreamRandom21(2); n > 0; --n) Session->QueueCommand(FloodCommand(GameTick, StreamRandom21(3)));
    } while (session::MultiTickQueueLength >= kDebugCatchUpTicks);
}

void TMultiDebugForm::Text(int32_t x, int32_t y, const std::string& text) {
    const std::u16string t(text.begin(), text.end());
    painted_.push_back(t);
    // Each column ends where the next begins.
    const int32_t right = x < 120 ? 120 : x < 300 ? 300 : x < 400 ? 400 : x < 600 ? 600 : Width;
    // Rows from y 550 down have no columns, so the memory line at 580 may run across the whole
    // width.
    Canvas->TextRect(x, y, y >= 550 ? Width : right, 0, 0, t, kDebugWhite, -1, 0);
}

void TMultiDebugForm::Paint() {
    painted_.clear();
    Canvas->FillRect(0, 0, Width, Height, kDebugGrey);
    // The smallest game font: the screen holds many columns.
    Canvas->font = &GameFonts[0];
    if (Session == nullptr || !Canvas->Lock()) return;
    // A local copy, so the player count and the rows come from the same state throughout the loop.
    const tmultigame g = Session->Game();
    for (int32_t i = 0; i < g.playerCount && i < kMaxPlayers; ++i) {
        const tmultiplayer& p = g.players[size_t(i)];
        const int32_t y = 40 + 20 * i;
        Text(10, y, p.name);
        Text(120, y, AddressText(p.address, true));
        if (p.lagging) Text(300, y, "NoResponse");
        if (!p.present) Text(300, y, "<Dead>");
    }
    if (Session->HostChanging())
        Text(600, 20, "SERVER LOST . Best server:" + std::to_string(Session->ChosenCandidate()));
    else
        Text(600, 20, "Server addr:  " + AddressText(Session->ServerAddress(), true));
    // A host change on the client thread may take the server away: read its
    // counters under the session's server lock.
    Session->WithHostedServer([&](TGameServer& server) {
        TSockThread& t = server.Thread();
        Text(600, 40, "Server: Packets recv:  " + Counter(t.datagramsReceived));
        Text(600, 60, "Server: Packets send:  " + Counter(t.datagramsSent));
        Text(600, 80, "Server: Bytes recv:  " + Counter(t.bytesReceived));
        Text(600, 100, "Server: Bytes send:  " + Counter(t.bytesSent));
    });
    Text(400, 20, "LastAddedTick: " + std::to_string(Session->LastTickReceived()));
    if (TSockThread* t = Session->Client()) {
        Text(400, 40, "Client: Packets recv:  " + Counter(t->datagramsReceived));
        Text(400, 60, "Client: Packets send:  " + Counter(t->datagramsSent));
        Text(400, 80, "Client: Bytes recv:  " + Counter(t->bytesReceived));
        Text(400, 100, "Client: Bytes send:  " + Counter(t->bytesSent));
    }
    if (Session->Lagging()) Text(400, 140, "WaitNoResponse");
    const uint32_t now = Clock != nullptr ? Clock->Now() : 0;
    // The unsigned difference stays right when the clock wraps: from 4294967000 to 800 is 1096 ms,
    // so a new reading is due. Without a clock, now stays 0 and the first reading is kept.
    if (!memStatTaken_ || now - memStatAt_ >= kMemStatMs) {
        memStat_ = MemoryStatus();
        memStatAt_ = now;
        memStatTaken_ = true;
    }
    Text(10, 580, "MemStat: " + memStat_);
    Canvas->Unlock();
}

void TMultiDebugForm::KeyDown(int32_t key, uint8_t /*shift*/) {
    if (session::OnGameKey) session::OnGameKey(key);
    if (key == kF9 && Session != nullptr) {
        // Stays empty if the local time can't be had; the message is then sent with no text.
        char stamp[32] = "";
        const std::time_t now = std::time(nullptr);
        if (const std::tm* t = std::localtime(&now)) std::strftime(stamp, sizeof stamp, "%H:%M:%S", t);
        Session->SendToAll(stamp);
    }
}

void TMultiDebugForm::Command(int32_t id) {
    if (Session == nullptr) return;
    if (id == kDebugLeaveCommand) {
        Session->Leave();
        // The session is left and this form hidden before OnLeave brings the lobby back.
        Hide();
        if (OnLeave) OnLeave();
    } else if (id == kDebugServerLostCommand) {
        Session->ClearServerAddress();
    }
}

} // namespace korv::multiplayer

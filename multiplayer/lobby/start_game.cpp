/*
 * Carries the lobby's game description over into a running lockstep game. A start first tests the
 * map folder, then installs the hooks, and from there either shows the debug form or copies sides,
 * players, seed and own slot into the session globals before the game screen is started. The order
 * matters: the players' sides are written first because later steps read them. Stop undoes the
 * installed hooks and the start tables' hash section, and the destructor runs it too.
 */
#include "multiplayer/lobby/start_game.h"

#include "multiplayer/script_multigame.h"

#include "core/cp1252.h"
#include "core/log.h"
#include "frontend/menu/desktop_image.h"
#include "gameui/game_screen.h"
#include "graphics/pixel_format.h"
#include "multiplayer/debug_form.h"
#include "multiplayer/desync.h"
#include "multiplayer/lobby/start_tables_hash.h"
#include "multiplayer/session.h"
#include "multiplayer/multidef_dump.h"
#include "session/game_start.h"
#include "session/lockstep_hooks.h"
#include "toolkit/combobox.h"
#include "toolkit/form.h"
#include "world/units/creation.h"

namespace korv::multiplayer {

// The member count is clamped to 12 and slots outside 0..11 are skipped, so a bad table cannot
// write past the players. Side 3 with members 0 and 4 gives both players side 3; a slot listed
// under two sides keeps the higher one, and a player in no side keeps its old value.
void AssignSides(tmultigame& game) {
    for (int32_t k = 1; k <= 8; ++k) {
        const tmultiteam& side = game.sides[size_t(k)];
        const int32_t members = std::min<int32_t>(std::max<int32_t>(side.memberCount, 0), 12);
        for (int32_t m = 0; m < members; ++m) {
            const int32_t slot = side.members[size_t(m)];
            if (slot >= 0 && slot < 12) game.players[size_t(slot)].side = k;
        }
    }
}

// Nobody is skipped, absent players and spectators included, so entry i of the result is always
// slot i.
std::vector<TGamePlayer> GamePlayersOf(const tmultigame& game) {
    std::vector<TGamePlayer> out;
    const int32_t count = std::min<int32_t>(std::max<int32_t>(game.playerCount, 0), 12);
    for (int32_t i = 0; i < count; ++i) {
        const tmultiplayer& p = game.players[size_t(i)];
        TGamePlayer g;
        g.name = Cp1252ToUtf16(p.name);
        // The range test comes before the narrowing to a byte: a side of -1 would otherwise become
        // 255.
        g.side = uint8_t(p.side >= 0 && p.side <= 8 ? p.side : 0);
        g.sex = p.sex;
        g.spectator = p.spectator != 0;
        g.computer = p.computer != 0;
        g.present = p.present != 0;
        out.push_back(g);
    }
    return out;
}

// QuitLobbyChat, HideLobby and MapKnown stay empty here for the caller to fill; StartGame tests
// each one before calling it.
TLobbyStartScreen DefaultStartScreen() {
    TLobbyStartScreen s;
    s.HideOpenDropList = [] {
        if (auto* drop = dynamic_cast<TDXDropForm*>(ActiveForm)) drop->Hide();
    };
    s.StartGameScreen = [] {
        frontend::HideDesktopImage();
        if (gameui::GameScreen == nullptr) return;
        gameui::GameScreen->StartGame(1, "");
        gameui::GameScreen->Show();
    };
    return s;
}

TLobbyStart::TLobbyStart(TLockstepLink& link, platform::MsClock& clock, TLockstepUi* ui, TLobbyStartScreen screen)
    : link_(link), clock_(clock), hooks_(link, clock, ui), screen_(std::move(screen)) {}

TLobbyStart::~TLobbyStart() {
    Stop();
    if (debug_ != nullptr) debug_->DestroyTree();
}

// Can run without a start or twice: the desync hooks and MissionRunning are touched only while
// started_ is set, so an unused object does not end a running mission.
void TLobbyStart::Stop() {
    hooks_.Uninstall();
    if (started_) InstallDesyncHooks(false);
    InstallStartTablesHash(nullptr);
    if (started_) MissionRunning = false;
    started_ = false;
}

bool TLobbyStart::StartGame(bool networkTest, tmultigame& game, TDXForm* lobbyForm, TMulti* session,
                            int32_t shownMessages) {
    // A map name from the network becomes a path only when this machine lists its folder.
    const std::string folder = MapFolderOf(game.map);
    // Tested before anything is changed, so a refusal leaves the lobby as it was. Without MapKnown
    // every non-empty folder passes; the network test starts no map and skips the test.
    if (!networkTest && (folder.empty() || (screen_.MapKnown && !screen_.MapKnown(folder)))) return false;
    if (screen_.HideOpenDropList) screen_.HideOpenDropList();
    if (screen_.QuitLobbyChat) screen_.QuitLobbyChat();
    hooks_.SetShownMessages(shownMessages);
    hooks_.Install();
    MultiplayerGame = 1;
    session::MultiWaitingForStart = true;
    started_ = true;
    if (networkTest) {
        GameTick = 0;
        if (debug_ == nullptr) {
            debug_ = TDXControl::Make<TMultiDebugForm>(Desktop, 0, 0, ScreenWidth, ScreenHeight, u"MultiDebugForm");
            debug_->ScreenMode = 1;
        }
        // The form is reused by later tests, so session, clock and return form are set anew each
        // time. The lobby form is held as a plain pointer and must still exist when the debug form
        // is left.
        debug_->Session = session;
        debug_->Clock = &clock_;
        debug_->OnLeave = [lobbyForm] {
            if (lobbyForm != nullptr) lobbyForm->Show();
        };
        if (screen_.HideLobby) screen_.HideLobby();
        debug_->Show();
        return true;
    }
    // Has to run before GamePlayersOf and the local_side fallback below, which both read the side
    // written here.
    AssignSides(game);
    InstallStartTablesHash(&game);
    // The check value every 20 ticks, the state snapshot of every tick, and
    // the snapshot's dump when the synchronisation is lost.
    InstallDesyncHooks(true);
    GamePlayers = GamePlayersOf(game);
    ScriptMultiGame = ScriptMultiGameOf(game, MultiDesc.gameType, session != nullptr && session->IAmServer());
    LogFileNumber = game.ownSlot;
    session::MultiplayerStart.map_name = game.map;
    // Every machine seeds the game from the same identity.
    session::MultiplayerStart.seed = uint32_t(uint64_t(game.gameId));
    session::MultiplayerStart.local_slot = game.ownSlot;
    // The own side counts from 1. With ownSide 0 and ownSlot 4, the side of player 4 is taken; a
    // slot outside 0..11 gives 0.
    session::MultiplayerStart.local_side =
        game.ownSide >= 1 ? game.ownSide
                          : (game.ownSlot >= 0 && game.ownSlot < 12 ? game.players[size_t(game.ownSlot)].side : 0);
    DumpMultiDef(game);
    if (screen_.HideLobby) screen_.HideLobby();
    // The game runs as a mission: a fallen human of this machine's side
    // leaves its dead-unit copy, the other machines take its number.
    MissionRunning = true;
    if (screen_.StartGameScreen) screen_.StartGameScreen();
    // Set after the screen's start, so the count begins at 0 whatever that call left in it.
    GameTick = 0;
    return true;
}

} // namespace korv::multiplayer

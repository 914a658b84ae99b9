#pragma once
// The chat line and the diplomacy dialog over the game screen of the screen
// tests (1024 x 768 under the dummy video driver), their session a real one
// on a recording port, joined to a server that is never asked, its game
// description written by the tests. Posted command lines are recorded.
#include "gameui/tests/screen_fixture.h"

#include "behaviour/command_queue.h"
#include "frontend/dialogs/debrief_graphs.h"
#include "graphics/game_fonts.h"
#include "gameui/ingame_form_hooks.h"
#include "multiplayer/ingame/chat_form.h"
#include "multiplayer/ingame/diplomacy_form.h"
#include "multiplayer/ingame/diplomacy_player.h"
#include "multiplayer/ingame/ingame_forms.h"
#include "multiplayer/ingame/ingame_link.h"
#include "multiplayer/session.h"
#include "multiplayer/tests/net_doubles.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_combobox.h"
#include "toolkit/skinned/image_edit.h"
#include "toolkit/skinned/image_frame.h"
#include "toolkit/skinned/image_listbox.h"
#include "toolkit/skinned/image_text.h"
#include "toolkit/interface_files.h"
#include "world/sides/sides.h"

namespace korv::multiplayer::test {

inline std::vector<std::string>& PostedLines() {
    static std::vector<std::string> lines;
    return lines;
}

// A side of the game description with its member slots (names "P<slot>").
inline void AddSide(tmultigame& g, int32_t side, std::vector<int32_t> slots, int32_t lobbyTeam = -1) {
    tmultiteam& t = g.sides[size_t(side)];
    t.memberCount = int32_t(slots.size());
    t.lobbyTeam = lobbyTeam;
    t.chat = 1;
    for (size_t k = 0; k < slots.size(); ++k) {
        t.members[k] = slots[k];
        t.names += "P" + std::to_string(slots[k]) + " ";
        g.players[size_t(slots[k])].present = 1;
        g.players[size_t(slots[k])].name = "P" + std::to_string(slots[k]);
        g.players[size_t(slots[k])].side = side;
        g.playerCount = std::max(g.playerCount, slots[k] + 1);
    }
    if (lobbyTeam > 0) {
        auto& row = g.teams[size_t(lobbyTeam)];
        ++row[0];
        row[size_t(8 + row[0])] = side;
    }
}

class InGameTest : public gameui::test::ScreenTest {
protected:
    void SetUp() override {
        InstallInGameForms();
        ScreenTest::SetUp();
        // The UI colours name their fonts: each name finds its own file.
        ListFonts();
        PostedLines().clear();
        SetPostedLineObserver([](const tcommandstring& l) { PostedLines().push_back(l.Str()); });
        session_.OpenNetworkOn(port_);
        ASSERT_TRUE(session_.BeginJoin(testing::Peer(0)));
        ASSERT_TRUE(session_.JoinStep());
        // The server's answer to the join (its nonce), sealed under its key
        // pair for the session's, bound to the join.
        JoinRequest sent;
        ASSERT_TRUE(port_.Last(testing::Peer(0), kJoin, sent));
        JoinResult r;
        r.result = kJoinAccepted;
        r.key = server_.PublicKey();
        r.joinerNonce = sent.nonce;
        const TPeerKey to{session_.Keyring()->PublicKey(), kRoleSession, JoinBinding(r.joinerNonce, r.serverNonce)};
        const auto bytes =
            testing::SealWire(server_, kRoleServer, to, testing::Wire([&](tmultipacket& p) { Encode(p, r); }));
        session_.DoReceive(testing::Peer(0), bytes.data(), int32_t(bytes.size()));
        EXPECT_FALSE(session_.JoinStep());
        session_.FinishJoin();
        ASSERT_TRUE(session_.Joined());
        link_ = SessionInGameLink(session_);
        SetInGameLink(link_.get());
        for (auto& row : SideAttitude)
            for (uint8_t& a : row) a = kNeutral;
        for (uint8_t& a : AlliedVictory) a = 0;
        MultiplayerGame = 1;
        LocalSide = 1;
    }
    void TearDown() override {
        MultiplayerGame = 0;
        LocalSide = 0;
        SetInGameLink(nullptr);
        MapTeamName = nullptr;
        SetPostedLineObserver(nullptr);
        frontend::FreeDebriefIcons();
        ScreenTest::TearDown();
        gameui::InGameFormHooks = {};
    }
    // One frame of the program's loop: every shown form's update, then the paint.
    void Frame(uint32_t ms = 16) {
        clock_ += ms;
        now_ += ms;
        Desktop->ProcessFrame();
        IdleFrame();
    }
    void SetGame(const std::function<void(tmultigame&)>& fill) {
        session_.WithGame([&](tmultigame& g) {
            g = tmultigame{};
            fill(g);
        });
    }
    void StartScreen() {
        screen_->ResetForStart();
        screen_->SelectInterface();
        screen_->Show();
        // No tick runs: the tick counter stays where a test puts it.
        gameui::Paused = true;
        Frame();
    }
    static void ClickControl(const TDXControl* c) {
        const int64_t at = platform::MakeLParam(c->ScreenLeft() + c->Width / 2, c->ScreenTop() + c->Height / 2);
        Desktop->DispatchInput(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, at);
        Desktop->DispatchInput(platform::WM_LBUTTONUP, 0, at);
    }
    TDiplomacyForm& Dialog() { return *DiplomacyForm(); }
    // Opens the dialog without its modal loop (tests drive it by commands).
    TDiplomacyForm& OpenDialog() {
        ResetInGameLayouts();
        frontend::CreateDebriefIcons(CurrentInterfaceSide());
        frontend::DrawDebriefIcons();
        Dialog().Show();
        Frame();
        return Dialog();
    }
    void CloseDialog() {
        if (Dialog().Visible) Dialog().Hide();
        frontend::FreeDebriefIcons();
    }
    // The chat lines the session sent, as their recipient characters.
    std::vector<std::string> SentRecipients() {
        std::vector<std::string> out;
        for (const testing::Sent& s : port_.To(testing::Peer(0), kChat)) {
            Chat c;
            if (Decode(s.Open(), c)) out.push_back(c.text.substr(0, c.text.find('\x01')));
        }
        return out;
    }
    std::vector<std::string> SentTexts() {
        std::vector<std::string> out;
        for (const testing::Sent& s : port_.To(testing::Peer(0), kChat)) {
            Chat c;
            if (Decode(s.Open(), c)) out.push_back(c.text.substr(c.text.find('\x01') + 1));
        }
        return out;
    }

    platform::ManualMsClock netClock_;
    testing::RecordingPort port_;
    TKeyring server_; // the key pair of the server joined
    TMulti session_{netClock_, NetSettings{}};
    std::unique_ptr<TInGameLink> link_;
};

} // namespace korv::multiplayer::test

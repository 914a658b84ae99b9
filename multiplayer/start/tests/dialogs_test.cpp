// The wait-for dialog, the enter-address dialog and the avatar editor.
#include "multiplayer/start/tests/start_fixture.h"

#include "gameui/panels/message_lines.h"
#include "gameui/portrait_composer.h"
#include "multiplayer/session.h"
#include "platform/net_clock.h"
#include "multiplayer/start/dialogs/avatar_editor.h"
#include "multiplayer/start/dialogs/wait_for.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_combobox.h"
#include "toolkit/skinned/image_edit.h"
#include "toolkit/skinned/image_listbox.h"
#include "world/faces/face_type.h"

#include <gtest/gtest.h>

namespace korv::multiplayer::test {
namespace {

// Builds the record the dialog and editor tests share, with slot 1 as the own player. The flags
// differ by slot so that each wait reason gives a different list: slots 0 and 2 are not ready,
// slot 1 is not loaded and slot 0 lags.
tmultigame ThreePlayers() {
    tmultigame g;
    g.gameId = 5;
    g.playerCount = 3;
    g.ownSlot = 1;
    const char* names[] = {"Ada", "Bo", "Cyd"};
    for (int i = 0; i < 3; ++i) {
        tmultiplayer& p = g.players[size_t(i)];
        p.name = names[i];
        p.present = 1;
        // Gives 1, 0, 1 over the three slots, while ready gives 0, 1, 0 and lagging 1, 0, 0.
        // Changing one of these changes the expected names of a wait reason.
        p.loaded = i != 1;
        p.ready = i == 1;
        p.lagging = i == 0;
    }
    // Entry i belongs to component slot i + 1, so the 2 at index 9 is the hair number the editor
    // test reads back from slot 10.
    g.players[0].avatar = {0, 2, 1, 1, 2, 1, 1, 1, 1, 2, 1, 200, 1, 0};
    g.players[0].nation = 2;
    return g;
}

class WaitForTest : public StartScreenTest {};

TEST_F(WaitForTest, ReasonsListTheirPlayersAndButtonsAct) {
    const tmultigame g = ThreePlayers();
    const struct {
        uint8_t reason;
        std::vector<std::u16string> names;
    } cases[] = {
        {1, {}}, {2, {u"Ada (server)", u"Cyd"}}, {3, {u"Bo"}}, {4, {u"Ada (server)"}},
    };
    // The 0 is the host's slot, which is why Ada in slot 0 carries the server suffix and the
    // others do not.
    for (const auto& c : cases) EXPECT_EQ(WaitedForPlayers(g, 0, c.reason), c.names) << int(c.reason);

    auto* w = TDXControl::Make<TWaitFor>(Desktop, 0, 0, 0, 0, u"Multiplayer wait for someone");
    std::vector<std::string> calls;
    bool hostLagging = false;
    // The hooks hold this test's locals by reference, so hostLagging can be flipped between
    // commands and calls keeps the order across all hooks.
    w->Hooks.Game = [&] { return g; };
    w->Hooks.HostSlot = [] { return 0; };
    w->Hooks.HostSlotLagging = [&] { return hostLagging; };
    w->Hooks.LeaveSession = [&] { calls.push_back("leave"); };
    w->Hooks.DropWaited = [&](uint8_t r) { calls.push_back("drop " + std::to_string(r)); };
    w->Hooks.HostLost = [&] { calls.push_back("host lost"); };
    w->Hooks.GameScreenCommand = [&](int32_t id) { calls.push_back("game " + std::to_string(id)); };
    w->Reason = 1;
    w->Show();
    w->ProcessFrame();
    EXPECT_EQ(w->List->Items.Count(), 0);
    EXPECT_FALSE(w->DropButton->Enabled); // the lobby's wait lists nobody and drops nobody
    EXPECT_EQ(w->Caption->Caption, TextById(874));
    // The command is given directly instead of through the disabled button, so this checks that
    // the handler itself drops nobody for reason 1.
    w->Command(kWaitDrop);
    EXPECT_TRUE(calls.empty());
    // The reason changes while the dialog is showing; the next frame must refill the list and
    // enable the button without another Show.
    w->Reason = 4;
    w->ProcessFrame();
    EXPECT_TRUE(w->DropButton->Enabled);
    ASSERT_EQ(w->List->Items.Count(), 1);
    Frame();
    Golden("multiplayer_wait_for");
    w->Command(kWaitDrop);
    // The same drop command now takes the other branch: a lagging host is not dropped, the session
    // counts as lost. The log gets "drop 4" first and "host lost" second.
    hostLagging = true;
    w->Command(kWaitDrop);
    // Set to true first, so the check after the command proves that leaving clears it.
    MultiStart.MayShowWait = true;
    w->Command(kWaitLeave);
    EXPECT_FALSE(MultiStart.MayShowWait);
    EXPECT_FALSE(w->Visible);
    // Leaving depends on the reason: with 4 it went to the game screen as command 592, with 1 it
    // calls LeaveSession.
    w->Reason = 1;
    w->Show();
    w->Command(kWaitLeave);
    EXPECT_EQ(calls, (std::vector<std::string>{"drop 4", "host lost", "game 592", "leave"}));
    // The hooks refer to locals of this test, so the dialog has to be gone before they are.
    w->DestroyTree();
}

TEST_F(WaitForTest, RunningGameShowsItWhileTheStartScreenAllows) {
    platform::ManualMsClock clock;
    TMulti session(clock, NetSettings{});
    std::vector<int32_t> commands;
    TWaitForGameUi ui([&] { return &session; }, [&](int32_t id) { commands.push_back(id); });
    // While the flag is false the call does not even create the dialog, hence the null pointer
    // below. The first allowed call creates it.
    MultiStart.MayShowWait = false;
    ui.ShowWaitFor(4, true);
    EXPECT_EQ(ui.Dialog(), nullptr);
    MultiStart.MayShowWait = true;
    ui.ShowWaitFor(3, true);
    ASSERT_NE(ui.Dialog(), nullptr);
    EXPECT_TRUE(ui.Dialog()->Visible);
    EXPECT_EQ(ui.Dialog()->Reason, 3);
    // A new reason reaches the dialog while it is already visible.
    ui.ShowWaitFor(4, true);
    EXPECT_EQ(ui.Dialog()->Reason, 4);
    ui.Dialog()->Command(kWaitLeave); // the game screen leaves; no more waiting dialogs
    EXPECT_EQ(commands, std::vector<int32_t>{kGameScreenLeave});
    EXPECT_FALSE(ui.Dialog()->Visible);
    // The leave command cleared MayShowWait, so this call must not bring the hidden dialog back.
    ui.ShowWaitFor(4, true);
    EXPECT_FALSE(ui.Dialog()->Visible);
    ui.Dialog()->DestroyTree();
}

// The game's chat and session messages reach the game screen's message
// lines (before, the program's interface dropped them).
TEST_F(WaitForTest, SessionMessagesReachTheMessageLines) {
    platform::ManualMsClock clock;
    TMulti session(clock, NetSettings{});
    TWaitForGameUi ui([&] { return &session; }, [](int32_t) {});
    // The message lines are global. Clearing them here makes the count of 1 mean this message
    // alone, and clearing them at the end keeps it out of later tests.
    gameui::ClearMessageLines();
    ui.ShowMessage(u"[Hosta]  Hello Guesta", 22);
    ASSERT_EQ(gameui::MessageLines.count, 1);
    EXPECT_EQ(gameui::MessageLines.lines[0].text, "[Hosta]  Hello Guesta");
    EXPECT_EQ(gameui::MessageLines.lines[0].kind, 22);
    gameui::ClearMessageLines();
}

TEST_F(WaitForTest, EnterAddressGolden) {
    // The dialog belongs to the fixture, which destroys it in its tear-down, so the test just
    // hides it when done.
    screen_->EnterIp->Show();
    EXPECT_EQ(screen_->EnterIp->Edit->Text, u"127.0.0.1");
    Frame();
    Golden("multiplayer_enter_address");
    screen_->EnterIp->Hide();
}

// The editor over the sample faces.
class AvatarTest : public StartScreenTest {
protected:
    void SetUp() override {
        StartScreenTest::SetUp();
        // The second list names the folder for the faces; the editor's portraits need it before
        // they are built.
        SetDataSources({&data_}, {&faces_});
        game_ = ThreePlayers();
        editor_ = TDXControl::Make<TMulti_Avatar>(Desktop, 0, 0, 0, 0, u"Multi_Avatar");
        // Returns the member's current value at each call, so a test may change game_ after
        // set-up.
        editor_->Hooks.Game = [this] { return game_; };
        editor_->Hooks.SendAvatar = [this](uint8_t sex, const std::string& text) { sent_.emplace_back(sex, text); };
        editor_->Hooks.StoreAvatar = [this](uint8_t sex, const std::string& text) { stored_.emplace_back(sex, text); };
    }
    void TearDown() override {
        // The editor's avatar points at a shared face type, so the editor goes before the types
        // are freed.
        editor_->DestroyTree();
        FreeFaceTypes();
        StartScreenTest::TearDown();
    }
    TFolderDataSource faces_{std::string(KORV_BINARY_DIR) + "/data/stage/faces"};
    tmultigame game_;
    TMulti_Avatar* editor_ = nullptr;
    // Pairs of sex and avatar text, one for each call of the send and store hooks.
    std::vector<std::pair<uint8_t, std::string>> sent_, stored_;
};

// Draws the same fraction of every range.
class TFraction : public TFaceRandom {
public:
    explicit TFraction(double f) : f_(f) {}
    int32_t Draw(TRandomStream stream, int32_t n) override {
        streams.push_back(stream);
        // Rounds down and caps at n - 1, so the result stays a valid offset: with n = 5, a
        // fraction of 0.5 gives 2 and 0.99 gives 4. An empty range gives 0.
        return n <= 0 ? 0 : std::min(n - 1, int32_t(f_ * n));
    }
    // The stream of each draw, in order, so a test can check where the randomness was taken from.
    std::vector<TRandomStream> streams;

private:
    double f_;
};

TEST_F(AvatarTest, RandomNeverTouchesExpressionAndOutfit) {
    TAvatarType a;
    a.SetSex(0);
    TXichtPortret* p = a.Portrait();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->type, nullptr) << FaceLastError;
    // Taken before any draw; compared again after the overload without a random source has run.
    const uint32_t simulationSeed = uint32_t(StreamSeed(13));
    for (double f : {0.0, 0.5, 0.99}) {
        TXichtKomp* expression = p->comps[1];
        TXichtKomp* outfit = p->comps[12];
        TFraction r(f);
        RandomizeAvatar(*p, r);
        EXPECT_EQ(p->comps[1], expression) << f;
        EXPECT_EQ(p->comps[12], outfit) << f;
        // Starts at 2 because slot 1 is the expression, and 12 is the outfit; both were compared
        // by pointer above.
        for (int32_t s = 2; s <= FaceSlots; ++s) {
            if (s == 12) continue;
            const TXichtKompKontejner& c = p->type->Container(s);
            if (c.Count() == 0) continue;
            // Repeats the arithmetic of TFraction::Draw. Components count from 1, hence the added
            // 1: five components and a fraction of 0.5 give component 3.
            EXPECT_EQ(p->comps[s], c.Comp(1 + std::min(c.Count() - 1, int32_t(f * c.Count())))) << s;
        }
        for (TRandomStream s : r.streams) EXPECT_EQ(s, 13);
    }
    // The avatars' own draws leave the simulation's face stream alone.
    RandomizeAvatar(*p);
    EXPECT_EQ(uint32_t(StreamSeed(13)), simulationSeed);
    // The text lists the 14 slots; a stored number beyond a container leaves the slot.
    const std::string text = AvatarText(*p);
    EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 14);
    tmultiplayer player;
    player.avatar.fill(0);
    player.avatar[1] = 1;   // neck 1
    player.avatar[9] = 200; // hair: no such component
    // Remembered because the number 200 at index 9 must leave slot 10 as it is.
    TXichtKomp* hair = p->comps[10];
    ApplyAvatar(*p, player);
    EXPECT_EQ(p->comps[2], p->type->Container(2).Comp(1));
    EXPECT_EQ(p->comps[10], hair);
    EXPECT_EQ(GetPartIndex(*p, 2), 1);
}

TEST_F(AvatarTest, OwnAvatarAppliesAnotherIsReadOnly) {
    // Another player's avatar: every choice disabled, only a centred apply that only closes.
    editor_->ShownSlot = 0;
    // Slot 0 is not the own slot of ThreePlayers, which is what makes the editor read-only here.
    editor_->Sex = 0;
    editor_->Show();
    for (TDXImageComboBox* c : editor_->Parts) {
        EXPECT_FALSE(c->Enabled);
        EXPECT_EQ(c->CaptionText, u"Disabled");
    }
    EXPECT_FALSE(editor_->SexCombo->Enabled);
    EXPECT_FALSE(editor_->CancelButton->Visible);
    EXPECT_FALSE(editor_->RandomButton->Visible);
    EXPECT_EQ(editor_->ApplyButton->Left, (editor_->Width - editor_->ApplyButton->Width) / 2);
    EXPECT_EQ(editor_->UserNameLabel->Caption, u"Ada");
    // The stored hair number 2 shows in the portrait.
    EXPECT_EQ(GetPartIndex(*editor_->Avatar.Portrait(), 10), 2);
    editor_->Command(kAvatarApply);
    EXPECT_FALSE(editor_->Visible);
    EXPECT_TRUE(sent_.empty());
    EXPECT_TRUE(stored_.empty());
    // The own avatar: choices enabled and filled, random, then apply sends and stores.
    editor_->ShownSlot = 1;
    editor_->Sex = 1;
    editor_->Show();
    for (TDXImageComboBox* c : editor_->Parts) {
        EXPECT_TRUE(c->Enabled);
        EXPECT_GT(c->DropList->Items.Count(), 0);
    }
    EXPECT_TRUE(editor_->RandomButton->Visible);
    // Back at its laid-out place, after the read-only showing had centred it.
    EXPECT_EQ(editor_->ApplyButton->Left, editor_->ApplyLeft);
    EXPECT_EQ(editor_->Avatar.Type, GetFaceType("female"));
    // The picture is taken before the random command, whose draws would change the portrait.
    Frame();
    Golden("multiplayer_avatar_editor");
    editor_->Command(kAvatarRandom);
    // Read before applying, to compare the sent text with the portrait as it stood at that moment.
    const std::string text = AvatarText(*editor_->Avatar.Portrait());
    editor_->Command(kAvatarApply);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0], std::make_pair(uint8_t(1), text));
    EXPECT_EQ(stored_, sent_);
    // Cancel sends and stores nothing.
    editor_->Show();
    editor_->Command(kAvatarCancel);
    // Still the one entry from the apply above.
    EXPECT_EQ(sent_.size(), 1u);
    EXPECT_FALSE(editor_->Visible);
}

} // namespace
} // namespace korv::multiplayer::test

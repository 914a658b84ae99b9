// The campaign screen: the tree drawn from the sample tree pictures (every
// node joined to its children by line pieces, a fork by a T junction and
// corners, shadows two pixels right of and below the lines), and the
// rejection sequence a refused mission leaves for the next return.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/dialogs/dialog_sounds.h"
#include "frontend/menu/campaign_screen.h"
#include "frontend/menu/front_end_hooks.h"
#include "frontend/menu/main_menu.h"
#include "frontend/tests/dialog_fixture.h"
#include "session/campaign/campaign_tree.h"
#include "session/game_start.h"
#include "session/game_tick.h"
#include "session/mission_end.h"
#include "script/game_state.h"

namespace korv::frontend {
namespace {

using session::tcampsave;

class CampaignTree : public test::DialogTest {
protected:
    void TearDown() override {
        session::CampaignSaveRoot().first_child.reset();
        test::DialogTest::TearDown();
    }
    uint16_t Pixel(int32_t x, int32_t y) {
        EXPECT_TRUE(back_.LockLayer());
        const uint16_t p = back_.layerView.Row(y)[x];
        back_.Unlock();
        return p;
    }
    static int32_t X(const tcampsave& n) { return static_cast<int32_t>(std::nearbyint(n.column * 40 + 20)); }
    static int32_t Y(const tcampsave& n) { return n.row * 35 + 20; }
};

TEST_F(CampaignTree, LinesJoinEveryNodeToItsChildren) {
    tcampsave& root = session::CampaignSaveRoot();
    root.first_child.reset();
    // Mission 1 won, forking into two saves of mission 2, one with the
    // placeholder of mission 3 under it.
    tcampsave* a = session::CreateNextCampaignSave(root, 1, 2, 2, 1, 2);
    tcampsave* b2 = session::CreateNextCampaignSave(*a, 1, 3, 3, 0, 1);
    tcampsave* b1 = session::CreateNextCampaignSave(*a, 1, 1, 3, 0, 3);
    tcampsave* c = session::AddCampaignSave(*b1);
    ASSERT_EQ(c->row, 3);
    ASSERT_NE(X(*b1), X(*b2));

    auto* form = TDXControl::Make<TDXForm>(Desktop, 0, 0, kWidth, kHeight, u"TreeTest");
    auto* tree = TDXControl::Make<TCampTree>(form, 0, 0, 560, 420, u"CampFormBox");
    tree->LoadPictures();
    form->Show();
    Frame();
    Golden("campaign_tree");

    const uint16_t core = RGBTo16(0xC8C8D2), shade = RGBTo16(0x0C0C10);
    const struct {
        const char* what;
        int32_t x, y;
        uint16_t colour;
    } cases[] = {
        {"root to its only child", X(root), Y(root) + 14, core},
        {"the fork's stem", X(*a), Y(*a) + 14, core},
        {"the T junction", X(*a), Y(*a) + 17, core},
        {"the run to the left child", (X(*a) + std::min(X(*b1), X(*b2))) / 2, Y(*a) + 17, core},
        {"the run to the right child", (X(*a) + std::max(X(*b1), X(*b2))) / 2, Y(*a) + 17, core},
        {"down to a child", X(*b1), Y(*a) + 22, core},
        {"down to the placeholder", X(*b1), Y(*b1) + 14, core},
        {"a line's shadow", X(*b1) + 3, Y(*b1) + 16, shade},
    };
    for (const auto& k : cases) EXPECT_EQ(Pixel(k.x, k.y), k.colour) << k.what << " at " << k.x << "," << k.y;
    form->DestroyTree();
}

// A refused mission (end kind 2) leaves the rejection sequence for the next
// return to the menus: it plays once, on the full-screen form, with every
// character flag set, and then the menus come back as usual.
TEST_F(CampaignTree, ARefusalPlaysTheRejectionSequenceOnceOnTheNextReturn) {
    std::vector<std::string> played, flags;
    FrontEndHooks.PlaySequence = [&](TSequenceForm form, const std::string& file, const std::function<void()>& done) {
        played.push_back(std::to_string(static_cast<int>(form)) + " " + file);
        done();
        return true;
    };
    FrontEndHooks.SetSequenceFlag = [&](const std::string& flag, bool on) { flags.push_back(flag + (on ? "=1" : "=0")); };
    CampForm = TDXControl::Make<TCampForm>(Desktop, 0, 0, kWidth, kHeight, u"CampForm");
    session::TMissionEndHooks().SetRefusalFlag();
    EXPECT_TRUE(session::PlayRejectSequence);
    ReturnToMainMenu();
    EXPECT_FALSE(session::PlayRejectSequence);
    ReturnToCampaignScreen();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], "0 Videos\\AM\\reject.seq");
    EXPECT_EQ(flags, (std::vector<std::string>{"bratsek_alive=1", "skorvan_alive=1", "ferla_alive=1"}));
    EXPECT_TRUE(CampForm->Visible);
    // A mission's node whose campaign save is gone: nobody is alive in it.
    flags.clear();
    tcampsave* a = session::CreateNextCampaignSave(session::CampaignSaveRoot(), 1, 2, 0, 0, 0);
    PrepareCharacterFlags(a);
    EXPECT_EQ(flags, (std::vector<std::string>{"bratsek_alive=0", "skorvan_alive=0", "ferla_alive=0"}));
    CampForm->Hide(); // its hiding frees the tree's pictures, before the tree goes
    CampForm->DestroyTree();
    CampForm = nullptr;
    FrontEndHooks = TFrontEndHooks{};
}

// After a won mission whose debriefing went on (end kind 4) the campaign
// goes on from the node the victory added, as the start button would: here
// the campaign's last mission, whose story sequence plays before the screen
// comes back. Any other end only shows the screen.
TEST_F(CampaignTree, AMissionGoneOnFromStartsFromTheNodeItsVictoryAdded) {
    std::vector<std::string> played;
    FrontEndHooks.PlaySequence = [&](TSequenceForm form, const std::string& file, const std::function<void()>& done) {
        played.push_back(std::to_string(static_cast<int>(form)) + " " + file);
        done();
        return true;
    };
    CampForm = TDXControl::Make<TCampForm>(Desktop, 0, 0, kWidth, kHeight, u"CampForm");
    for (const int32_t kind : {-4, 1, 4}) {
        // The screen's showing reads the tree again: each round adds its own node.
        tcampsave* won = session::CreateNextCampaignSave(session::CampaignSaveRoot(), 1, 2, 0, 1, 0);
        won->mission = 3;
        won->name = "Am03-1$U";
        session::CurrentCampaignSave = session::CampaignSaveNumber(won);
        ScriptGameState.end_of_mission = kind;
        played.clear();
        CampForm->Hide();
        ReturnToCampaignScreen();
        EXPECT_EQ(played, kind == 4 ? std::vector<std::string>{"0 Videos\\AM\\HMV2.seq"} : std::vector<std::string>{})
            << "end kind " << kind;
        EXPECT_TRUE(CampForm->Visible) << "end kind " << kind;
    }
    ScriptGameState.end_of_mission = 0;
    CampForm->Hide(); // its hiding frees the tree's pictures, before the tree goes
    CampForm->DestroyTree();
    CampForm = nullptr;
    FrontEndHooks = TFrontEndHooks{};
}

// A mission's start from the campaign screen: while the music hold counts
// down, a track chosen by name (mood 5) gives way to the director's choice
// (mood 0); any other mood, or no hold, stays.
TEST_F(CampaignTree, AStartWhileTheMusicHoldRunsReleasesANamedTrack) {
    struct TMoodSounds : TDialogSounds {
        int16_t MusicMood() override { return mood; }
        void SetMusicMood(int16_t m) override { mood = m, ++sets; }
        int16_t mood = 0;
        int32_t sets = 0;
    } sounds;
    SetDialogSounds(&sounds);
    int32_t played = 0;
    FrontEndHooks.PlaySequence = [&](TSequenceForm, const std::string&, const std::function<void()>&) {
        ++played; // the start waits at its sequence
        return true;
    };
    CampForm = TDXControl::Make<TCampForm>(Desktop, 0, 0, kWidth, kHeight, u"CampForm");
    tcampsave* won = session::CreateNextCampaignSave(session::CampaignSaveRoot(), 1, 2, 0, 1, 0);
    won->mission = 3;
    won->name = "Am03-1$U";
    const struct {
        int16_t hold, mood, after;
        int32_t sets;
    } cases[] = {{1, 5, 0, 1}, {40, 5, 0, 1}, {0, 5, 5, 0}, {1, 2, 2, 0}, {1, 0, 0, 0}};
    for (const auto& c : cases) {
        session::MusicHold = c.hold;
        sounds.mood = c.mood, sounds.sets = 0;
        CampForm->StartMission(won);
        EXPECT_EQ(sounds.mood, c.after) << "hold " << c.hold << ", mood " << c.mood;
        EXPECT_EQ(sounds.sets, c.sets) << "hold " << c.hold << ", mood " << c.mood;
    }
    EXPECT_EQ(played, 5);
    session::MusicHold = 0;
    CurrentCampaignSaveNode = nullptr;
    SetDialogSounds(nullptr);
    CampForm->DestroyTree();
    CampForm = nullptr;
    FrontEndHooks = TFrontEndHooks{};
}

} // namespace
} // namespace korv::frontend

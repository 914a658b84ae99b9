// The demonstration menu: developer paths under DeveloperRoot, the new
// profile button with an empty name, the tests that are off without the
// root, and the screen itself.
#include <gtest/gtest.h>

#include "core/paksettings.h"
#include "frontend/dialogs/demo_menu.h"
#include "frontend/tests/dialog_fixture.h"
#include "gameui/ingame_form_hooks.h"
#include "toolkit/edit.h"
#include "toolkit/listbox.h"

namespace korv::frontend {
namespace {

TEST(DemoMenu, DeveloperFiles) {
    const std::vector<std::tuple<std::string, std::string, std::string>> rows = {
        {"/dev/", "r:\\gamedata\\videos\\am.seq", "/dev/gamedata/videos/am.seq"},
        {"/dev/", "d:\\1.wav", "/dev/1.wav"},
        {"/dev/", "videos\\ru\\hmv3.seq", "/dev/videos/ru/hmv3.seq"},
        {"/dev/", "r:\\..\\secret", ""},
        {"/dev/", "r:\\", ""},
        {"", "r:\\gamedata\\videos\\am.seq", ""},
    };
    for (const auto& [root, path, want] : rows) EXPECT_EQ(DeveloperFile(root, path), want) << path;
}

class DemoMenuScreen : public test::DialogTest {};

TEST_F(DemoMenuScreen, ButtonsProfilesAndTheToolsOffWithoutTheRoot) {
    SetPakDeveloperRoot("");
    DemoMenu = nullptr;
    ShowDemoMenu();
    TDemoMenu* m = DemoMenu;
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->TestList->Items.empty()); // no MapList.txt
    const size_t profiles = m->Profiles->Items.size();
    m->NewProfileEdit->Text.clear();
    m->Command(demo::kNewProfile);
    EXPECT_EQ(m->Profiles->Items.size(), profiles);
    m->Command(demo::kSeqAm);
    EXPECT_EQ(m->LastNotice, "the video tests need DeveloperRoot");
    EXPECT_TRUE(m->Visible);
    m->KeyDown(0x74, 0);
    EXPECT_EQ(m->LastNotice, "the sound test needs DeveloperRoot");
    EXPECT_TRUE(sounds_.played.empty());
    // F1: the diplomacy dialog of the multiplayer layer, a notice without it.
    m->KeyDown(0x70, 0);
    EXPECT_EQ(m->LastNotice, "the diplomacy form belongs to a game");
    int diplomacy = 0;
    gameui::InGameFormHooks.ShowDiplomacy = [&] { ++diplomacy; };
    m->LastNotice.clear();
    m->KeyDown(0x70, 0);
    gameui::InGameFormHooks = {};
    EXPECT_EQ(diplomacy, 1);
    EXPECT_EQ(m->LastNotice, "");
    Frame();
    Golden("demo_menu");
    m->Hide();
}

} // namespace
} // namespace korv::frontend

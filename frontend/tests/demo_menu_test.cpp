// The demonstration menu: developer paths under DeveloperRoot, the new
// profile button with an empty name, the tests that are off without the
// root, and the screen itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/paksettings.h"
#include "frontend/dialogs/demo_menu.h"
#include "frontend/dialogs/used_fonts.h"
#include "frontend/tests/dialog_fixture.h"
#include "gameui/ingame_form_hooks.h"
#include "toolkit/edit.h"
#include "toolkit/interface_files.h"
#include "toolkit/listbox.h"
#include "session/lockstep_hooks.h"
#include "graphics/ui_params.h"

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
    session::OnGameFrame = [] {}; // a lobby's poll left over
    ShowDemoMenu();
    TDemoMenu* m = DemoMenu;
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(session::OnGameFrame) << "the menu's games run without the lobby's poll";
    // The controls without a fixed place take the place their layout parameter gives.
    for (const TDXControl* c : {static_cast<const TDXControl*>(m->Profiles), static_cast<const TDXControl*>(m->TestList)}) {
        const tuiparamrow& row = GetUIParameter(std::string(c->Name.begin(), c->Name.end())).rows[1];
        EXPECT_EQ(c->Left, row.x);
        EXPECT_EQ(c->Top, row.y);
        EXPECT_EQ(c->Width, row.width);
    }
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
    m->Command(demo::kFonts);
    EXPECT_EQ(m->LastNotice, "the font list needs DeveloperRoot");
    // F1: the diplomacy dialog of the multiplayer layer, made first when no
    // game made it; a notice without the layer.
    m->KeyDown(0x70, 0);
    EXPECT_EQ(m->LastNotice, "the diplomacy form is not in this build");
    std::vector<std::string> calls;
    gameui::InGameFormHooks.CreateForms = [&] { calls.push_back("create"); };
    gameui::InGameFormHooks.ShowDiplomacy = [&] { calls.push_back("diplomacy"); };
    m->LastNotice.clear();
    m->KeyDown(0x70, 0);
    gameui::InGameFormHooks = {};
    EXPECT_EQ(calls, (std::vector<std::string>{"create", "diplomacy"}));
    EXPECT_EQ(m->LastNotice, "");
    Frame();
    Golden("demo_menu");
    m->Hide();
}

// F5 with DeveloperRoot: the developers' wave plays once at volume 0 with
// fade step 200, and after 3000 ms of the frame clock stops softly (frames
// before that leave it playing); a second F5 stops the first at once, and
// hiding the menu stops the one that plays.
TEST_F(DemoMenuScreen, TheSoundTestFadesOutAfterThreeSecondsOfFrames) {
    SetPakDeveloperRoot("/dev/");
    DemoMenu = nullptr;
    ShowDemoMenu();
    TDemoMenu* m = DemoMenu;
    m->KeyDown(0x74, 0);
    EXPECT_EQ(sounds_.played, (std::vector<std::string>{"/dev/1.wav"}));
    EXPECT_EQ(sounds_.fadeSteps, (std::vector<std::pair<int32_t, int32_t>>{{1, 200}}));
    const struct {
        uint32_t ms;
        std::vector<int32_t> stops;
    } frames[] = {{1000, {}}, {1999, {}}, {1, {1}}, {1000, {1}}};
    for (const auto& f : frames) {
        now_ += f.ms;
        m->ProcessFrame();
        EXPECT_EQ(sounds_.softStops, f.stops) << "at " << now_;
    }
    m->KeyDown(0x74, 0);
    m->KeyDown(0x74, 0);
    EXPECT_EQ(sounds_.softStops, (std::vector<int32_t>{1, 2}));
    m->Hide();
    EXPECT_EQ(sounds_.softStops, (std::vector<int32_t>{1, 2, 3}));
    SetPakDeveloperRoot("");
}

// The font list of the sample data: the templates' and colour entries'
// fonts and the game fonts, once each; the files the developers' folder has
// are copied beside the list, a name with a path never is.
TEST_F(DemoMenuScreen, TheFontListNamesTheUsedFontsAndCopiesThoseTheFolderHas) {
    const std::vector<std::string> names = UsedFontNames();
    EXPECT_EQ(names, (std::vector<std::string>{"ADMUI3Lg10x10", "tahoma_bold_10", "tahoma_bold_11", "tahoma_bold_12",
                                               "tahoma_bold_13", "tahoma_bold_20"}));
    EXPECT_NE(FindTemplate("Query"), nullptr); // the current side's templates are back
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "font_list_root";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "GameData" / "fonts");
    std::ofstream(root / "GameData" / "fonts" / "tahoma_bold_11") << "font";
    std::ofstream(root / "GameData" / "secret") << "not a font";
    std::vector<std::string> listed = names;
    listed.push_back("../secret");
    const TUsedFontsResult r = DumpUsedFonts(root.string() + "/", listed);
    ASSERT_FALSE(r.list_file.empty());
    std::ifstream list(r.list_file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.substr(0, 31), "ADMUI3Lg10x10\r\ntahoma_bold_10\r\n");
    EXPECT_EQ(r.copied, std::vector<std::string>{"tahoma_bold_11"});
    EXPECT_EQ(r.missing.size(), listed.size() - 1);
    EXPECT_TRUE(std::filesystem::exists(root / "GameData" / "fonts" / "used" / "tahoma_bold_11"));
    EXPECT_FALSE(std::filesystem::exists(root / "GameData" / "fonts" / "secret"));
    EXPECT_TRUE(DumpUsedFonts("", names).list_file.empty());
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace korv::frontend

// The menus' rules that need no window: profile names and folders, the
// choice before a campaign mission, the version line and the input scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/pak.h"
#include "frontend/command_line.h"
#include "frontend/menu/campaign_screen.h"
#include "frontend/menu/first_screen.h"
#include "frontend/menu/front_end_hooks.h"
#include "frontend/menu/main_menu.h"
#include "frontend/menu/profile_screen.h"
#include "platform/error.h"
#include "platform/registry.h"
#include "platform/tests/temp_folder.h"
#include "session/campaign/campaign_table.h"
#include "world/sides/sides.h"

namespace korv::frontend {
namespace {

namespace fs = std::filesystem;
using korv::testing::TempFolder;

// Calls the menu code's functions directly and compares what they return, mostly through tables of
// cases. The profile tests work on real folders below a temporary game folder and check that
// nothing outside the profile root is touched. The campaign test fills the global Campaign and the
// hook test the global FrontEndHooks; both empty them again at the end, because other code in the
// process shares them. The remaining tests pass version texts, command lines and input scripts
// straight to the functions that read them.
TEST(ProfileNames, CheckedWhereTheyBecomeFolders) {
    const struct {
        std::u16string name;
        bool valid;
    } cases[] = {{u"Ada", true},     {u"123456789", true}, {u"", false},      {u".", false},
                 {u"..", false},     {u"a/b", false},      {u"a\\b", false},  {u"a\tb", false},
                 {u"a.b", false},    {u"C:", false},       {u"1234567890", false}, {u"\u4e00", false}};
    // Nine characters pass and ten fail. A failure prints the length, since the name itself is
    // UTF-16.
    for (const auto& c : cases) EXPECT_EQ(ValidProfileName(c.name), c.valid) << c.name.size();
}

class ProfileFolders : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(tmp.Path() + "game/UserProfiles/normal");
        // A sibling of the game folder, which a name with ".." or a followed link could reach.
        fs::create_directories(tmp.Path() + "outside");
        SetGameFolder(tmp.Path() + "game/");
        // Registry values go to the temporary folder too, so the tests leave the user's own
        // settings alone.
        platform::OverrideRegistryFolder(tmp.Path() + "config");
    }
    // Ends with a slash so that a profile name can be appended directly. It must name the folder
    // that SetUp creates.
    std::string Root() const { return tmp.Path() + "game/UserProfiles/normal/"; }
    TempFolder tmp;
};

TEST_F(ProfileFolders, CreateRenameDeleteStayInTheRoot) {
    EXPECT_TRUE(CreateProfileFolder(u"Ada"));
    EXPECT_TRUE(fs::is_directory(Root() + "Ada"));
    EXPECT_FALSE(CreateProfileFolder(u".."));
    EXPECT_FALSE(CreateProfileFolder(u"x/y"));
    EXPECT_TRUE(CreateProfileFolder(u"Bea"));
    // Both folders exist here, and the refused rename must leave Ada in place for the successful
    // one below.
    EXPECT_FALSE(RenameProfileFolder(u"Ada", u"Bea")); // taken
    // The new name is checked like a name to create, so a rename cannot move a profile out of the
    // root.
    EXPECT_FALSE(RenameProfileFolder(u"Ada", u"../Ada"));
    EXPECT_TRUE(RenameProfileFolder(u"Ada", u"Cid"));
    EXPECT_TRUE(fs::is_directory(Root() + "Cid"));
    // The refused names have left no folders behind, and Ada is listed under its new name only.
    EXPECT_EQ(ListProfiles(), (std::vector<std::u16string>{u"Bea", u"Cid"}));
    EXPECT_TRUE(DeleteProfileFolder(u"Cid"));
    EXPECT_FALSE(fs::exists(Root() + "Cid"));
}

TEST_F(ProfileFolders, SymbolicLinksAreNeverFollowed) {
    testing::WriteBytes(tmp.Path() + "outside/keep.txt", "keep");
    // Made with the file system call, since CreateProfileFolder makes only real folders.
    fs::create_directory_symlink(tmp.Path() + "outside", Root() + "Evil");
    EXPECT_TRUE(ListProfiles().empty());
    EXPECT_FALSE(DeleteProfileFolder(u"Evil"));
    EXPECT_FALSE(RenameProfileFolder(u"Evil", u"Good"));
    // The name itself is valid; it is refused because the link already occupies it.
    EXPECT_FALSE(CreateProfileFolder(u"Evil"));
    EXPECT_TRUE(fs::exists(tmp.Path() + "outside/keep.txt"));
    // A link inside a profile goes with the profile, what it points at stays.
    ASSERT_TRUE(CreateProfileFolder(u"Ada"));
    // Deleting a profile removes a whole tree, so it must take away this link without going into
    // its target.
    fs::create_directory_symlink(tmp.Path() + "outside", Root() + "Ada/link");
    EXPECT_TRUE(DeleteProfileFolder(u"Ada"));
    EXPECT_TRUE(fs::exists(tmp.Path() + "outside/keep.txt"));
}

TEST_F(ProfileFolders, DeletingTheCurrentProfileMakesTheFirstOneCurrent) {
    for (const char16_t* n : {u"Ada", u"Bea", u"Cid"}) ASSERT_TRUE(CreateProfileFolder(n));
    SetCurrentProfile(u"Bea");
    ASSERT_TRUE(DeleteProfileFolder(u"Bea"));
    // Called once the folder is gone, with the deleted name. Ada and Cid are left, so Ada becomes
    // current.
    CurrentProfileAfterDelete(u"Bea");
    EXPECT_EQ(GetProfileName(), u"Ada");
    // Deleting another profile leaves the current one.
    ASSERT_TRUE(DeleteProfileFolder(u"Cid"));
    CurrentProfileAfterDelete(u"Cid");
    EXPECT_EQ(GetProfileName(), u"Ada");
    ASSERT_TRUE(DeleteProfileFolder(u"Ada"));
    CurrentProfileAfterDelete(u"Ada");
    // With no profile left the current name is empty.
    EXPECT_EQ(GetProfileName(), u"");
}

TEST(CampaignStart, VideoSequenceOrDirect) {
    session::tcampaign& c = session::Campaign;
    // The table is global, so the test starts from an empty one, and missions not set below have
    // no follow-up and no video.
    c = session::tcampaign{};
    c.missions[1].follow_count = 1;
    // Missions 1, 2 and 3 each lead on to the next number. Only 2 and 4 have a video of their own,
    // so finishing 2 leads to a mission without one.
    c.missions[2].follow_count = 1;
    c.missions[2].video = 1;
    c.missions[2].video_name = "AM\\clip.avi";
    c.missions[3].follow_count = 1;
    c.missions[4].video = 1;
    // Marks mission 4's sequence as mail, which changes the form for one of the two bases tried
    // below.
    c.missions[4].email = 1;
    c.missions[4].video_name = "AR\\mail.seq";
    using K = TStartDecision;
    const struct {
        int32_t mission;
        const char* base;
        K::TKind kind;
        const char* file;
        // The form depends on the base name too: mission 3 gives 2 for "Ar03" but 0 for "Am03",
        // with the same file.
        int32_t form;
        bool continues;
    } cases[] = {
        {0, "Am", K::Sequence, "AM\\HMV1.seq", 0, true},       // the start node
        {0, "Ru", K::Sequence, "Ru\\HMV1.seq", 1, true},
        {1, "Am01-1$b", K::Video, "AM\\clip.avi", 0, true},     // the next mission has a video
        {2, "Am02-1$b", K::Continue, "", 0, true},              // a follow-up without a video
        {3, "Ar03-1$b", K::Sequence, "AR\\mail.seq", 2, true},  // the mail form
        {3, "Am03-1$b", K::Sequence, "AR\\mail.seq", 0, true},
        {5, "Am05-1$b", K::Stay, "", 0, true},                  // the campaign ended
        {8, "AM08-1$b", K::Sequence, "AM\\HMV3.seq", 0, false}, // a story sequence; no mission follows
    };
    // For mission 1 the follow-up is mission 2, whose video_name becomes the file. Mission 5 has
    // no follow-up, so the answer is Stay. Mission 8 has none either but still gets a sequence,
    // with continues false.
    for (const auto& t : cases) {
        const TStartDecision d = DecideCampaignStart(t.mission, t.base);
        EXPECT_EQ(d.kind, t.kind) << t.base;
        // Continue and Stay play nothing, so the last three columns of their rows are not
        // compared.
        if (t.kind == K::Video || t.kind == K::Sequence) {
            EXPECT_EQ(d.file, t.file) << t.base;
            EXPECT_EQ(d.form, t.form) << t.base;
            EXPECT_EQ(d.continues, t.continues) << t.base;
        }
    }
    // Leaves an empty campaign for whatever runs next in the process.
    c = session::tcampaign{};
}

// The tag matches in either case. With a mod, <VER> keeps the game's own version if the text also
// has <MODVER>; otherwise <VER> itself becomes the mod's version, 2.0 in the last line.
TEST(MainMenu, VersionLine) {
    EXPECT_EQ(VersionText(u"Version <ver>", false, "2.0"), u"Version 1.10b");
    EXPECT_EQ(VersionText(u"Version <VER> mod <MODVER>", true, "2.0"), u"Version 1.10b mod 2.0");
    EXPECT_EQ(VersionText(u"Version <VER>", true, "2.0"), u"Version 2.0");
}

TEST(FirstScreen, TheFirstRuleThatApplies) {
    // Default ini values and a fixed address make the result depend on the arguments alone.
    const auto with = [](const std::vector<std::string>& args) {
        return ParseCommandLine(args, TIniStartValues{}, [] { return std::string("10.0.0.1"); });
    };
    using F = TFirstScreen;
    const struct {
        std::vector<std::string> args;
        // With no arguments this flag decides between the intro and the main menu. SKIP, the
        // developer menu and joining all come before the intro.
        bool intro;
        F screen;
    } cases[] = {
        {{}, false, F::MainMenu},                             // no data4.kvp: the menu at once
        {{}, true, F::Intro},
        {{"SKIP"}, true, F::MainMenu},
        {{"DEMOMENU"}, true, F::DeveloperMenu},
        {{"TIMEDEMO", "Sample"}, true, F::DeveloperMenu},
        {{"/J", "x", "test", "/H"}, false, F::Host},          // hosting wins over joining
        {{"/J", "x", "test", "KVLINK", "7"}, false, F::Link}, // a linked game wins over joining
        {{"/J", "x", "test"}, true, F::Join},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseFirstScreen(with(c.args), c.intro), c.screen) << c.args.size();
}

TEST(FirstScreen, ModIntroStaysInTheModFolder) {
    // An empty result means no intro video: here no mod is active, and in the next line the mod
    // names none.
    EXPECT_EQ(ModIntroVideo(false, "m", "intro"), "");
    EXPECT_EQ(ModIntroVideo(true, "m", ""), "");
    for (const char* bad : {"..", "../../x", "a/b", "a\\b", "C:x"}) EXPECT_EQ(ModIntroVideo(true, "m", bad), "") << bad;
    const std::string v = ModIntroVideo(true, "m", "intro");
    // "/mods/m/intro" has 13 characters. Only the end is compared, as the start depends on the
    // game folder. A shorter result makes substr throw, which also fails the test.
    EXPECT_EQ(v.substr(v.size() - 13), "/mods/m/intro");
}

TEST(InputScript, LinesAndRefusals) {
    // Five lines give four steps: the # line is skipped. One line ends in \r\n, and the carriage
    // return must not end up in the argument.
    const auto steps = ParseInputScript("# a walk\n10 click MainMenu:|$bt1\r\n12 clickat 3 4\n20 type Ada Lovelace\n30 quit\n");
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].frame, 10);
    EXPECT_EQ(steps[0].argument, "MainMenu:|$bt1");
    // The argument is the rest of the line, so blanks inside it are kept.
    EXPECT_EQ(steps[2].argument, "Ada Lovelace");
    EXPECT_EQ(steps[3].action, "quit");
    const auto waits = ParseInputScript("1 waitcaption Status =\n2 erase 6\n3 waittick 40\n4 touch f\n5 waitfile f\n");
    ASSERT_EQ(waits.size(), 5u);
    EXPECT_EQ(waits[0].argument, "Status =");
    // In turn: an unknown action, a frame that is no number, a click without a target, a negative
    // frame, and two actions without their number.
    for (const char* bad : {"10 jump\n", "x click a\n", "5 click\n", "-1 quit\n", "6 erase\n", "7 waittick\n"})
        EXPECT_THROW(ParseInputScript(bad), Error) << bad;
}

} // namespace
} // namespace korv::frontend

namespace korv::frontend {
namespace {

TEST(FrontEndHooks, PlayersTakeOverOrTheScreenGoesOnAtOnce) {
    std::string log;
    int done = 0;
    const auto finished = [&done] { ++done; };
    // The hooks are global, so the test first clears whatever may be installed.
    FrontEndHooks = {};
    // Nothing installed: the video and the sequence end at once, the other
    // screens say they are not there.
    PlayVideoOrSkip("Videos\\intro.avi", finished);
    PlaySequenceOrSkip(TSequenceForm::Receiver, "Ru\\HMV1.seq", finished);
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(OpenMultiplayerScreen([] {}));
    EXPECT_FALSE(OpenOptionsDialog());
    EXPECT_FALSE(OpenCredits([] {}));
    // A player that takes over keeps the end for itself; one that cannot play ends at once.
    std::function<void()> kept;
    // Returning true means that the player has taken over and will call end itself when it is
    // finished.
    FrontEndHooks.PlaySequence = [&](TSequenceForm form, const std::string& file, const std::function<void()>& end) {
        log += std::to_string(static_cast<int>(form)) + ":" + file + " ";
        // Copies the callback, since the reference need not outlive this call.
        kept = end;
        return true;
    };
    // Returning false means that it cannot play. It does not call end, so the rise from 3 to 4
    // below comes from PlayVideoOrSkip.
    FrontEndHooks.PlayVideo = [&](const std::string& file, const std::function<void()>&) {
        log += file + " ";
        return false;
    };
    PlaySequenceOrSkip(TSequenceForm::Mail, "AR\\mail.seq", finished);
    // Still 2, because the sequence player holds the callback and has not called it yet.
    EXPECT_EQ(done, 2);
    kept();
    EXPECT_EQ(done, 3);
    PlayVideoOrSkip("Videos\\broken.avi", finished);
    EXPECT_EQ(done, 4);
    EXPECT_EQ(log, "2:AR\\mail.seq Videos\\broken.avi ");
    // The hooks refer to this test's local variables, so they must be gone before it returns.
    FrontEndHooks = {};
}

} // namespace
} // namespace korv::frontend

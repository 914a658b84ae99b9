// The script's rmdir on folders the user may have filled: only what the
// installation wrote goes, and some folders are never touched.
#include "installer/folderremoval.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "setup_fixture.h"

namespace korv::setup {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Every path below root, folders with their '/', links not followed.
std::set<std::string> Tree(const std::string& root) {
    // A set makes the comparison independent of the order in which the file system lists its
    // entries.
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // symlink_status looks at the link itself, so a link to a folder gets no slash and differs
        // from a real folder in the expected sets.
        const bool folder = fs::is_directory(e.symlink_status());
        out.insert(e.path().lexically_relative(root).string() + (folder ? "/" : ""));
    }
    return out;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not expanded again. The searched text must not be empty, or the loop would find it
    // forever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Keeps the real HOME and restores it afterwards, because each case points HOME at a folder of its
// own.
class FolderRemovalTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        if (const char* h = std::getenv("HOME"))
            home_ = h;
    }
    void TearDown() override {
        ::setenv("HOME", home_.c_str(), 1);
        SetupTest::TearDown();
    }
    std::string home_;
};

TEST_F(FolderRemovalTest, RemovesWhatTheInstallWroteAndTellsWhichFolderWasKept) {
    // Paths are below the case's own folder @, which holds the install folder
    // @/inst/ and the home folder @/home/ (with its Desktop/); names ending in
    // '/' are folders. "left" is the tree afterwards apart from the home folder.
    const struct {
        const char* what;
        const char* folder;
        // The first list goes into the uninstall list, the second is created on disk. A file in
        // the second list only plays a user's file, unless its name marks it as Setup's own. With
        // mine.txt and sub/notes.txt unlisted, inst/ and inst/sub/ stay, while inst/only/ is
        // emptied and goes.
        std::vector<std::string> listed, files;
        const char* link; // "name>target" below @, or empty
        // Files behind a link stay even when they are listed by a path through that link, as
        // outside/x.txt shows.
        std::set<std::string> left;
        const char* message; // part of the box's text; empty: no box
    } cases[] = {
        {"an install folder without user files",
         "$INSTDIR",
         {"inst/a.txt", "inst/sub/b.txt", "inst/sub/deeper/c.txt"},
         // The list, the uninstaller and a cut-short write count as the install's.
         {"inst/a.txt", "inst/a.txt.part", "inst/sub/b.txt", "inst/sub/deeper/c.txt", "inst/empty/",
          "inst/K_install.log", "inst/K_Uninstall.exe", "inst/K_Uninstall.exe.ico"},
         "",
         {},
         ""},
        {"an install folder with user files",
         "$INSTDIR",
         {"inst/a.txt", "inst/sub/b.txt", "inst/only/c.txt"},
         {"inst/a.txt", "inst/sub/b.txt", "inst/only/c.txt", "inst/mine.txt", "inst/sub/notes.txt"},
         "",
         {"inst/", "inst/mine.txt", "inst/sub/", "inst/sub/notes.txt"},
         "The folder @/inst/ was kept: it holds files that Setup did not install, such as @/inst/mine.txt."},
        {"a link inside is kept and not followed",
         "$INSTDIR",
         {"inst/link/x.txt"},
         {"outside/x.txt", "inst/"},
         "inst/link>outside",
         {"inst/", "inst/link", "outside/", "outside/x.txt"},
         "The folder @/inst/ was kept: it holds files that Setup did not install, such as @/inst/link."},
        {"a folder named through a link",
         "$INSTDIR\\link",
         {"inst/link/x.txt"},
         {"outside/x.txt", "inst/"},
         "inst/link>outside",
         {"inst/", "inst/link", "outside/", "outside/x.txt"},
         "The folder @/inst/link was kept: it is a symbolic link."},
        {"the home folder", "@/home", {"home/game.txt"}, {"home/game.txt"}, "", {}, "@/home was kept: Setup never"},
        {"the desktop folder",
         "@/home/Desktop",
         {"home/Desktop/game.desktop"},
         {"home/Desktop/game.desktop"},
         "",
         {},
         "@/home/Desktop was kept: Setup never"},
        {"a folder holding the home folder", "@", {"inst/a.txt"}, {"inst/a.txt"}, "", {"inst/", "inst/a.txt"},
         "The folder @ was kept: Setup never"},
        {"the root", "/", {}, {}, "", {}, "The folder / was kept: Setup never"},
    };
    // Numbers the case folders, so that leftovers of one case cannot appear in the tree of the
    // next.
    int n = 0;
    for (const auto& c : cases) {
        const std::string r = temp_ / ("case" + std::to_string(n++));
        const auto at = [&](const std::string& p) { return r + "/" + p; };
        // The home folder and its Desktop must exist, and HOME must name this one, before the
        // command runs; otherwise the cases on protected folders would compare against another
        // home.
        fs::create_directories(at("home/Desktop"));
        ::setenv("HOME", at("home").c_str(), 1);
        // Entries of the case before would otherwise count as installed files here.
        UninstallList().Clear();
        Globals().SetupInfo.InstallDir = at("inst/");
        // Together with the name below, this prefix lets the command recognise K_install.log and
        // K_Uninstall.exe as the installation's own, though neither is listed.
        Globals().SetupInfo.LogPrefix = "K_";
        Globals().SetupInfo.UninstallExeName = "K_Uninstall.exe";
        for (const std::string& f : c.files) {
            if (f.back() == '/')
                fs::create_directories(at(f));
            else
                WriteBytes(at(f), "x");
        }
        // Paths are listed whether or not they exist on disk, and the list is the command's
        // evidence of what was installed.
        for (const std::string& f : c.listed)
            UninstallList().AddFile(at(f));
        if (*c.link) {
            // For "inst/link>outside" the link is inst/link and the target is outside; the call
            // takes the target first. It comes after the files because the folder that holds the
            // link has to exist by then.
            const std::string link = c.link;
            fs::create_directory_symlink(at(link.substr(link.find('>') + 1)), at(link.substr(0, link.find('>'))));
        }
        // The counter runs on through all cases, so the check below compares it with its value
        // just before the command.
        const int boxes = platform::LastMessageBox().count;
        TCompLine line;
        line.Command = kRmDir;
        // Only the placeholder @ is filled in here. $INSTDIR stays in the parameter, so the
        // command expands it itself.
        line.Params = {Replace(c.folder, "@", r), "1"};
        Globals().CompiledLines.Lines = {line};
        CommandList().ByNumber(kRmDir)->Execute(0);

        // The home folder and whatever the case put into it must survive every time, even when
        // those files are listed as installed. They are added here so that the table need not
        // repeat them.
        std::set<std::string> left = c.left;
        left.insert({"home/", "home/Desktop/"});
        for (const std::string& f : c.files)
            if (f.rfind("home/", 0) == 0)
                left.insert(f);
        EXPECT_EQ(Tree(r), left) << c.what;
        // A kept folder must cause exactly one box that contains the given text. A complete
        // removal must show none, so a needless warning fails as well.
        if (*c.message) {
            EXPECT_EQ(platform::LastMessageBox().count, boxes + 1) << c.what;
            EXPECT_NE(LastText().find(Replace(c.message, "@", r)), std::string::npos) << c.what << ": " << LastText();
        } else {
            EXPECT_EQ(platform::LastMessageBox().count, boxes) << c.what << ": " << LastText();
        }
    }
}

} // namespace
} // namespace korv::setup

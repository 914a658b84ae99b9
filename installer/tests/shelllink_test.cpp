#include "installer/shelllink.h"

#include <gtest/gtest.h>

#include "setup_fixture.h"

namespace korv::setup {
namespace {

using namespace testing;

class ShellLinkTest : public SetupTest {};

TEST_F(ShellLinkTest, DesktopEntries) {
    const std::string link = temp_ / "apps/Korvath/Play Korvath.desktop";
    CreateShortcutDefaultIcon(link, "/games/k $1/KorvFull", "mod german");
    EXPECT_EQ(ReadBytes(link), "[Desktop Entry]\nType=Application\nName=Play Korvath\n"
                               "Exec=\"/games/k \\$1/KorvFull\" mod german\nPath=/games/k $1/\nTerminal=false\n");
    EXPECT_EQ(UninstallList().Folders(), (std::vector<std::string>{temp_ / "apps/", temp_ / "apps/Korvath/"}));
    CreateShortcutWithIcon(temp_ / "x.desktop", "/g/run", "", "/g/icon.png");
    EXPECT_NE(ReadBytes(temp_ / "x.desktop").find("Icon=/g/icon.png\n"), std::string::npos);
    EXPECT_EQ(DesktopExecQuote("a\"b`c\\d%e"), "\"a\\\"b\\`c\\\\d%%e\"");
}

} // namespace
} // namespace korv::setup

// What a mod's ini file holds that cannot be used, as the player is told it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_ini_check.h"
#include "core/inifile.h"
#include "core/tests/pak_fixture.h"

namespace korv {
namespace {

// A mod's file that is there and holds no key says so once; a missing file
// is a mod without settings (every default), and Req_Ver is a free text
// (any value but "1.09" lets the multiplayer button on).
TEST(ModIniProblems, AFileThatHoldsNoKeyIsNamed) {
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> problems; // a part of each, in order
    } cases[] = {
        {"empty", "", {"holds no key of [Main] (an empty or damaged file)"}},
        {"only a comment", "; the German texts\r\n", {"holds no key of [Main]"}},
        {"keys of another section only", "[Mian]\r\nMod=X\r\n", {"stands in the section [Mian]", "holds no key of [Main]"}},
        {"a damaged line only", std::string("[Main]\r\nMod=\x01\r\n"), {"holds a byte that is no text"}},
        {"a free-text version", "[Main]\r\nReq_Ver=abc\r\n", {}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> problems = ModIniProblems(TIniFile::FromText(c.text));
        ASSERT_EQ(problems.size(), c.problems.size()) << c.what;
        for (size_t i = 0; i < problems.size(); ++i)
            EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos) << c.what << ": " << problems[i];
    }
    ScratchFolder dir;
    EXPECT_TRUE(ModIniProblems(TIniFile(dir / "missing.ini")).empty());
}

} // namespace
} // namespace korv

#include "core/instance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/sync.h"

namespace korv {
namespace {

TEST(SingleInstance, SwitchesAreJoinedQuotedAndUpperCased) {
    struct Case {
        std::vector<const char*> argv;
        const char* joined;
    } cases[] = {
        {{"KorvFull"}, ""},
        {{"KorvFull", "log"}, "LOG"},
        {{"KorvFull", "a", "rovududir"}, "A\" \"ROVUDUDIR"},
        {{"KorvFull", "1", "2", "3", "4", "rovududir"}, "1\" \"2\" \"3\" \"4"}, // only the first four
    };
    for (const auto& c : cases) EXPECT_EQ(JoinedSwitches(int(c.argv.size()), c.argv.data()), c.joined);
}

TEST(SingleInstance, MarkedOnlyWithTheSwitchAndAnotherCopy) {
    EXPECT_TRUE(IsSecondInstance("LOG\" \"ROVUDUDIR", true));
    EXPECT_FALSE(IsSecondInstance("LOG\" \"ROVUDUDIR", false));
    EXPECT_FALSE(IsSecondInstance("LOG", true));
    // The switch may be part of a longer argument, as the check is a search.
    EXPECT_TRUE(IsSecondInstance("XROVUDUDIRX", true));
}

// The whole check, once per process: another copy holds the marker in the
// runtime folder and the command line asks for the test set-up.
TEST(SingleInstance, SecondCopyWithTheSwitchIsMarked) {
    const auto dir = std::filesystem::temp_directory_path() / ("korv_instance_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = old ? old : "";
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    {
        platform::TRunningMarker firstCopy(dir.string(), kInstanceMarkerName);
        ASSERT_TRUE(firstCopy.Held());
        const char* argv[] = {"KorvFull", "rovududir"};
        EXPECT_FALSE(SecondInstance);
        SingleInstanceCheck(2, argv);
        EXPECT_TRUE(SecondInstance);
    }
    SecondInstance = false;
    if (old) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1); else ::unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace korv

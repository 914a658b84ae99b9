#include "core/instance.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace korv

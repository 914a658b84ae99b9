/*
 * Checks how named texts get their placeholders filled from a script list, and how a list of
 * display strings becomes lines on the screen. CounterTexts is refilled before each test with
 * pairs of lines, a "| name" heading and the text under it. One test formats single texts through
 * a TListCursor and checks both the result and how far the cursor moved; the other runs
 * UpdateScriptDisplayLines over a whole list.
 */
#include <gtest/gtest.h>

#include <string>

#include "behaviour/sync_check.h"
#include "script/game_state.h"
#include "session/script_text.h"
#include "world/sides/sides.h"

namespace korv::session {
namespace {

class ScriptText : public ::testing::Test {
protected:
    void SetUp() override {
        CounterTexts.Clear();
        for (const char16_t* line : {u"| Time", u"  Time left: %t", u"| Two", u"%d and %d", u"| Odd",
                                     u"%s then %x then %q", u"| Tail", u"100%", u"| Self", u"%s|%s"})
            CounterTexts.Add(line);
    }
    void TearDown() override {
        finalize_var(list);
        set_var_int(ScriptGameState.display_strings, 0);
        ClearDisplayLines();
        MultiplayerGame = 0;
    }
    tlocalvar list;
    void Fill(std::initializer_list<const char*> texts) {
        set_var_empty_list(list);
        for (const char* t : texts) {
            // Digits go in as numbers, as scripts put counts and ticks.
            if (t[0] >= '0' && t[0] <= '9') {
                list_append_int(list, std::stoi(t));
                continue;
            }
            tlocalvar v;
            set_var_text(v, t);
            list_append_var(list, v);

        }
    }
};

TEST_F(ScriptText, PlaceholdersTakeTheFollowingElements) {
    // 2135 ticks are 61 seconds at 35 a second, hence 1:01. A missing number counts as 0, so Two
    // with just a 3 gives "3 and 0". In Odd, %x and %q repeat the a without moving the cursor.
    // Self shows that inserted text is not scanned again: its first argument %s stays as it is,
    // and x fills the second placeholder.
    const struct { const char* ident; std::initializer_list<const char*> args; std::u16string text; int32_t used; } cases[] = {
        {"Time", {"2135"}, u"^FFFFFFTime left: 1:01", 1},
        {"Time", {}, u"^FFFFFFTime left: 0:00", 0},
        {"Two", {"3"}, u"^FFFFFF3 and 0", 1},
        {"Odd", {"a"}, u"^FFFFFFa then a then a", 1},
        {"Tail", {}, u"^FFFFFF100%", 0},
        {"Self", {"%s", "x"}, u"^FFFFFF%s|x", 2},
        {"Missing", {"1"}, u"^FFFFFF", 0},
    };
    for (const auto& c : cases) {
        Fill(c.args);
        TListCursor cursor{list_items(list), list.small, 0};
        EXPECT_EQ(FormatScriptText(c.ident, cursor), c.text) << c.ident;
        EXPECT_EQ(cursor.next, c.used) << c.ident;
    }
}

TEST_F(ScriptText, DisplayLinesShowAtMost15AndExpandHashLines) {
    set_var_empty_list(ScriptGameState.display_strings);
    for (int i = 0; i < 20; ++i) {
        if (i != 1) {
            list_append_int(ScriptGameState.display_strings, i);
            continue;
        }
        tlocalvar v;
        set_var_text(v, "#Two");
        list_append_var(ScriptGameState.display_strings, v);

    }
    UpdateScriptDisplayLines();
    ASSERT_EQ(DisplayLines.count, 15);
    EXPECT_EQ(DisplayLines.lines[0], u"0");
    EXPECT_EQ(DisplayLines.lines[1], u"^FFFFFF2 and 3");
    EXPECT_EQ(DisplayLines.lines[2], u"4");
    EXPECT_EQ(DisplayLines.lines[14], u"16");
}

} // namespace
} // namespace korv::session

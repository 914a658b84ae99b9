// The mission's objectives in a saved game, with no hooks of the layers
// above installed: the list comes back and the objectives window shows it
// as it did when the game was saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/builtins/objectives.h"
#include "session/tests/stream_fixture.h"

namespace korv::session::test {
namespace {

using ObjectiveStream = StreamWorld;

TEST_F(ObjectiveStream, ASavedGameKeepsTheObjectives) {
    BuildMap(10, 10);
    ResetMissionObjectives();
    InsertObjective({u"Save Ada", {kObjectiveSecondary, kObjectiveOld, "S1"}});
    InsertObjective({u"Hold the bridge \u00fcber alles", {kObjectiveMain, kObjectiveNew, "M1"}});
    InsertObjective({u"Or flee", {kObjectiveAlternative, kObjectiveStruckOut, "A1"}});
    InsertObjective({u"Keep the ford", {kObjectiveMain, kObjectiveOld, "M2"}});
    const std::vector<TObjective> saved = MissionObjectives;
    // What the window would have shown for that list.
    RebuildObjectivesDisplay();
    const std::vector<std::u16string> shown = ObjectivesDisplay;
    const std::vector<TObjective> after_showing = MissionObjectives;
    MissionObjectives = saved;
    for (const bool binary : {true, false}) {
        MissionObjectives = saved;
        const std::vector<uint8_t> bytes = binary ? WriteBinary("save.bin") : [&] {
            const std::string t = WriteText("save.txt");
            return std::vector<uint8_t>(t.begin(), t.end());
        }();
        ResetMissionObjectives();
        Read(bytes, binary, true);
        EXPECT_EQ(MissionObjectives, after_showing) << binary;
        EXPECT_EQ(ObjectivesDisplay, shown) << binary;
    }
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[1], u"NHold the bridge \u00fcber alles");
    EXPECT_EQ(after_showing[0].params.state, kObjectiveOld);
    ResetMissionObjectives();
}

} // namespace
} // namespace korv::session::test

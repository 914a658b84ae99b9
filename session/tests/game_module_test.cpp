// The game module's one-time set-up: its order, its phases and its lists.
#include "session/game_module.h"

#include <gtest/gtest.h>

#include <string>

#include "core/datafile.h"
#include "script/builtins/campaign_store.h"
#include "script/game_state.h"
#include "session/campaign/campaign_persistence.h"
#include "session/game_start.h"
#include "session/script_text.h"
#include "world/state/statehash.h"
#include "world/rules/definition_loader.h"
#include "world/sides/side_options.h"
#include "world/sides/sides.h"

namespace korv::session {
namespace {

// Shared by the hooks and the loading step function, so the loading phase shows up at its place
// between the hook calls.
std::string journal;

// A plain function beside the class, because loading steps are reported through LoadingStepHook
// and not through TGameModuleHooks.
void RecordPhase(int32_t id, const std::string&) { journal += "phase" + std::to_string(id) + " "; }

class TModuleRecorder : public TGameModuleHooks {
public:
    void LoadCampaignDefinition(const std::string& side) override { journal += "campaign" + side + " "; }
    void ScanCampaignSaves() override { journal += "saves "; }
    void CreateMinimap() override { journal += "minimap "; }
    void LoadGameSprites() override { journal += "sprites "; }
    void CreateMouseLayer() override { journal += "mouse "; }
    void LoadEffectOptions() override { journal += "effects "; }
    void InitGameView() override { journal += "view "; }
    void LoadExplosionSounds() override { journal += "blasts "; }
};

// A ".wri" name list: a byte-order mark and UTF-16LE lines ending in CR LF.
TDataBlock NameList(const std::u16string& lines) {
    TDataBlock b{0xFF, 0xFE};
    for (char16_t c : lines) {
        if (c == u'\n') {
            b.insert(b.end(), {'\r', 0, '\n', 0});
            continue;
        }
        // Low byte first, as the FF FE mark at the start announces.
        b.push_back(static_cast<uint8_t>(c & 0xFF));
        b.push_back(static_cast<uint8_t>(c >> 8));
    }
    return b;
}

TEST(GameModule, SetsUpOnceInItsOrderWithTheNameLists) {
    // The rules come from the real folder of the build and the name lists from memory, so the
    // lists' contents are known exactly. No list of base names is put in.
    TFolderDataSource rules(std::string(KORV_BINARY_DIR) + "/rules");
    TMemoryDataSource texts;
    texts.Put("Texts\\Counters.wri", NameList(u"| Time\n%t left\n"));
    texts.Put("Texts\\CharName.wri", NameList(u"| A\nAnna\n| B\nBert\n"));
    SetDataSources({&texts, &rules}, {});
    TModuleRecorder hooks;
    SetGameModuleHooks(&hooks);
    LoadingStepHook = RecordPhase;
    // This and the next lines put in values that the set-up has to replace; without them the
    // checks below could pass with nothing done.
    ViewWidth = ViewHeight = 640;
    ScriptGameState.holdfreemode = true;
    SetSideGameOption(3, GO_RunAwayWounded, true);
    // Another test in the same program may have run the set-up already, and then InitGameModule
    // would do nothing.
    ForgetGameModule();
    journal.clear();
    // Counted before the set-up, since the definitions may have been loaded any number of times by
    // now; what matters is that the number does not grow.
    const int32_t loads = GameDefinitionLoads();
    InitGameModule();
    // The rules are the start-up's: the set-up reads them no more.
    EXPECT_EQ(journal, "campaignAm saves minimap phase425 sprites mouse effects view blasts ");
    EXPECT_EQ(GameDefinitionLoads(), loads);
    EXPECT_TRUE(GameModuleReady());
    // The lines beginning with a bar count as entries too: two lines give two texts, and index 1
    // is the second line.
    EXPECT_EQ(CounterTexts.Count(), 2);
    EXPECT_EQ(CounterTexts.Get(1), u"%t left");
    EXPECT_EQ(CharacterNames.Count(), 4);
    EXPECT_EQ(BaseNames.Count(), 0) << "a missing list is empty";
    EXPECT_EQ(ViewLeft, 0);
    EXPECT_EQ(ViewWidth, 100);
    EXPECT_EQ(ViewHeight, 100);
    EXPECT_FALSE(ScriptGameState.holdfreemode);
    // The option set for side 3 above is back to off, so side options do not outlive the set-up.
    EXPECT_FALSE(GetSideGameOption(3, GO_RunAwayWounded));
    journal.clear();
    InitGameModule();
    EXPECT_EQ(journal, "") << "the set-up runs once a program run";
    // The hook gets its do-nothing function back rather than null.
    LoadingStepHook = IgnoreLoadingStep;
    SetGameModuleHooks(nullptr);
    // The test set neither of these two itself; they are cleared so that nothing installed during
    // the set-up reaches later tests.
    SetPersistenceHooks(nullptr);
    SetCampaignStore(nullptr);
    SetDataSources({}, {});
    CounterTexts.Clear();
    CharacterNames.Clear();
    // Lets a later test run the set-up again from the start.
    ForgetGameModule();
}

} // namespace
} // namespace korv::session

// The sample game folder of the build tree: its archives open, its texts load
// and its rule set reads through the data-file lookup.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/datasetup.h"
#include "core/lang.h"
#include "core/pak.h"
#include "core/regtree.h"
#include "platform/registry.h"
#include "platform/tests/temp_folder.h"
#include "world/definition_loader.h"

namespace korv {
namespace {

TEST(SampleData, TheRuleSetLoadsFromTheGameFolder) {
    const std::string game = std::string(KORV_BINARY_DIR) + "/game/";
    ASSERT_TRUE(std::filesystem::exists(game + "Data1.KVP"));
    korv::testing::TempFolder tmp;
    platform::OverrideRegistryFolder(tmp.Path());
    DataSetupShutdown(); // a set-up run earlier in this process
    SetGameFolder(game);
    PakUnitStart();
    DataSetup({});
    EXPECT_EQ(TextById(472), u"No engine");
    EXPECT_NO_THROW(LoadGameDefinitions());
    DataSetupShutdown();
    GameRegTree.reset();
    EditorRegTree.reset();
    platform::OverrideRegistryFolder("");
}

} // namespace
} // namespace korv

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gameui/game_view_link.h"
#include "core/savestream.h"
#include "session/stream/game_state_file.h"
#include "view/tests/view_fixture.h"

namespace korv::gameui {
namespace {

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A game saved with the mission's tile set, ended, and loaded back as the
// game screen starts a saved game: the view is made again before the stream
// is read, so the tile set the stream names is still there when the view is
// reset for the mission, and the ground is drawn from its tiles, not from the
// whole-map image of a map without tiles.
class GameViewLoad : public ViewTest {};

TEST_F(GameViewLoad, ALoadAfterAGameEndKeepsTheTileSetTheStreamNames) {
    const std::string folder = (std::filesystem::temp_directory_path() /
                                ("korv_viewload_" + std::to_string(::getpid())))
                                   .string() +
                               "/";
    std::filesystem::create_directories(folder);
    grass_files_.Put("groundbi\\view_test.ter", MakeTerrainTileFile());
    StartView(480, 320, 200, 200, false);
    ASSERT_TRUE(LoadTerrainTiles("groundbi\\view_test.ter")); // as the mission's map names it
    UseGroundImage(false); // as every start prepares its run
    ResetViewForMission();
    ASSERT_FALSE(HasNoTerrainTiles());
    ASSERT_FALSE(GroundImageInUse());
    DrawGroundLayer();
    const uint64_t saved = LayerHash(GetGroundLayer());

    SaveBinaryMode = true;
    session::WriteGameStateFile(folder, "map.bin");
    // The game's end, then the start of the saved game: the view's layers
    // first, then the stream, then the mission's reset.
    ClearGameViewState();
    FreeGameView();
    PrepareViewForStart();
    grass_files_.Put("nodes.bin", FileBytes(folder + "nodes.bin"));
    session::ReadGameStateBytes(FileBytes(folder + "map.bin"), "", true);
    SaveBinaryMode = false;
    UseGroundImage(false);
    ResetViewForMission();
    EXPECT_FALSE(HasNoTerrainTiles());
    EXPECT_FALSE(GroundImageInUse());
    DrawGroundLayer();
    EXPECT_EQ(LayerHash(GetGroundLayer()), saved);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

} // namespace
} // namespace korv::gameui

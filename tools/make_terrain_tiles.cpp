// make_terrain_tiles <rules folder> <map file> <tile file> [--mission]
// Writes the terrain tile file of a sample map (TEST_MAP text) from its
// heights and grounds, with the ground colours of the rule set. With
// --mission the map file is a mission's map (the game-state stream, map.txt),
// read as the game reads it.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/datafile.h"
#include "session/stream/game_state_file.h"
#include "tools/terrain_tile_maker.h"
#include "world/map/mapgrid.h"
#include "world/map/maptext.h"
#include "world/rules/definition_loader.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"

int main(int argc, char** argv) {
    using namespace korv;
    const bool mission = argc == 5 && std::string(argv[4]) == "--mission";
    if (argc != 4 && !mission) {
        std::fprintf(stderr, "usage: make_terrain_tiles <rules folder> <map file> <tile file> [--mission]\n");
        return 2;
    }
    try {
        TFolderDataSource source(argv[1]);
        SetDataSources({&source}, {&source});
        LoadGameDefinitions();
        ResetWorldGlobals();
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "make_terrain_tiles: cannot read %s\n", argv[2]);
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        if (mission) {
            // The stream names nodes.bin beside it: the map's own folder.
            const std::string path = argv[2];
            const size_t slash = path.find_last_of('/');
            const std::string bytes = text.str();
            session::ReadGameStateBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()),
                                        slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
        } else {
            LoadTestMapBytes(text.str(), argv[2]);
        }
        TTileFileStats stats;
        const std::vector<uint8_t> file = MakeTerrainTileFile(&stats);
        FreeMapGrid(CurrentMap);
        const std::string tmp = std::string(argv[3]) + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
            if (!out) {
                std::fprintf(stderr, "make_terrain_tiles: cannot write %s\n", tmp.c_str());
                return 2;
            }
        }
        if (std::rename(tmp.c_str(), argv[3]) != 0) {
            std::fprintf(stderr, "make_terrain_tiles: cannot rename %s\n", tmp.c_str());
            return 2;
        }
        std::printf("%s: %d x %d tiles (kind 1: %d, 2: %d, 3: %d, 4: %d, 0x81: %d), %d water paths\n", argv[3],
                    stats.width, stats.height, stats.kinds[1], stats.kinds[2], stats.kinds[3], stats.kinds[4],
                    stats.kinds[0x81], stats.water_paths);
        SetDataSources({}, {});
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_terrain_tiles: %s\n", e.what());
        return 2;
    }
}

// make_map: writes a mission map (the text form of the game-state stream)
// from its readable source.
//
//   make_map <source.txt> <map.txt>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/make_map/map_source.h"
#include "tools/make_map/map_stream.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_map <source.txt> <map.txt>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_map: cannot read %s\n", argv[1]);
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        // The source is parsed completely before the output is opened, and argv[1] goes along only
        // to be named in error messages.
        const korv::mapsrc::TMapSource map = korv::mapsrc::ParseMapSource(text.str(), argv[1]);
        korv::mapsrc::WriteMapStream(map, argv[2]);
        std::printf("make_map: %s: %d x %d hexes, %zu objects, %zu areas\n", argv[2], map.width, map.height,
                    map.objects.size(), map.areas.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_map: %s\n", e.what());
        // Removes the target after a parse error as well, so a map left there by an earlier run is
        // deleted too and cannot pass for the result of this source.
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}

#pragma once
// Test maps described in a small text file of the sample data, read with the
// game's tokenizer and built with TMapBuilder:
//
//   TEST_MAP
//     SIZE width height
//     GRASS density growth                      { every node }
//     GRASSES x1 y1 x2 y2 density growth        { the nodes of the hexes }
//     GRASS_KIND x y kind   GRASS_KINDS x1 y1 x2 y2 kind
//     HEIGHT x y level      HEIGHTS x1 y1 x2 y2 level
//     GROUND x y kind       GROUNDS x1 y1 x2 y2 kind
//     CLOSED x y            CLOSEDS x1 y1 x2 y2
//   END_OF_TEST_MAP
//
// SIZE comes first; the area forms set every hex of the rectangle that lies
// on the map; a single hex must lie on the map. Brace comments may stand
// anywhere between tokens after the first; what comes before TEST_MAP is
// skipped.
#include <string>

namespace korv {

struct tmapgrid;

// Reads the data file, builds the map (it becomes the current map) and
// preprocesses it. A damaged file raises korv::Error naming the file and the
// line, and leaves no map allocated by this call.
tmapgrid* LoadTestMap(const std::string& name);
// The same over a file's bytes (tests, tools).
tmapgrid* LoadTestMapBytes(const std::string& text, const std::string& name);

} // namespace korv

#pragma once
// The sample game's object sprites: one picture set (with palette and
// shadow) for every name the sample rules make the sprite loaders ask for,
// people, animals, vehicle parts, weapons, buildings, trees and boulders
// drawn for what they are, and every set of the fixed group (cursors,
// markers, logos, effects, projectiles, grass, crates, flags) in the coding
// its extension names; the sets nothing draws yet for what it is are plain
// shapes carrying their frame number as a row of marks.
#include <string>

namespace korv::tools {

// Reads the rule set below rulesRoot (data\gameinit\...) and writes the sets
// below outDir; the number of files written.
int WriteSampleObjectSprites(const std::string& rulesRoot, const std::string& outDir);

} // namespace korv::tools

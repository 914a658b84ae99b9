#pragma once
// A scene of solids drawn whole as a portrait, in the style of the people's
// faces: a backdrop darkening downwards with a soft light behind the
// subject, the subject in full colour (the materials' colours blended
// between their ramp entries, every pixel sampled nine times), its dark
// rim, and its shadow on the ground it stands on.
#include <cstdint>
#include <vector>

#include "tools/pictures/solid_scene.h"

namespace korv::tools::pictures {

struct TPortraitLook {
    int w = 80, h = 64;
    uint32_t backdrop = 0x707C88;  // 0xRRGGBB at the top
    double max_scale = 3.0;        // pixels a world unit at most
    std::vector<uint32_t> colours; // the palette entries as ObjectColours gives them
};

// One w x h picture (0xFFRRGGBB) of the scene for each look, fitted into it
// standing on its bottom; the size and scale are the first look's.
std::vector<std::vector<uint32_t>> ScenePortraits(const TScene& scene, const std::vector<TPortraitLook>& looks);

} // namespace korv::tools::pictures

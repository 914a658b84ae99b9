#pragma once
// The info panel's portraits of the sample rules' buildings and vehicles,
// drawn from the models of their sprites: a building by its nation and
// icon group (the first kind of the rules in each), a vehicle for every
// design of parts of one nation that its chassis takes, drawn by its
// chassis and weapon; under every interface side, in that side's colour.
#include <cstdint>
#include <string>
#include <vector>

namespace korv::tools::pictures {

struct TPortraitFile {
    std::string path; // below the interface folder: Amer/Faces/1Depot.tga, ...
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
};

// From the rule definitions loaded now.
std::vector<TPortraitFile> SamplePortraits();

} // namespace korv::tools::pictures

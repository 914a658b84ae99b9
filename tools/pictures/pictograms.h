#pragma once
// Pictograms of the interface's icons: each command icon of the command
// panel (by its name in Buttons.txt: Move an arrow, Attack a crosshair,
// B_Depot a store, LR_SolPow a sun with a bolt, ...), the resource bar's
// materials and energy, a unit's figures (speed, defence, attack on
// people, vehicles and buildings), the four skills and the building
// figures, drawn soft-edged from a few shapes into an ARGB picture.
#include <cstdint>
#include <string>
#include <vector>

namespace korv::tools::pictures {

// A part of an ARGB picture (0xAARRGGBB, rows of w pixels) to draw into.
struct TArgbView {
    std::vector<uint32_t>* px = nullptr;
    int w = 0, h = 0;
};

// Draws the pictogram named into the square of size pixels at (x, y) in the
// ink colour, its second parts in accent; false (nothing drawn) for a name
// without one.
bool DrawPictogram(TArgbView img, const std::string& name, double x, double y, double size, uint32_t ink,
                   uint32_t accent);

// The pictogram alone on a clear w x h picture (its alpha the coverage,
// with its dark rim), centred; empty for a name without one.
std::vector<uint32_t> PictogramPicture(const std::string& name, int w, int h, double size, uint32_t ink, uint32_t accent);

} // namespace korv::tools::pictures

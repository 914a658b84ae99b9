#pragma once
// The portrait images of the units, one record per unit number: the
// full-size picture (a human's face, a vehicle's picture by its parts, a
// building's by its nation and icon group), a 32-bit copy to scale from,
// and one scaled copy per width asked for (the first request at a width
// fixes that copy's height).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/layer.h"

namespace korv {
struct tjednotka;
struct tclovek;
struct tvehicle;
} // namespace korv

namespace korv::gameui {

inline constexpr int32_t kPortraitMaxWidth = 100;

struct TPortraitImage {
    std::vector<uint16_t> picture;
    std::vector<uint32_t> source; // the scaling source
    int32_t width = 0, height = 0;
    std::array<std::vector<uint16_t>, kPortraitMaxWidth + 1> copies{};
    std::array<int32_t, kPortraitMaxWidth + 1> copy_heights{};
    bool Empty() const { return picture.empty(); }
};

// Unit numbers 1..2000 at [1..2000]; [0] stays empty.
extern std::array<TPortraitImage, 2001> PortraitImages;

// What the portraits ask of the parts around them. The base class draws no
// human face (people show the missing face) and knows no icon group; the
// game's sources, installed unless another is set, draw the composed faces
// and name a building by its icon group.
class TPortraitSources {
public:
    virtual ~TPortraitSources() = default;
    // Draws a human's 80 x 100 face into the layer; false when it has none.
    virtual bool DrawHumanFace(tclovek* /*h*/, tlayer& /*target*/) { return false; }
    // The icon group's name of a building (empty: none, or group 37).
    virtual std::string BuildingGroupName(const tjednotka* /*b*/) { return {}; }
};
void SetPortraitSources(TPortraitSources* sources);

struct TPortraitGrid {
    int32_t rows = 0, columns = 0, width = 0, height = 0;
    bool operator==(const TPortraitGrid&) const = default;
};
// The layout of count faces in an area that gives the largest face width
// (among equal widths the most columns), keeping the natural proportions.
TPortraitGrid ComputePortraitGrid(int32_t count, int32_t area_width, int32_t area_height, int32_t gap_y,
                                  int32_t gap_x, int32_t natural_height, int32_t natural_width);

// The copy at width w (made at w x h on first request); an empty layer when
// the size exceeds the picture, w is above 100 or there is no picture. The
// layer points into the record.
tlayer GetScaledPortrait(TPortraitImage& image, int32_t w, int32_t h);

// The picture file of a vehicle: interface\<side folder>Faces\vehimg-<n>-cc-ee-oo-ww.TGA.
std::string VehiclePortraitFile(const tvehicle* v, const std::string& side_folder);
// Reads a picture file (Interface\MissingFace.TGA when missing) into the record.
bool LoadPortraitPicture(TPortraitImage& image, const std::string& file);

void MakeUnitPortrait(int32_t number);
void FreePortraitImage(TPortraitImage& image);
void FreePortraitImage(int32_t number);
void MovePortraitImage(int32_t from, int32_t to);
// Drops every scaled copy of every unit (the face sizes changed).
void DropScaledPortraits();

} // namespace korv::gameui

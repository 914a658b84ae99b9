#pragma once
// A portrait record: one face of a face type, as the simulation keeps it
// with its human. It holds the component of each of the fourteen slots, the
// colour table, shifts, spreads and positions, the name and voice, the
// property wishes and the face code. Everything here that draws a random
// number (component choice, outfit choice, colour choice) draws from the
// TFaceRandom it is given, the simulation's streams by default. The pictures
// made from the record belong to the interface (TPortraitPictures) and are
// freed with the record.
#include <cstdint>
#include <memory>
#include <string>

#include "core/textfile.h"
#include "world/faces/face_random.h"
#include "world/faces/face_type.h"

namespace korv {

// The composed pictures of a portrait; made and read by the interface only.
class TPortraitPictures {
public:
    virtual ~TPortraitPictures() = default;
};

struct TXichtPortret {
    explicit TXichtPortret(TXichtTyp* t = nullptr);
    TXichtPortret(const TXichtPortret&) = delete;
    TXichtPortret& operator=(const TXichtPortret&) = delete;

    TXichtTyp* type = nullptr;
    TXichtKomp* comps[FaceSlots + 1] = {};
    int32_t pos_x[FaceSlots + 1] = {}, pos_y[FaceSlots + 1] = {};
    TFaceColourEntry colours[FaceSlots + 1][4];
    TFaceColourEntry side_colour;
    std::string name;
    uint8_t voice = 0;
    int32_t spread_x[FaceSlots + 1] = {}, spread_y[FaceSlots + 1] = {};
    int32_t shift_x[FaceSlots + 1] = {}, shift_y[FaceSlots + 1] = {};
    bool darken = false;
    std::string face_code;
    int32_t wishes[FacePropertyCount] = {50, 50, 50, 50, 50};
    std::unique_ptr<TPortraitPictures> pictures;

    // Choice.
    void PickRandomComponents(TFaceRandom& rnd = SimulationFaceRandom());
    void PickWeightedComponents(TFaceRandom& rnd = SimulationFaceRandom());
    void SetOutfitByName(const std::string& outfit, TFaceRandom& rnd = SimulationFaceRandom());
    void SetSlotComponentByName(int32_t slot, const std::string& name);
    void SelectVariant(int32_t n);
    void PickRandomColours(TFaceRandom& rnd = SimulationFaceRandom());
    void PickWeightedColours(TFaceRandom& rnd = SimulationFaceRandom());
    void ApplyColourKinds();
    void SetSideColour(int32_t colour);
    void SetHairColour(int32_t colour, int32_t contrast, int32_t n);

    // Positions of every slot from the snapping points; raises "AktKomp
    // Empty" for a slot without a component. Rebuilds the face code.
    void PlaceComponents();
    void BuildFaceCode();
    // Colour 1 of the face (skin) or of the hair at a shade level 0..64,
    // as 0x00BBGGRR.
    int32_t ShadeFirstColour(int32_t level) const;
    int32_t ShadeSecondColour(int32_t level) const;

    // The keyword text format of campaign and gallery files.
    void Save(tsoubor& f) const;
    void Load(tsoubor& f, bool expect_header, TFaceRandom& rnd = SimulationFaceRandom());
};

// A copy without pictures; property wishes back to 50, face code rebuilt.
std::unique_ptr<TXichtPortret> ClonePortrait(const TXichtPortret& p);

// The plain (frequency) and property-weighted choice of one slot; nil for a
// slot without eligible components. Exposed for the avatar screens and tests.
TXichtKomp* ChoosePlain(const TXichtKompKontejner& c, TFaceRandom& rnd);
TXichtKomp* ChooseWeighted(const TXichtKompKontejner& c, const int32_t wishes[FacePropertyCount], TFaceRandom& rnd);
// The weight f(c, p) of one property: c and p are percentages.
double PropertyFactor(int32_t c, int32_t p);
// Positions, shifts and spreads from files are kept inside this range, so
// that sums of them never overflow.
constexpr int32_t kFacePositionLimit = 1000000;
int32_t ClampPosition(int64_t v);
// One channel shade of a colour with a contrast at level 0..64.
int32_t ShadeColour(int32_t colour, int32_t contrast, int32_t level);

} // namespace korv

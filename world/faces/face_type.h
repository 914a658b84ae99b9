#pragma once
// Face types: the data the portrait generator works from. A face type holds
// fourteen component slots (background, neck, face, ... foreground), the
// components that may fill each slot with their pictures, snapping points
// and weights, eleven colour kinds with their colour entries, the
// dependencies between slots, the draw order and the animation variants.
// A type is read once from five text files of the face data ("male\dro",
// "male\dep", "male\cmp", "male\col", "male\ani") and shared by every
// portrait of that type.
//
// The definitions live beside the simulation because the face of a new
// human is chosen inside the game tick. The pixel fields of the pictures
// are filled and read only by the portrait composer of the interface; the
// simulation never reads them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/textfile.h"

namespace korv {

constexpr int32_t FaceSlots = 14;
constexpr int32_t FaceColourKinds = 11;
constexpr int32_t FacePropertyCount = 5; // 1 American, 2 Arabian, 3 Russian, 4 Strength, 5 Age
constexpr int32_t MaxFaceComponents = 200;
constexpr int32_t MaxFaceColourEntries = 200;
constexpr int32_t MaxFaceDrawOrder = 200;
constexpr int32_t MaxFaceSnapPoints = 10;
constexpr int32_t MaxFaceDependents = 50;
constexpr int32_t MaxFacePicturePixels = 128000; // four times the 160 x 200 work picture
constexpr uint16_t FaceTransparent16 = 0x07E0;

// The slot table: keyword of the files, English name, short name (picture
// folder of a placeholder) and the number of animation variants.
const char* FaceSlotKeyword(int32_t slot);
const char* FaceSlotName(int32_t slot);
const char* FaceSlotShortName(int32_t slot);
int32_t FaceSlotAnimVariants(int32_t slot);
// The slot 1..14 of a keyword (exact), -1 when none.
int32_t FaceSlotByKeyword(const std::string& keyword);

struct TFaceColourEntry {
    int32_t colour = 0; // 0x00BBGGRR
    int32_t contrast = 0;
    int32_t frequency = 0;
    double weight = 0; // working weight of a choice
    int32_t props[FacePropertyCount] = {50, 50, 50, 50, 50};
};

struct TXichtSubKomp {
    std::string file;
    int32_t ref_x = 0, ref_y = 0;
    bool clipped = false;
    // Picture contents, while the component's pictures are loaded: 8-bit
    // shade codes or 16-bit 565 pixels (little-endian words).
    std::vector<uint8_t> pixels;
    uint16_t width = 0, height = 0;
    uint8_t bits = 8;
};

// One snapping point: ten values; 1 and 2 are the offset, 7 and 9 the base
// spread of a spread slot attached there (values[0] is value 1).
struct TFaceSnapPoint {
    int32_t values[10] = {};
};

struct TXichtKompKontejner;

struct TXichtKomp {
    int32_t slot = 0;
    int32_t number = 0; // 1-based within the container
    std::string name, source;
    int32_t frequency = 0;
    int32_t kind = 0;
    std::string signature;
    bool animation = false;
    TXichtKomp* variants[5] = {}; // [0] the component itself; unset ones are nil
    int32_t props[FacePropertyCount] = {50, 50, 50, 50, 50};
    double weight = 0;
    TXichtKompKontejner* container = nullptr;
    uint16_t picture_refs = 0;
    std::unique_ptr<TXichtSubKomp> pictures[4];
    std::vector<TFaceSnapPoint> points;

    // Variant n, or the component itself when it is unset or out of range.
    TXichtKomp* AnimVariant(int32_t n);
    const TXichtKomp* AnimVariant(int32_t n) const;
};

struct TXichtKompKontejner {
    int32_t slot = 0;
    std::string base_name, source, name, short_name, keyword, path;
    bool spread = false, with_mask = false, inv_mask = false, colour_mask = false;
    int32_t bits = 8, usual = 1;
    std::vector<std::unique_ptr<TXichtKomp>> components;
    int32_t point_count = 0;
    int32_t point_slot[MaxFaceSnapPoints + 1] = {};   // point 1..n -> attached slot
    int32_t slot_point[FaceSlots + 1] = {};            // slot 1..14 -> its point here, 0 none
    std::vector<int32_t> dependents;
    int32_t parent = 0;
    int32_t shadow = -1;
    int32_t colour_kinds[4] = {};

    int32_t Count() const { return static_cast<int32_t>(components.size()); }
    // Component n (1-based), nil outside.
    TXichtKomp* Comp(int32_t n) const;
    // The 1-based number of the component of exactly that name, -1 when absent.
    int32_t IndexOfName(const std::string& name) const;
};

struct TDruhBarvy {
    int32_t number = 0;
    std::string name;
    std::vector<TFaceColourEntry> entries;
    int32_t selected = 0; // 1-based
    int32_t third = 0;
    // The selected entry, nil when the number names none.
    const TFaceColourEntry* Selected() const;
};

struct TFaceDrawEntry {
    int32_t slot = 1;
    int32_t picture = 0;
    char letter = 'N';
};

class TXichtTyp {
public:
    // Create: base name, the fourteen containers, eleven empty colour kinds.
    explicit TXichtTyp(const std::string& name);
    TXichtTyp(const TXichtTyp&) = delete;
    TXichtTyp& operator=(const TXichtTyp&) = delete;

    // Reads dro, dep, cmp, col and (when present) ani; raises korv::Error.
    void Load();
    // The same from an open reader per file (tests, fuzzing); ani may be nil.
    void LoadFrom(tsoubor& dro, tsoubor& dep, tsoubor& cmp, tsoubor& col, tsoubor* ani);

    void NactiPoradiKresleni(tsoubor& f);
    void NactiZavislosti(tsoubor& f);
    void NactiKomp(tsoubor& f);
    void NactiBarvy(tsoubor& f);
    void NactiAnimace(tsoubor& f);

    TXichtKompKontejner& Container(int32_t slot) { return containers_[slot]; }
    const TXichtKompKontejner& Container(int32_t slot) const { return containers_[slot]; }
    TDruhBarvy& ColourKind(int32_t n) { return colour_kinds_[n]; }
    const TDruhBarvy& ColourKind(int32_t n) const { return colour_kinds_[n]; }

    std::string type_name;  // "male"
    std::string base_name;  // "male\"
    std::vector<TFaceDrawEntry> draw_order;
    TFaceColourEntry default_colour;

private:
    void ReadComponent(tsoubor& f, TXichtKompKontejner& c);
    void AddPlaceholders();
    TXichtKompKontejner containers_[FaceSlots + 1];
    TDruhBarvy colour_kinds_[FaceColourKinds + 1];
};

// The shared type "male", "female" or "ape", loaded on first use; nil for an
// unknown name or a face data set without that type's files, with the text
// "XichtPortret: Unavailable facetype <name>" left in FaceLastError.
TXichtTyp* GetFaceType(const std::string& name);
// The shared type of number 1..3, nil otherwise.
TXichtTyp* GetFaceTypeByNumber(int32_t n);
// The shared type of number 1..3 when it has been loaded, else nil.
const TXichtTyp* LoadedFaceType(int32_t n);
void FreeFaceTypes();
extern std::string FaceLastError;

} // namespace korv

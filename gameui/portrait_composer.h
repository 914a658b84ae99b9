#pragma once
// The pictures of a portrait: composed at 160 x 200 on a work picture from
// the record's components and colours, reduced to the 80 x 100 still
// portrait, and three rows of five eye frames and five mouth frames for the
// talking and blinking face. Composing reads the record and draws no random
// number; it changes nothing the simulation keeps.
#include <cstdint>
#include <vector>

#include "graphics/layer.h"
#include "graphics/rect.h"
#include "world/faces/face_portrait.h"

namespace korv {

constexpr int32_t FaceWorkWidth = 160, FaceWorkHeight = 200;
constexpr int32_t FaceStillWidth = 80, FaceStillHeight = 100;

struct TPortraitFrame {
    TLayerPtr layer;
    int32_t x = 0, y = 0; // in still-portrait pixels
};

class TPortraitComposer : public TPortraitPictures {
public:
    TPortraitComposer();
    ~TPortraitComposer() override;

    TLayerPtr work, still;
    TPortraitFrame eyes[3][5];
    TPortraitFrame mouths[5];
    int32_t eye_row = 0, eye_frame = 0, mouth_frame = 0;
    TRect eye_rect, mouth_rect; // work-picture pixels
    TRect clip_rect;
    bool clip = false;
    // The part of the work picture drawn on since it was made; the rest of
    // it is still blank.
    TRect drawn{0, 0, 0, 0};
    // Each slot's shade table with the colours and the display layout it was
    // made from: a portrait draws the same slots for the still and again for
    // each of its twenty frames, so a table is made again only when its
    // colours change.
    struct TShadeTable {
        bool made = false;
        bool display565 = false;
        int32_t colour[4] = {}, contrast[4] = {};
        uint16_t pixels[256] = {};
    };
    TShadeTable shades[FaceSlots + 1];
    std::vector<uint8_t> mask;
    bool mask_inverted = false;
    TXichtKomp* saved[FaceSlots + 1] = {};
    // Components whose pictures this portrait holds a reference to.
    std::vector<TXichtKomp*> loaded;
};

// The composer of a portrait, made on first use.
TPortraitComposer& Composer(TXichtPortret& p);

// Pictures of the chosen components (reference counted).
void LoadAllImages(TXichtPortret& p);
void LoadSlotImages(TXichtPortret& p, int32_t slot);
void ReleaseSlotImages(TXichtPortret& p, int32_t slot);
void LoadSlotAnimImages(TXichtPortret& p, int32_t slot);
void ReleaseSlotAnimImages(TXichtPortret& p, int32_t slot);
void LoadAllAnimImages(TXichtPortret& p);

// The shade table of a slot: 64 shades of each of its four colours.
void BuildShadeTable(const TXichtPortret& p, int32_t slot, uint16_t table[256]);
// Draws the draw order onto the work picture, limited to the clip
// rectangle when clip is set.
void PripravPortret(TXichtPortret& p, bool clip);
// The still portrait (frees the old one and all frames first).
void GenerujPortret(TXichtPortret& p);
// The eye and mouth frames; after GenerujPortret.
void GenerateAnimations(TXichtPortret& p);
void FreeWorkPicture(TXichtPortret& p);

// Onto a target layer: the still portrait at (0, 0), and the frames. A row
// outside 0..2 or a frame outside 0..4 is refused (false, nothing changes);
// a missing frame draws nothing.
void DrawPortrait(const TXichtPortret& p, tlayer* target);
bool DrawBottomFrame(TXichtPortret& p, int32_t n, tlayer* target);
bool DrawTopRow(TXichtPortret& p, int32_t row, tlayer* target);
bool DrawTopFrame(TXichtPortret& p, int32_t n, tlayer* target);

} // namespace korv

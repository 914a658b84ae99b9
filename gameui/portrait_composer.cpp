/*
 * Composes a face by painting the chosen components of a record, in the type's draw order, onto a
 * 160 x 200 work picture and shrinking the result to half size. The work picture, mask, shade
 * tables, finished layers and picture references are kept in one TPortraitComposer, which hangs on
 * the portrait's pictures pointer. Component images have to be loaded first, since a component
 * without them is skipped. GenerujPortret then works out the eye and mouth rectangles and makes
 * the still, and GenerateAnimations needs those rectangles for its frames. The Draw functions
 * merely paste finished layers onto a target.
 */
#include "gameui/portrait_composer.h"

#include <algorithm>

#include "gameui/face_pictures.h"
#include "graphics/colour.h"
#include "graphics/pixel_format.h"
#include "graphics/shrink.h"
#include "platform/error.h"

namespace korv {

namespace {

const TRect kWorkRect{0, 0, FaceWorkWidth, FaceWorkHeight};

// Rectangles that do not meet give a result whose Right is at or below Left, or Bottom at or below
// Top, so it has to pass Empty before its size is used.
TRect Intersect(const TRect& a, const TRect& b) {
    return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                 std::min(a.Bottom, b.Bottom)};
}
bool Empty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// Channel-wise minimum of two pixels of the display's layout.
uint16_t MinPixel(uint16_t a, uint16_t b) {
    // The fields are compared in place, without shifting, because masking leaves the same bit
    // positions in both operands. Green has six bits in the 565 layout and five in the 555 one,
    // hence the two sets of masks.
    if (Display565) {
        return static_cast<uint16_t>(std::min(a & 0xF800, b & 0xF800) | std::min(a & 0x07E0, b & 0x07E0) |
                                     std::min(a & 0x001F, b & 0x001F));
    }
    return static_cast<uint16_t>(std::min(a & 0x7C00, b & 0x7C00) | std::min(a & 0x03E0, b & 0x03E0) |
                                 std::min(a & 0x001F, b & 0x001F));
}

bool ImagesLoaded(const TXichtKomp* k) { return k != nullptr && k->picture_refs > 0; }

// The position of picture n (1..4) of a slot's component, with the spread
// of a spread slot.
void PicturePosition(const TXichtPortret& p, int32_t slot, int32_t n, const TXichtSubKomp& sub, int64_t& x,
                     int64_t& y) {
    x = int64_t{p.pos_x[slot]} + sub.ref_x;
    y = int64_t{p.pos_y[slot]} + sub.ref_y;
    const TXichtKompKontejner& c = p.type->Container(slot);
    // Pictures 1 and 2 of a spread slot are moved apart; 3 and 4 stay at the plain position.
    if (!c.spread || n > 2) return;
    const int32_t parent = c.parent;
    // slot_point counts the parent's points from 1, so 0 means no point and is refused. The range
    // test also keeps parent a valid index into comps below.
    const int32_t k = parent >= 1 && parent <= FaceSlots ? c.slot_point[parent] : 0;
    if (k == 0) throw Error("TXichtPortret.PripravParametry: index=0");
    int64_t sx = p.spread_x[slot], sy = p.spread_y[slot];
    // A parent without a component, or with fewer than k points, adds nothing, and the portrait's
    // own spread applies alone.
    if (const TXichtKomp* pk = p.comps[parent]; pk != nullptr && k <= static_cast<int32_t>(pk->points.size())) {
        sx += pk->points[static_cast<size_t>(k - 1)].values[6];
        sy += pk->points[static_cast<size_t>(k - 1)].values[8];
    }
    // Picture 1 goes back by the spread and picture 2 forward: with x = 80, spread_x = 10 and a
    // point value of 2 they land at 68 and 92.
    if (n == 1) x -= sx, y -= sy;
    else x += sx, y += sy;
}

// The part of the work picture a picture at (x, y) covers inside the clip.
TRect Covered(int64_t x, int64_t y, const TXichtSubKomp& s, const TRect& clip) {
    // The sums stay in 64 bits so that an extreme position cannot overflow; once cut to the clip
    // they fit 32 bits again.
    const int64_t l = std::max<int64_t>(x, clip.Left), t = std::max<int64_t>(y, clip.Top);
    const int64_t r = std::min<int64_t>(x + s.width, clip.Right), b = std::min<int64_t>(y + s.height, clip.Bottom);
    if (r <= l || b <= t) return TRect{0, 0, 0, 0};
    return TRect{static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r), static_cast<int32_t>(b)};
}

// Grows r by the bounds of a slot's non-empty pictures at the positions PlaceComponents last set,
// so that call has to come first.
void ExtendBy(TRect& r, const TXichtPortret& p, int32_t slot) {
    const TXichtKomp* k = p.comps[slot];
    if (k == nullptr) return;
    for (const auto& sub : k->pictures) {
        if (!sub || sub->width == 0 || sub->height == 0) continue;
        const int64_t x = int64_t{p.pos_x[slot]} + sub->ref_x, y = int64_t{p.pos_y[slot]} + sub->ref_y;
        // Clamping before the narrowing keeps far-off positions within 32 bits; EvenInside later
        // cuts the union to the work picture.
        const TRect b{static_cast<int32_t>(std::clamp<int64_t>(x, -kFacePositionLimit, kFacePositionLimit)),
                      static_cast<int32_t>(std::clamp<int64_t>(y, -kFacePositionLimit, kFacePositionLimit)),
                      static_cast<int32_t>(std::clamp<int64_t>(x + sub->width, -kFacePositionLimit, kFacePositionLimit)),
                      static_cast<int32_t>(std::clamp<int64_t>(y + sub->height, -kFacePositionLimit, kFacePositionLimit))};
        // An empty r is replaced, not united, because its zero corner would otherwise pull the
        // result towards (0, 0).
        r = Empty(r) ? b : UnionRects(r, b);
    }
}

// Left and top down, right and bottom up to even values, inside the work picture.
TRect EvenInside(const TRect& r) {
    // Even edges let a rectangle be halved exactly: {31, 101, 87, 150} becomes {30, 100, 88, 150}.
    // The work picture's own sides are even, so cutting to it keeps the edges even.
    if (Empty(r)) return TRect{0, 0, 0, 0};
    TRect e{r.Left & ~1, r.Top & ~1, (r.Right + 1) & ~1, (r.Bottom + 1) & ~1};
    e = Intersect(e, kWorkRect);
    return Empty(e) ? TRect{0, 0, 0, 0} : e;
}

// Finds the areas that change during animation by putting the variants into the slots in turn,
// placing the components again and uniting their bounds. One rectangle per group lets its frames
// share the same size and position. The components are put back at the end but the positions are
// not, so the caller has to place them again.
void ComputeRectangles(TXichtPortret& p, TPortraitComposer& c) {
    TXichtKomp* saved[FaceSlots + 1];
    std::copy(std::begin(p.comps), std::end(p.comps), saved);
    TRect eye{0, 0, 0, 0}, mouth{0, 0, 0, 0};
    for (int32_t r = 0; r <= 2; ++r) {
        for (int32_t f = 0; f <= 4; ++f) {
            // Variants are taken from the saved component, not from the slot, which already holds
            // the variant of the previous round.
            if (saved[9]) p.comps[9] = saved[9]->AnimVariant(r);
            if (saved[5]) p.comps[5] = saved[5]->AnimVariant(f);
            p.PlaceComponents();
            ExtendBy(eye, p, 5);
            ExtendBy(eye, p, 9);
        }
    }
    // The eye slots go back to the chosen components before the mouth is measured.
    p.comps[9] = saved[9];
    p.comps[5] = saved[5];
    for (int32_t m = 0; m <= 4; ++m) {
        if (saved[7]) p.comps[7] = saved[7]->AnimVariant(m);
        for (int32_t s : {3, 4})
            if (saved[s]) p.comps[s] = m == 4 ? saved[s]->AnimVariant(3) : saved[s];
        p.PlaceComponents();
        for (int32_t s : {11, 4, 3, 7}) ExtendBy(mouth, p, s);
    }
    std::copy(std::begin(saved), std::end(saved), p.comps);
    c.eye_rect = EvenInside(eye);
    TRect mr = mouth;
    // The mouth area starts no higher than work row 100, which is row 50 of the still. A mouth
    // lying wholly above that row turns empty here, and EvenInside makes it a zero rectangle.
    if (!Empty(mr) && mr.Top < 100) mr.Top = 100;
    c.mouth_rect = EvenInside(mr);
}

// Drops the still along with the frames and returns the remembered eye row, eye frame and mouth
// frame to 0, so later draws start from the first frame.
void FreeFrames(TPortraitComposer& c) {
    c.still.reset();
    for (auto& row : c.eyes)
        for (auto& f : row) f = TPortraitFrame{};
    for (auto& f : c.mouths) f = TPortraitFrame{};
    c.eye_row = c.eye_frame = c.mouth_frame = 0;
}

// One frame: the rectangle of the work picture drawn with clipping, halved.
TPortraitFrame MakeFrame(TXichtPortret& p, TPortraitComposer& c, const TRect& rect, const char* name) {
    TPortraitFrame f;
    // An empty rectangle gives a frame without a layer, which Paste ignores.
    if (Empty(rect)) return f;
    // PripravPortret reads clip_rect when its clip argument is true, so the rectangle has to be
    // set before that call.
    c.clip_rect = rect;
    p.PlaceComponents();
    PripravPortret(p, true);
    // With the rectangle {30, 100, 88, 150} the layer is 29 x 25 and belongs at (15, 50) of the
    // still.
    f.layer.reset(create_layer((rect.Right - rect.Left) / 2, (rect.Bottom - rect.Top) / 2, name));
    f.x = rect.Left / 2;
    f.y = rect.Top / 2;
    ShrinkLayerRectBox(2, rect, c.work.get(), f.layer.get());
    return f;
}

void Paste(const tlayer* src, int32_t x, int32_t y, tlayer* target) {
    if (src == nullptr || target == nullptr) return;
    const TRect d = Intersect(TRect{x, y, x + src->dx, y + src->dy}, TRect{0, 0, target->dx, target->dy});
    if (Empty(d)) return;
    // The source is cut by the same amounts as the target: a layer 29 wide at x = 15 on a target
    // 30 wide copies its columns 0 to 14.
    const TRect s{d.Left - x, d.Top - y, d.Right - x, d.Bottom - y};
    paste_layer2layer_rect(s, src, d, target);
}

// The list gets one entry per reference taken, so a component loaded twice stands in it twice and
// needs two releases.
void TakeReference(TPortraitComposer& c, TXichtKomp* k) {
    LoadComponentImages(*k);
    c.loaded.push_back(k);
}

void DropReference(TPortraitComposer& c, TXichtKomp* k) {
    const auto it = std::find(c.loaded.begin(), c.loaded.end(), k);
    // A component this portrait holds no reference to is left alone, so a reference held elsewhere
    // is not given up by mistake.
    if (it == c.loaded.end()) return;
    c.loaded.erase(it);
    ReleaseComponentImages(*k);
}

} // namespace

TPortraitComposer::TPortraitComposer() : mask(static_cast<size_t>(FaceWorkWidth) * FaceWorkHeight, 0) {}

TPortraitComposer::~TPortraitComposer() {
    // Returns the references that were not dropped one by one; the components themselves are not
    // owned here.
    for (TXichtKomp* k : loaded) ReleaseComponentImages(*k);
}

TPortraitComposer& Composer(TXichtPortret& p) {
    if (auto* c = dynamic_cast<TPortraitComposer*>(p.pictures.get())) return *c;
    // Reached when the portrait has no pictures object or one of another type; the assignment
    // destroys such an object.
    p.pictures = std::make_unique<TPortraitComposer>();
    return static_cast<TPortraitComposer&>(*p.pictures);
}

void LoadSlotImages(TXichtPortret& p, int32_t slot) {
    if (slot < 1 || slot > FaceSlots || p.comps[slot] == nullptr) return;
    TakeReference(Composer(p), p.comps[slot]);
}

// Drops the reference of the component now in the slot, so it has to run before another component
// is put there; afterwards the old one would no longer be found through the slot.
void ReleaseSlotImages(TXichtPortret& p, int32_t slot) {
    if (slot < 1 || slot > FaceSlots || p.comps[slot] == nullptr) return;
    DropReference(Composer(p), p.comps[slot]);
}

void LoadSlotAnimImages(TXichtPortret& p, int32_t slot) {
    if (slot < 1 || slot > FaceSlots || p.comps[slot] == nullptr) return;
    // Counting starts at 1: the component itself is loaded by LoadSlotImages, and both calls are
    // needed before GenerateAnimations.
    for (int32_t n = 1; n <= FaceSlotAnimVariants(slot); ++n) TakeReference(Composer(p), p.comps[slot]->AnimVariant(n));
}

void ReleaseSlotAnimImages(TXichtPortret& p, int32_t slot) {
    if (slot < 1 || slot > FaceSlots || p.comps[slot] == nullptr) return;
    for (int32_t n = 1; n <= FaceSlotAnimVariants(slot); ++n) DropReference(Composer(p), p.comps[slot]->AnimVariant(n));
}

void LoadAllImages(TXichtPortret& p) {
    for (int32_t s = 1; s <= FaceSlots; ++s) LoadSlotImages(p, s);
}

void LoadAllAnimImages(TXichtPortret& p) {
    for (int32_t s = 1; s <= FaceSlots; ++s) LoadSlotAnimImages(p, s);
}

void BuildShadeTable(const TXichtPortret& p, int32_t slot, uint16_t table[256]) {
    for (int32_t i = 0; i < 4; ++i) {
        const TFaceColourEntry& e = p.colours[slot][i];
        for (int32_t j = 0; j < 64; ++j) {
            const TRGB c = IntToRGB(static_cast<TColor>(ShadeColour(e.colour, e.contrast, j)));
            // The top two bits of a picture's code choose the colour and the low six the shade:
            // code 130 is 2 * 64 + 2, shade 2 of colour 2.
            table[i * 64 + j] = RGBToPixel16B(c.r, c.g, c.b);
        }
    }
}

namespace {

// One row of a 16-bit picture onto the work row, columns left..right-1;
// picture column x - dx of picture row sy, its transparent pixels left out.
void PaintRow16(uint16_t* row, int32_t left, int32_t right, const TXichtSubKomp& sub, int32_t dx, int32_t sy) {
    for (int32_t x = left; x < right; ++x) {
        const uint16_t v = FacePixel16(sub, x + dx, sy);
        if (v != FaceTransparent16) row[x] = v;
    }
}

// One row of an 8-bit picture (src from column left on) through the
// shade table: code 0 is transparent; with a mask row only where the mask
// is set (clear when inverted); a shadow keeps the darker of each field.
void PaintRow8(uint16_t* row, int32_t left, int32_t right, const uint8_t* src, const uint8_t* mask, bool inverted,
               const uint16_t* shade, bool shadow) {
    for (int32_t x = left; x < right; ++x) {
        // src starts at column left, while row and mask are indexed by the work picture's own
        // column.
        const uint8_t code = src[x - left];
        if (code == 0) continue;
        if (mask != nullptr && ((mask[x] != 0) == inverted)) continue;
        row[x] = shadow ? MinPixel(row[x], shade[code]) : shade[code];
    }
}

// The slot's shade table, made again only when the slot's colours or the
// display layout differ from those it was made from.
const uint16_t* SlotShadeTable(const TXichtPortret& p, TPortraitComposer& c, int32_t slot) {
    TPortraitComposer::TShadeTable& t = c.shades[slot];
    // The layout is part of the test because the table holds finished display pixels. The returned
    // pointer belongs to the composer, and its contents change when the slot's table is made
    // again.
    bool same = t.made && t.display565 == Display565;
    for (int32_t i = 0; i < 4 && same; ++i)
        same = t.colour[i] == p.colours[slot][i].colour && t.contrast[i] == p.colours[slot][i].contrast;
    if (!same) {
        BuildShadeTable(p, slot, t.pixels);
        t.made = true;
        t.display565 = Display565;
        for (int32_t i = 0; i < 4; ++i) {
            t.colour[i] = p.colours[slot][i].colour;
            t.contrast[i] = p.colours[slot][i].contrast;
        }
    }
    return t.pixels;
}

} // namespace

// Walks the draw order once, each entry being painted over the earlier ones. An entry with letter
// M normally replaces the mask, which then governs the later masked entries, so the order of
// entries matters. The work picture is made here when there is none and is otherwise painted on as
// it stands.
void PripravPortret(TXichtPortret& p, bool clip) {
    if (p.type == nullptr) return;
    TPortraitComposer& c = Composer(p);
    if (!c.work) {
        c.work.reset(create_layer(FaceWorkWidth, FaceWorkHeight, "TXichtPortret.PripravPortret"));
        // A new work picture is blank, so the record of its drawn part has to start empty as well.
        c.drawn = TRect{0, 0, 0, 0};
    }
    c.clip = clip;
    const TRect area = clip ? Intersect(c.clip_rect, kWorkRect) : kWorkRect;
    tlayer* w = c.work.get();
    for (const TFaceDrawEntry& e : p.type->draw_order) {
        // A slot number out of range falls back to slot 1, which keeps the index into comps valid.
        const int32_t slot = e.slot >= 1 && e.slot <= FaceSlots ? e.slot : 1;
        const TXichtKomp* k = p.comps[slot];
        const int32_t n = e.picture;
        const TXichtSubKomp* sub = (k != nullptr && n >= 1 && n <= 4) ? k->pictures[n - 1].get() : nullptr;
        if (sub == nullptr || !ImagesLoaded(k) || sub->pixels.empty()) {
            // Without this the mask of an earlier entry would stay in force for the entries that
            // follow.
            if (e.letter == 'M') std::fill(c.mask.begin(), c.mask.end(), uint8_t{255});
            continue;
        }
        int64_t px = 0, py = 0;
        PicturePosition(p, slot, n, *sub, px, py);
        const TRect d = Covered(px, py, *sub, area);
        // The picture column and row that fall on the corner of d: a picture at px = -10 cut at
        // column 0 starts with its column 10.
        const int32_t ox = static_cast<int32_t>(d.Left - px), oy = static_cast<int32_t>(d.Top - py);
        // A mask entry draws nothing on the work picture; taking its rectangle
        // in as well only makes the drawn part a little larger than it is.
        if (!Empty(d)) c.drawn = Empty(c.drawn) ? d : UnionRects(c.drawn, d);
        // 16-bit pictures carry their own colours, so the shade table, the mask and the shadow
        // rule do not apply to them.
        if (sub->bits == 16) {
            for (int32_t y = d.Top; y < d.Bottom; ++y)
                PaintRow16(w->Row(y), d.Left, d.Right, *sub, ox - d.Left, y - d.Top + oy);
            continue;
        }
        const TXichtKompKontejner& cont = p.type->Container(slot);
        if (e.letter == 'M') {
            c.mask_inverted = cont.inv_mask;
            // The whole mask is cleared first, so places the mask picture does not cover count as
            // not set. Its codes are then copied as they are, since PaintRow8 tests them just for
            // being nonzero.
            std::fill(c.mask.begin(), c.mask.end(), uint8_t{0});
            for (int32_t y = d.Top; y < d.Bottom; ++y) {
                const uint8_t* src = sub->pixels.data() + static_cast<size_t>(y - d.Top + oy) * sub->width + ox;
                std::copy(src, src + (d.Right - d.Left), c.mask.begin() + static_cast<ptrdiff_t>(y) * FaceWorkWidth + d.Left);
            }
            continue;
        }
        const uint16_t* shade = SlotShadeTable(p, c, slot);
        // Letter O obeys the mask in any case, letter C when the picture itself is marked as
        // clipped; other letters ignore it.
        const bool masked = e.letter == 'O' || (e.letter == 'C' && sub->clipped);
        const bool shadow = n == cont.shadow;
        for (int32_t y = d.Top; y < d.Bottom; ++y) {
            const uint8_t* src = sub->pixels.data() + static_cast<size_t>(y - d.Top + oy) * sub->width + ox;
            const uint8_t* m = c.mask.data() + static_cast<size_t>(y) * FaceWorkWidth;
            PaintRow8(w->Row(y), d.Left, d.Right, src, masked ? m : nullptr, c.mask_inverted, shade, shadow);
        }
    }
}

// Makes the still from scratch and leaves the rectangles ready for GenerateAnimations. The
// component images have to be loaded beforehand.
void GenerujPortret(TXichtPortret& p) {
    if (p.type == nullptr) return;
    TPortraitComposer& c = Composer(p);
    ComputeRectangles(p, c);
    FreeFrames(c);
    // ComputeRectangles leaves the positions of the last variant it tried, so the chosen
    // components are placed again before drawing.
    p.PlaceComponents();
    PripravPortret(p, false);
    c.still.reset(create_layer(FaceStillWidth, FaceStillHeight, "TXichtPortret.GenerujPortret"));
    // The still is blank as made, and so is the work picture outside the part
    // drawn on: only that part needs shrinking.
    ShrinkLayerPartBoxPow2(2, c.drawn, c.work.get(), c.still.get());
    if (p.darken) layer_translate(c.still.get());
    // Dropping the work picture makes the next PripravPortret begin with a blank one.
    c.work.reset();
}

// Makes five mouth frames and three rows of five eye frames, twenty in all, by swapping variants
// into the slots and drawing just the rectangle concerned.
void GenerateAnimations(TXichtPortret& p) {
    if (p.type == nullptr) return;
    TPortraitComposer& c = Composer(p);
    std::copy(std::begin(p.comps), std::end(p.comps), c.saved);
    TXichtKomp** s = c.saved;
    for (int32_t m = 0; m <= 4; ++m) {
        if (s[7]) p.comps[7] = s[7]->AnimVariant(m);
        if (s[11]) p.comps[11] = s[11]->AnimVariant(m);
        // Slots 3 and 4 keep their chosen component for frames 0 to 3 and take variant 3 for frame
        // 4, as in ComputeRectangles.
        for (int32_t k : {3, 4})
            if (s[k]) p.comps[k] = m == 4 ? s[k]->AnimVariant(3) : s[k];
        c.mouths[m] = MakeFrame(p, c, c.mouth_rect, "TXichtPortret.GenerujSpodek");
    }
    for (int32_t r = 0; r <= 2; ++r) {
        for (int32_t f = 0; f <= 4; ++f) {
            if (s[9]) p.comps[9] = s[9]->AnimVariant(r);
            if (s[5]) p.comps[5] = s[5]->AnimVariant(f);
            c.eyes[r][f] = MakeFrame(p, c, c.eye_rect, "TXichtPortret.GenerujVrsek");
        }
    }
    // The record must end with its chosen components and their positions, not those of the last
    // frame.
    std::copy(std::begin(c.saved), std::end(c.saved), p.comps);
    p.PlaceComponents();
}

void FreeWorkPicture(TXichtPortret& p) {
    // Looks the composer up without Composer, so a portrait that has none does not get one just to
    // be freed.
    if (auto* c = dynamic_cast<TPortraitComposer*>(p.pictures.get())) c->work.reset();
}

void DrawPortrait(const TXichtPortret& p, tlayer* target) {
    if (const auto* c = dynamic_cast<const TPortraitComposer*>(p.pictures.get())) Paste(c->still.get(), 0, 0, target);
}

bool DrawBottomFrame(TXichtPortret& p, int32_t n, tlayer* target) {
    if (n < 0 || n > 4) return false;
    TPortraitComposer& c = Composer(p);
    // The number is remembered even when the frame has no layer; the result tells that n was in
    // range, not that something was drawn.
    c.mouth_frame = n;
    Paste(c.mouths[n].layer.get(), c.mouths[n].x, c.mouths[n].y, target);
    return true;
}

bool DrawTopRow(TXichtPortret& p, int32_t row, tlayer* target) {
    if (row < 0 || row > 2) return false;
    TPortraitComposer& c = Composer(p);
    c.eye_row = row;
    // Row and frame are chosen separately and each call keeps the other's last value: DrawTopRow
    // with 2 and then DrawTopFrame with 3 shows eyes[2][3].
    const TPortraitFrame& f = c.eyes[row][c.eye_frame];
    Paste(f.layer.get(), f.x, f.y, target);
    return true;
}

bool DrawTopFrame(TXichtPortret& p, int32_t n, tlayer* target) {
    if (n < 0 || n > 4) return false;
    TPortraitComposer& c = Composer(p);
    c.eye_frame = n;
    const TPortraitFrame& f = c.eyes[c.eye_row][n];
    Paste(f.layer.get(), f.x, f.y, target);
    return true;
}

} // namespace korv

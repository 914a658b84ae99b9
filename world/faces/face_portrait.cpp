/*
 * Fills and places the fourteen slots of a portrait. Components and colours are drawn by
 * frequency, either alone or multiplied by how well each candidate's properties meet the
 * portrait's wishes, and the snapping points of the chosen components then give the positions. The
 * selected entry of a colour kind, and the weights worked out on the way, are stored in the face
 * type that its portraits share, while each portrait keeps its own copy of the resulting colours.
 * Wishes must be set before a weighted pick, and each slot needs a component before placement.
 */
#include "world/faces/face_portrait.h"

#include <cmath>

#include "platform/error.h"

namespace korv {

namespace {

// Frequencies are kept in a range whose sum over a full slot stays inside
// the generator's 32-bit argument.
int32_t Frequency(int32_t f) { return f < 0 ? 0 : (f > 10000000 ? 10000000 : f); }

// Only the ASCII letters change; other bytes pass through, so the result does not depend on the
// locale.
std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The weight of one candidate: frequency times the five property factors;
// a weight that is not a finite positive number counts as 0.
double Weight(int32_t frequency, const int32_t props[FacePropertyCount], const int32_t wishes[FacePropertyCount]) {
    // One factor of 0 rules the candidate out, however high its frequency.
    double w = Frequency(frequency);
    for (int32_t i = 0; i < FacePropertyCount; ++i) w *= PropertyFactor(props[i], wishes[i]);
    // A property above 100 under a negative wish gives pow a negative base, hence NaN. Left in, it
    // would spoil the sum for the whole slot.
    return std::isfinite(w) && w > 0 ? w : 0.0;
}

// The walk of a weighted choice over candidates with weights summing to sum:
// r = 1 + random(1000000), each candidate's share rounded half-even. A walk
// that rounding carries past the end stops at the last candidate.
template <typename T> T* WeightedWalk(const std::vector<T*>& items, double sum, TFaceRandom& rnd) {
    // With weights 1 and 3 the shares are 250000 and 750000: r up to 250000 takes the first
    // candidate, anything above it the second.
    int64_t r = 1 + rnd.Draw(13, 1000000);
    for (T* it : items) {
        r -= static_cast<int64_t>(std::nearbyint(it->weight * 1000000.0 / sum));
        if (r <= 0) return it;
    }
    // Three equal weights get 333333 each, 999999 together, so r = 1000000 is still 1 after the
    // loop and lands here.
    return items.empty() ? nullptr : items.back();
}

} // namespace

// The argument is 64-bit so that callers can add several limited values first and narrow only the
// clamped result.
int32_t ClampPosition(int64_t v) { return static_cast<int32_t>(v < -kFacePositionLimit ? -kFacePositionLimit : (v > kFacePositionLimit ? kFacePositionLimit : v)); }

// A positive wish favours a high property, a negative one a low property, and 0 ignores it. For c
// = 25 a wish of 50 gives 0.25^0.5 = 0.5, and a wish of -50 gives 0.75^0.5, about 0.87.
double PropertyFactor(int32_t c, int32_t p) {
    if (p == 0) return 1.0;
    const double cc = c / 100.0, pp = p / 100.0;
    return p > 0 ? std::pow(cc, pp) : std::pow(1.0 - cc, -pp);
}

// Draws one number when there is something to choose from and none otherwise, so the slot's
// contents decide how far the stream advances.
TXichtKomp* ChoosePlain(const TXichtKompKontejner& c, TFaceRandom& rnd) {
    std::vector<TXichtKomp*> eligible;
    int64_t sum = 0;
    for (const auto& k : c.components) {
        // Animation frames are reached through AnimVariant and must not be picked as a face part
        // themselves.
        if (k->animation) continue;
        eligible.push_back(k.get());
        sum += Frequency(k->frequency);
    }
    if (eligible.empty()) return nullptr;
    // When no candidate has a positive frequency, all are equally likely.
    if (sum <= 0) return eligible[static_cast<size_t>(rnd.Draw(13, static_cast<int32_t>(eligible.size())))];
    // At 200 components of at most 10000000 each the sum is 2000000000, which still fits the cast.
    // Frequencies 10 and 30 give r in 1..40: 1..10 takes the first, 11..40 the second.
    int64_t r = 1 + rnd.Draw(13, static_cast<int32_t>(sum));
    for (TXichtKomp* k : eligible) {
        r -= Frequency(k->frequency);
        if (r <= 0) return k;
    }
    return eligible.back();
}

namespace {

// Leaves its weights in the components themselves, as scratch values valid only until the next
// choice. It returns nil before drawing when no weight is positive, so a caller can fall back
// without having spent a number.
TXichtKomp* ChooseWeightedAmong(std::vector<TXichtKomp*>& eligible, const int32_t wishes[FacePropertyCount],
                                TRandomStream stream, TFaceRandom& rnd, double& sum) {
    sum = 0;
    for (TXichtKomp* k : eligible) {
        k->weight = Weight(k->frequency, k->props, wishes);
        sum += k->weight;
    }
    if (!(sum > 0)) return nullptr;
    // The walk draws from the stream asked for (13 faces, 14 outfits).
    class TOnStream : public TFaceRandom {
    public:
        // WeightedWalk names stream 13 itself; this wrapper drops that number and passes on the
        // one it was made with.
        TOnStream(TFaceRandom& r, TRandomStream s) : r_(r), s_(s) {}
        int32_t Draw(TRandomStream, int32_t n) override { return r_.Draw(s_, n); }

    private:
        TFaceRandom& r_;
        TRandomStream s_;
    } on(rnd, stream);
    return WeightedWalk(eligible, sum, on);
}

} // namespace

// If the wishes rule out every candidate, the choice falls back to plain frequency, so a slot with
// an eligible component does not end up empty.
TXichtKomp* ChooseWeighted(const TXichtKompKontejner& c, const int32_t wishes[FacePropertyCount], TFaceRandom& rnd) {
    std::vector<TXichtKomp*> eligible;
    for (const auto& k : c.components)
        if (!k->animation) eligible.push_back(k.get());
    if (eligible.empty()) return nullptr;
    double sum = 0;
    if (TXichtKomp* k = ChooseWeightedAmong(eligible, wishes, 13, rnd, sum)) return k;
    return ChoosePlain(c, rnd);
}

// Levels 0..32 run from black to the colour itself, levels above 32 lighten it at a pace set by
// the contrast. A channel of 200 is 100 at level 16 and 200 at level 32.
int32_t ShadeColour(int32_t colour, int32_t contrast, int32_t level) {
    if (level < 0) level = 0;
    if (level > 64) level = 64;
    const int32_t r = colour & 255, g = (colour >> 8) & 255, b = (colour >> 16) & 255;
    // The brightness of the colour, 1 for black up to 255 for white.
    const int32_t y = r * 153 / 512 + (g * 601) / 1024 + (b * 117) / 1024 + 1;
    int32_t e = y + contrast;
    // Without this a contrast of 0 would make e equal y and divide by zero below.
    if (contrast == 0) e = y + 1;
    if (e > 255) e = 255;
    auto channel = [&](int32_t c) {
        double v;
        if (level <= 32) {
            v = std::nearbyint(c / 32.0 * level);
        } else if (e == y || y >= 255) {
            v = c; // nothing left to lighten towards (white already)
        } else {
            // Scaled so that a channel equal to y reaches e at level 63. For 0x808080 with
            // contrast 85, y is 128, e is 213 and gg about 46.3, so level 64 gives 128 + 127 /
            // 46.3 * 32, rounded to 216.
            const double gg = 31.0 / (e - y) * (255 - y);
            v = std::nearbyint((255 - c) / gg * (level - 32) + c);
        }
        return static_cast<int32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    };
    return channel(r) | (channel(g) << 8) | (channel(b) << 16);
}

TXichtPortret::TXichtPortret(TXichtTyp* t) : type(t) {
    side_colour.colour = 0x808080;
    side_colour.contrast = 85;
}

// Slots are drawn in ascending order from one stream; another order would give other faces from
// the same seed.
void TXichtPortret::PickRandomComponents(TFaceRandom& rnd) {
    if (type == nullptr) return;
    for (int32_t s = 1; s <= FaceSlots; ++s) comps[s] = ChoosePlain(type->Container(s), rnd);
}

void TXichtPortret::PickWeightedComponents(TFaceRandom& rnd) {
    if (type == nullptr) return;
    for (int32_t s = 1; s <= FaceSlots; ++s) comps[s] = ChooseWeighted(type->Container(s), wishes, rnd);
}

// Matches the text anywhere in a clothing name, ignoring case, and weighs the matches by the
// wishes on stream 14. With no match, or no positive weight, any clothing is taken by frequency,
// on stream 13.
void TXichtPortret::SetOutfitByName(const std::string& outfit, TFaceRandom& rnd) {
    if (type == nullptr) return;
    const TXichtKompKontejner& c = type->Container(12);
    const std::string text = Lower(outfit);
    std::vector<TXichtKomp*> eligible;
    for (const auto& k : c.components)
        if (!k->animation && Lower(k->name).find(text) != std::string::npos) eligible.push_back(k.get());
    double sum = 0;
    TXichtKomp* chosen = eligible.empty() ? nullptr : ChooseWeightedAmong(eligible, wishes, 14, rnd, sum);
    if (chosen == nullptr) chosen = ChoosePlain(c, rnd);
    comps[12] = chosen;
}

// The name must match exactly, case included. An unknown name gives index -1, for which Comp
// returns nil, and the slot keeps what it had.
void TXichtPortret::SetSlotComponentByName(int32_t slot, const std::string& n) {
    if (type == nullptr || slot < 1 || slot > FaceSlots) return;
    const TXichtKompKontejner& c = type->Container(slot);
    if (TXichtKomp* k = c.Comp(c.IndexOfName(n))) comps[slot] = k;
}

// Variant 2 gives the wishes 0, 100, 0, 50, 50. A wish of 0 has no influence, while 100 multiplies
// the weight by the property's percentage, so a component with 0 there drops out. Any other number
// leaves all wishes at 50.
void TXichtPortret::SelectVariant(int32_t n) {
    for (int32_t& w : wishes) w = 50;
    if (n < 1 || n > 3) return;
    wishes[0] = wishes[1] = wishes[2] = 0;
    wishes[n - 1] = 100;
}

namespace {

// The entry a colour kind stands for in the colour table: its selected
// entry, or the type's default entry for kind 0 or a selection out of range.
const TFaceColourEntry& KindEntry(const TXichtTyp& t, int32_t kind) {
    if (kind >= 1 && kind <= FaceColourKinds)
        if (const TFaceColourEntry* e = t.ColourKind(kind).Selected()) return *e;
    return t.default_colour;
}

} // namespace

// Kinds without entries or without positive frequencies draw nothing and keep their selection.
// Kind 10 gets no special treatment here, unlike in ApplyColourKinds.
void TXichtPortret::PickRandomColours(TFaceRandom& rnd) {
    if (type == nullptr) return;
    for (int32_t k = 1; k <= FaceColourKinds; ++k) {
        TDruhBarvy& kind = type->ColourKind(k);
        int64_t sum = 0;
        for (const TFaceColourEntry& e : kind.entries) sum += Frequency(e.frequency);
        if (kind.entries.empty() || sum <= 0) continue;
        int64_t r = 1 + rnd.Draw(13, static_cast<int32_t>(sum));
        int32_t chosen = static_cast<int32_t>(kind.entries.size());
        for (size_t i = 0; i < kind.entries.size(); ++i) {
            r -= Frequency(kind.entries[i].frequency);
            if (r <= 0) {
                chosen = static_cast<int32_t>(i) + 1;
                break;
            }
        }
        // This changes the type, not just this portrait; portraits coloured earlier hold copies
        // and stay as they are.
        kind.selected = chosen;
    }
    for (int32_t s = 1; s <= FaceSlots; ++s)
        for (int32_t i = 0; i < 4; ++i) colours[s][i] = KindEntry(*type, type->Container(s).colour_kinds[i]);
}

void TXichtPortret::PickWeightedColours(TFaceRandom& rnd) {
    if (type == nullptr) return;
    for (int32_t k = 1; k <= FaceColourKinds; ++k) {
        TDruhBarvy& kind = type->ColourKind(k);
        if (kind.entries.empty()) continue;
        std::vector<TFaceColourEntry*> items;
        double sum = 0;
        for (TFaceColourEntry& e : kind.entries) {
            e.weight = Weight(e.frequency, e.props, wishes);
            sum += e.weight;
            items.push_back(&e);
        }
        if (sum > 0) {
            const TFaceColourEntry* e = WeightedWalk(items, sum, rnd);
            // The walk returns a pointer into the entries, so its distance from the start is the
            // index; selections count from 1.
            kind.selected = static_cast<int32_t>(e - kind.entries.data()) + 1;
        } else {
            kind.selected = 1 + rnd.Draw(13, static_cast<int32_t>(kind.entries.size()));
        }
    }
    ApplyColourKinds();
}

// Uses whatever the type has selected at this moment. After another portrait of the same type has
// picked colours, a call here takes over that portrait's selection.
void TXichtPortret::ApplyColourKinds() {
    if (type == nullptr) return;
    for (int32_t s = 1; s <= FaceSlots; ++s) {
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t kind = type->Container(s).colour_kinds[i];
            if (kind == 10) {
                // The side colour: the clothing wears it, other slots keep theirs.
                if (s == 12) colours[s][i] = side_colour;
                continue;
            }
            colours[s][i] = KindEntry(*type, kind);
        }
    }
}

// Only the colour changes, the contrast stays. Clothing colour 4 is set at once; ApplyColourKinds
// later copies the whole side colour wherever the clothing uses kind 10.
void TXichtPortret::SetSideColour(int32_t colour) {
    side_colour.colour = colour;
    colours[12][3].colour = colour;
}

void TXichtPortret::SetHairColour(int32_t colour, int32_t contrast, int32_t n) {
    if (n < 1 || n > 4) return;
    colours[10][n - 1].colour = colour;
    colours[10][n - 1].contrast = contrast;
}

// A slot's position is the position of the slot that carries it, plus the snapping point, plus its
// own shift. With the carrier at 0,0, a point of 10,-40 and a shift of 2,0 give 12,-40. Slots are
// visited in ascending order, and each passes on the position it has at its turn. A slot that no
// point names stays at 0,0.
void TXichtPortret::PlaceComponents() {
    for (int32_t s = 1; s <= FaceSlots; ++s) pos_x[s] = pos_y[s] = 0;
    for (int32_t s = 1; s <= FaceSlots; ++s) {
        const TXichtKomp* k = comps[s];
        if (k == nullptr || type == nullptr) throw Error("AktKomp Empty");
        const TXichtKompKontejner& c = type->Container(s);
        const int32_t n = static_cast<int32_t>(k->points.size());
        // Points are numbered from 1 in the slot and stored from 0 in the component; both counts
        // are checked because a component may have been read without any.
        for (int32_t p = 1; p <= n && p <= c.point_count; ++p) {
            const int32_t a = c.point_slot[p];
            if (a < 1 || a > FaceSlots) continue;
            const TFaceSnapPoint& pt = k->points[static_cast<size_t>(p - 1)];
            pos_x[a] = ClampPosition(int64_t{pos_x[s]} + pt.values[0] + shift_x[a]);
            pos_y[a] = ClampPosition(int64_t{pos_y[s]} + pt.values[1] + shift_y[a]);
        }
    }
    BuildFaceCode();
}

// Hair kind 2 with signature "A" and beard signature "b" give "2 Ab"; without hair the number is
// 0.
void TXichtPortret::BuildFaceCode() {
    const TXichtKomp* hair = comps[10];
    const TXichtKomp* beard = comps[11];
    face_code = std::to_string(hair != nullptr ? hair->kind : 0) + " " + (hair != nullptr ? hair->signature : "") +
                (beard != nullptr ? beard->signature : "");
}

int32_t TXichtPortret::ShadeFirstColour(int32_t level) const {
    return ShadeColour(colours[3][0].colour, colours[3][0].contrast, level);
}
int32_t TXichtPortret::ShadeSecondColour(int32_t level) const {
    return ShadeColour(colours[10][0].colour, colours[10][0].contrast, level);
}

// The components are shared, not copied: they belong to the type, so the copy is bound to the
// type's lifetime just as the source is.
std::unique_ptr<TXichtPortret> ClonePortrait(const TXichtPortret& p) {
    auto c = std::make_unique<TXichtPortret>(p.type);
    for (int32_t s = 0; s <= FaceSlots; ++s) {
        c->comps[s] = p.comps[s];
        c->pos_x[s] = p.pos_x[s], c->pos_y[s] = p.pos_y[s];
        c->spread_x[s] = p.spread_x[s], c->spread_y[s] = p.spread_y[s];
        c->shift_x[s] = p.shift_x[s], c->shift_y[s] = p.shift_y[s];
        for (int32_t i = 0; i < 4; ++i) c->colours[s][i] = p.colours[s][i];
    }
    c->side_colour = p.side_colour;
    c->darken = p.darken;
    c->name = p.name;
    c->voice = p.voice;
    // Built from the copied components, so it is right even if the source changed a component
    // since its last placement.
    c->BuildFaceCode();
    return c;
}

} // namespace korv

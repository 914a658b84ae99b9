/*
 * Draws synthetic face pictures for three types and describes them in text files, all stored in
 * one map from path to bytes. For each type BuildSlots makes the slots, their components and
 * pictures with the drawing helpers, Colours makes the colour lists, and TTypeWriter::Write turns
 * both into texts and stores the encoded pictures. The parts refer to one another by keyword,
 * number and position only, so slot keywords, points, colour numbers and draw order have to agree
 * across the functions. Nothing random is used, so the result repeats.
 */
#include "tools/face_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

namespace korv {

namespace {

// A picture being drawn: 8-bit shade codes or 16-bit 565 pixels.
struct TPic {
    int32_t w = 0, h = 0;
    bool wide = false;
    std::vector<uint16_t> px;
    // An untouched pixel is code 0 in an 8-bit picture and 0x07E0, pure green in 565, in a 16-bit
    // one. Code and Background keep their own pixels off these values.
    TPic(int32_t width, int32_t height, bool sixteen = false)
        : w(width), h(height), wide(sixteen), px(static_cast<size_t>(width * height), sixteen ? 0x07E0 : 0) {}
    // Ignores points outside, so shapes may hang over the edge: Outfit can start its last row at x
    // = 80 - 128 = -48.
    void Put(int32_t x, int32_t y, uint16_t v) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y * w + x)] = v;
    }
    // Five header bytes, then the pixels: depth, width and height, low byte first. A 160 x 200
    // background starts 16, 160, 0, 200, 0 and takes 5 + 64000 bytes.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> b{static_cast<uint8_t>(wide ? 16 : 8), static_cast<uint8_t>(w & 255),
                               static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(h & 255),
                               static_cast<uint8_t>(h >> 8)};
        for (uint16_t v : px) {
            b.push_back(static_cast<uint8_t>(v & 255));
            if (wide) b.push_back(static_cast<uint8_t>(v >> 8));
        }
        return b;
    }
};

// Packs a colour number from 1 to 4 into the top two bits and a shade from 0 to 63 below it:
// Code(4, 30) is 192 + 30 = 222. Colour 1 starts at shade 1, because its shade 0 would give code
// 0, which means an empty pixel here.
uint8_t Code(int32_t colour, int32_t shade) {
    shade = std::clamp(shade, colour == 1 ? 1 : 0, 63);
    return static_cast<uint8_t>(((colour - 1) << 6) | shade);
}

// A shaded ellipse: lit from the upper left, darkest at the rim.
void Ellipse(TPic& p, double cx, double cy, double rx, double ry, int32_t colour, int32_t base, int32_t relief = 10) {
    for (int32_t y = 0; y < p.h; ++y) {
        for (int32_t x = 0; x < p.w; ++x) {
            // Measured from the pixel's centre and scaled by the radii, so d is at most 1 inside
            // the ellipse. Both radii have to be above zero.
            const double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
            const double d = nx * nx + ny * ny;
            if (d > 1.0) continue;
            // The centre gets 0.6 * relief, a rim point at the upper left (nx -0.6, ny -0.8) 0.5 *
            // relief and its opposite -0.5 * relief. With relief 10 and base 26 that is 32, 31 and
            // 21; relief 0 gives one flat shade.
            const double light = std::sqrt(1.0 - d) * 0.6 - nx * 0.3 - ny * 0.4;
            p.Put(x, y, Code(colour, base + static_cast<int32_t>(std::nearbyint(light * relief))));
        }
    }
}

// x1 and y1 are excluded. Rows cycle through shade - 1, shade and shade + 1, so shade 10 gives
// stripes of 9, 10 and 11.
void Box(TPic& p, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour, int32_t shade) {
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) p.Put(x, y, Code(colour, shade + (y - y0) % 3 - 1));
}

// A vertical gradient background in 565 with a soft disc behind the head.
TPic Background(int32_t r0, int32_t g0, int32_t b0, bool alternate) {
    TPic p(160, 200, true);
    for (int32_t y = 0; y < 200; ++y) {
        for (int32_t x = 0; x < 160; ++x) {
            // t runs from 0 to almost 1, which darkens the base colour to about half at the
            // bottom. disc is 1 at 80, 80 and reaches 0 at 90 pixels from there, adding up to 60
            // to each channel.
            const double t = y / 200.0;
            const double disc = std::max(0.0, 1.0 - std::hypot(x - 80.0, y - 80.0) / 90.0);
            double r = r0 * (1 - 0.5 * t) + 60 * disc, g = g0 * (1 - 0.5 * t) + 60 * disc, b = b0 * (1 - 0.5 * t) + 60 * disc;
            if (alternate && ((x / 10 + y / 10) % 2 == 0)) r += 40, g += 30;
            const auto c = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); };
            uint16_t v = static_cast<uint16_t>(((c(r) >> 3) << 11) | ((c(g) >> 2) << 5) | (c(b) >> 3));
            // One step of blue keeps a drawn pixel distinct from the initial value of a 16-bit
            // picture.
            if (v == 0x07E0) v = 0x07E1;
            p.Put(x, y, v);
        }
    }
    return p;
}

// One picture of a component: n is the number the draw order names, and rx and ry are its offset,
// written only when one of them isn't 0.
struct TPicRef {
    int32_t n;
    std::string file;
    TPic pic;
    int32_t rx = 0, ry = 0;
    bool clipped = false;
};

// One choice within a slot. kind -1 and an empty sig mean that their lines are left out. Animation
// variants get freq 0 and are named in the variants of their base component.
struct TComp {
    explicit TComp(std::string n, int32_t f = 100, int32_t k = -1, std::string s = "")
        : name(std::move(n)), freq(f), kind(k), sig(std::move(s)) {}
    std::string name;
    int32_t freq = 100;
    int32_t kind = -1;
    std::string sig;
    bool anim = false;
    std::vector<TPicRef> pics;
    std::vector<std::pair<int32_t, int32_t>> props;
    std::vector<std::vector<int32_t>> points; // ten values each
    std::vector<std::pair<int32_t, std::string>> variants;
};

struct TSlot {
    // The list may hold four colours at most, since it is copied into a fixed array; missing ones
    // stay 0.
    TSlot(std::string k, std::string p, std::initializer_list<int32_t> c, std::vector<std::string> b = {})
        : keyword(std::move(k)), path(std::move(p)), body(std::move(b)) {
        std::copy(c.begin(), c.end(), colours);
    }
    std::string keyword, path;
    // Entry i belongs to colour number i + 1 in Code and holds a list number from Colours. For
    // hair, with 5, 0, 0, 10, colour 1 is the fifth list and the band drawn with Code(4, 30) takes
    // the tenth, "side".
    int32_t colours[4] = {0, 0, 0, 0};
    // Keywords of the slots placed on this one; a component's points follow in the same order.
    std::vector<std::string> body;
    bool spread = false, inv_mask = false;
    int32_t shadow = -1;
    std::vector<TComp> comps;
};

std::vector<int32_t> Point(int32_t x, int32_t y, int32_t spread_x = 0, int32_t spread_y = 0) {
    return {x, y, 0, 0, 0, 0, spread_x, 0, spread_y, 0};
}

enum class TStyle { Male, Female, Ape };

struct TColourEntry {
    int32_t colour, contrast, freq;
    std::vector<std::pair<int32_t, int32_t>> props;
};

class TTypeWriter {
public:
    TTypeWriter(std::string type, std::map<std::string, std::vector<uint8_t>>& out) : type_(std::move(type)), out_(out) {}

    void Write(const std::vector<TSlot>& slots, const std::string& dro, const std::string& dep,
               const std::vector<std::pair<std::string, std::vector<TColourEntry>>>& kinds) {
        std::ostringstream cmp, ani;
        cmp << "COMPONENTS\r\n";
        ani << "ANIMACE\r\n";
        for (const TSlot& s : slots) {
            // The depth is stated here and again in a picture's header. Both say 16 only for
            // POZADI, whose pictures come from Background.
            cmp << "TYP " << s.keyword << "\r\n  PATH " << s.path << "\r\n  BITS " << (s.keyword == "POZADI" ? 16 : 8) << "\r\n";
            if (s.spread) cmp << "  SROZESUNEM\r\n";
            if (s.inv_mask) cmp << "  INVMSK\r\n";
            if (s.shadow >= 0) cmp << "  STIN " << s.shadow << "\r\n";
            cmp << "  BARVY " << s.colours[0] << " " << s.colours[1] << " " << s.colours[2] << " " << s.colours[3]
                << "\r\n";
            if (!s.body.empty()) {
                cmp << "  BODY " << s.body.size();
                for (const std::string& b : s.body) cmp << " " << b;
                cmp << "\r\n";
            }
            // Tracks whether the slot gets a block in ani. Noses have no variants and are left
            // out; eyes are listed with their base components only.
            bool any_anim = false;
            for (const TComp& c : s.comps) {
                cmp << "  COMP " << c.name << "\r\n";
                if (c.anim) cmp << "    ANIMACE\r\n";
                cmp << "    CETNOST " << c.freq << "\r\n";
                if (c.kind >= 0) cmp << "    DRUH " << c.kind << "\r\n";
                if (!c.sig.empty()) cmp << "    SIG " << c.sig << "\r\n";
                for (const auto& [i, v] : c.props) cmp << "    VL " << i << " " << v << "\r\n";
                for (const TPicRef& p : c.pics) {
                    cmp << "    PICFILE " << p.n << " " << p.file << "\r\n";
                    if (p.rx != 0 || p.ry != 0) cmp << "    REF " << p.n << " " << p.rx << " " << p.ry << "\r\n";
                    if (p.clipped) cmp << "    OREZAT " << p.n << "\r\n";
                    // The key is type, path and file. A second file of the same name in a slot
                    // would replace the first, so names carry the component and an a or b for
                    // paired pictures.
                    out_[type_ + "\\" + s.path + "\\" + p.file] = p.pic.Bytes();
                }
                if (!c.points.empty()) {
                    cmp << "    BODY " << c.points.size();
                    for (const auto& pt : c.points)
                        for (int32_t v : pt) cmp << " " << v;
                    cmp << "\r\n";
                }
                cmp << "  END_OF_COMP\r\n";
                any_anim = any_anim || !c.variants.empty();
            }
            cmp << "END_OF_TYP\r\n";
            if (any_anim) {
                ani << "TYP " << s.keyword << "\r\n";
                for (const TComp& c : s.comps) {
                    if (c.variants.empty()) continue;
                    ani << "  COMP " << c.name << "\r\n";
                    for (const auto& [n, v] : c.variants) ani << "    ANIM " << n << " " << v << "\r\n";
                    ani << "  END_OF_COMP\r\n";
                }
                ani << "END_OF_TYP\r\n";
            }
        }
        cmp << "END_OF_COMPONENTS\r\n";
        ani << "END_OF_ANIMACE\r\n";
        std::ostringstream col;
        col << "COLORS\r\n";
        for (size_t k = 0; k < kinds.size(); ++k) {
            // Counted from 1, because 0 marks an unused entry in a slot's colours.
            col << "COLOR_TYPE " << k + 1 << " " << kinds[k].first << "\r\n";
            // An empty list such as "backtint" still gets its block, so the number 11 used by the
            // backgrounds exists.
            if (!kinds[k].second.empty()) {
                col << "  COUNT " << kinds[k].second.size() << " 1 0\r\n";
                for (const TColourEntry& e : kinds[k].second) {
                    char hex[16];
                    std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(e.colour));
                    col << "    COLOR " << hex << " KONT " << e.contrast << " CETN " << e.freq;
                    for (const auto& [i, v] : e.props) col << " VL " << i << " " << v;
                    col << " END_OF_COLOR\r\n";
                }
            }
            col << "END_OF_COLOR_TYPE\r\n";
        }
        col << "END_OF_COLORS\r\n";
        Put("dro", dro);
        Put("dep", dep);
        Put("cmp", cmp.str());
        Put("col", col.str());
        Put("ani", ani.str());
    }

private:
    void Put(const std::string& name, const std::string& text) {
        out_[type_ + "\\" + name] = std::vector<uint8_t>(text.begin(), text.end());
    }
    std::string type_;
    std::map<std::string, std::vector<uint8_t>>& out_;
};

TPicRef Pic(int32_t n, const std::string& file, TPic pic, int32_t rx = 0, int32_t ry = 0, bool clipped = false) {
    return TPicRef{n, file, std::move(pic), rx, ry, clipped};
}

// Eyes: white, iris and pupil; variant 1 looks left, 2 right, 3 half shut, 4 shut.
TPic Eye(int32_t variant, bool narrow) {
    // Drawn around 11, 7, which the slot's offset of -11, -7 puts on the anchor. White, iris and
    // pupil go on top of one another, so their order matters.
    TPic p(22, 14);
    const double ry = narrow ? 4.5 : 6.0;
    if (variant == 4) {
        for (int32_t x = 3; x < 19; ++x) p.Put(x, 7, Code(1, 10));
        return p;
    }
    Ellipse(p, 11, 7, 10, ry, 2, 40, 6);
    const double ix = variant == 1 ? 7.5 : (variant == 2 ? 14.5 : 11);
    Ellipse(p, ix, 7, 4.5, std::min(ry, 4.5), 3, 26, 8);
    Ellipse(p, ix, 7, 1.8, 1.8, 3, 2, 0);
    // Half shut: the upper seven rows turn to skin, but only where the eye was drawn, so the lid
    // keeps its outline. This has to come after the iris.
    if (variant == 3)
        for (int32_t y = 0; y < 7; ++y)
            for (int32_t x = 0; x < 22; ++x)
                if (p.px[static_cast<size_t>(y * 22 + x)] != 0) p.Put(x, y, Code(1, 24));
    return p;
}

TPic Mouth(int32_t open, bool full) {
    TPic p(36, 20);
    // Each step of opening adds 1.2 to the vertical radius of lips and hole alike, so the rim
    // stays 3 or 4 pixels: open 4 gives 7.8 around 4.8.
    const double lip = full ? 4.0 : 3.0;
    Ellipse(p, 18, 8, 14, lip + open * 1.2, 1, 26, 8);
    // At 0 the hole would have no height and Ellipse would divide by zero, so a closed mouth gets
    // a dark line instead.
    if (open > 0) Ellipse(p, 18, 8, 11, open * 1.2, 1, 4, 0);
    else for (int32_t x = 6; x < 30; ++x) p.Put(x, 8, Code(1, 12));
    return p;
}

// kind receives the style field of the hair table, not its kind. Apes get the same tuft for any
// value.
TPic Hair(TStyle style, int32_t kind) {
    TPic p(110, 60);
    if (style == TStyle::Ape) {
        Ellipse(p, 55, 16, 30, 12, 1, 18, 10);
        return p;
    }
    switch (kind) {
    case 1: Ellipse(p, 55, 22, 52, 22, 1, 22, 12); break;                   // short
    case 2: Ellipse(p, 55, 18, 46, 14, 1, 22, 8); break;                    // crop
    case 3: for (int32_t x = 5; x < 20; ++x) p.Put(x, 40, Code(1, 20)); break; // bald: a wisp
    case 4:                                                                  // noble: side-colour band
        Ellipse(p, 55, 22, 52, 22, 1, 14, 10);
        for (int32_t y = 14; y < 20; ++y)
            for (int32_t x = 10; x < 100; ++x)
                if (p.px[static_cast<size_t>(y * 110 + x)] != 0) p.Put(x, y, Code(4, 30));
        break;
    default: Ellipse(p, 55, 30, 54, 30, 1, 24, 10); break; // long
    }
    return p;
}

TPic HairShadow() {
    TPic p(90, 20);
    Ellipse(p, 45, 4, 42, 10, 1, 14, 0);
    return p;
}

TPic Outfit(int32_t style) {
    TPic p(160, 50);
    for (int32_t y = 0; y < 50; ++y) {
        // The outline widens by two pixels a row on either side. Its start depends on style % 3
        // and the band's height on style % 4, a pair that repeats only after 12 styles, as many as
        // there are outfits.
        const int32_t half = 30 + y * 2 + style % 3 * 2;
        for (int32_t x = 80 - half; x < 80 + half; ++x)
            p.Put(x, y, Code(1, 24 + (y % 7 == 0 ? -4 : 0) - std::abs(x - 80) / 12));
    }
    // The side colour as a band; each outfit has its own trim.
    for (int32_t y = 30 + style % 4 * 3; y < 34 + style % 4 * 3; ++y)
        for (int32_t x = 0; x < 160; ++x)
            if (p.px[static_cast<size_t>(y * 160 + x)] != 0) p.Put(x, y, Code(4, 30));
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 70 - style; x < 90 + style; ++x)
            if (std::abs(x - 80) < 4 + y + style) p.Put(x, y, Code(2, 34));
    return p;
}

// Builds the slots as a tree: the background carries neck and foreground, the neck carries face
// and clothing, the face the other nine. Adding up the points puts the face picture at 55 - 25 =
// 30, 130 - 110 = 20, so its centre 50, 60 lands on the background's disc at 80, 80, and the
// outfit at 0, 150, where it fills the lowest 50 rows.
std::vector<TSlot> BuildSlots(TStyle style) {
    const bool ape = style == TStyle::Ape, female = style == TStyle::Female;
    std::vector<TSlot> slots;
    // 1 backgrounds: 16-bit pictures; carry the neck and the foreground.
    TSlot bg{"POZADI", "poz", {11, 0, 0, 0}, {"KRKY", "POPREDI"}};
    const struct {
        const char* name;
        int32_t r, g, b, freq;
        bool alt;
    } backs[] = {{"plain", 90, 90, 100, 100, false},   {"us-pozadi", 60, 90, 170, 0, false},
                 {"us-pozadibr", 60, 90, 170, 0, true}, {"pokus2-3", 150, 110, 60, 0, false},
                 {"pokus2-3br", 150, 110, 60, 0, true}};
    for (const auto& b : backs) {
        TComp c{b.name, b.freq};
        c.pics.push_back(Pic(1, std::string(b.name) + ".fp", Background(b.r, b.g, b.b, b.alt)));
        c.points = {Point(55, 130), Point(0, 0)};
        bg.comps.push_back(std::move(c));
    }
    slots.push_back(std::move(bg));
    // 2 neck: carries the face and the clothing.
    TSlot neck{"KRKY", "krk", {1, 0, 0, 0}, {"OBLICEJE", "SATY"}};
    {
        TComp c{"neck1"};
        TPic p(50, 70);
        Ellipse(p, 25, 35, ape ? 24 : 18, 40, 1, 20, 8);
        c.pics.push_back(Pic(1, "neck1.fp", std::move(p)));
        c.points = {Point(-25, -110), Point(-55, 20)};
        neck.comps.push_back(std::move(c));
    }
    slots.push_back(std::move(neck));
    // 3 faces, each with an open-jaw variant 3; picture 2 is the face mask.
    TSlot face{"OBLICEJE", "obl", {1, 0, 0, 0}, {"TVARE", "OCI", "NOSY", "PUSY", "USI", "OBOCI", "VLASY", "VOUSY", "BRYLE"}};
    for (int32_t f = 1; f <= 2; ++f) {
        for (int32_t open = 0; open <= 1; ++open) {
            const std::string name = "face" + std::to_string(f) + (open ? "-o" : "");
            TComp c{name, open ? 0 : 100};
            c.anim = open != 0;
            // Opening adds 3 to the vertical radius and moves the centre down by 3: the top stays
            // where it was and the chin drops by 6, for a male face from 118 to 124 of 126 rows.
            const double rx = (ape ? 48 : (female ? 40 : 44)) + f * 3, ry = (ape ? 54 : 58) + open * 3;
            TPic p(100, 126);
            Ellipse(p, 50, 60 + open * 3, rx, ry, 1, 26, 12);
            TPic m(100, 126);
            Ellipse(m, 50, 60 + open * 3, rx - 2, ry - 2, 1, 30, 0);
            c.pics.push_back(Pic(1, name + ".fp", std::move(p)));
            c.pics.push_back(Pic(2, name + "m.fp", std::move(m)));
            // Nine points in the order of the slot's keywords, cheeks to glasses. Eyes and
            // eyebrows get a sideways spread; beard and mouth share a point, as do glasses and
            // eyes.
            c.points = {Point(50, 76), Point(50, 50, ape ? 16 : 19), Point(50, 62), Point(50, 96),
                        Point(50, 60), Point(50, 36, ape ? 16 : 19), Point(50, 0), Point(50, 96), Point(50, 50)};
            if (f == 2) c.props = {{2, 70}, {4, 70}};
            if (!open) c.variants = {{3, name + "-o"}};
            face.comps.push_back(std::move(c));
        }
    }
    slots.push_back(std::move(face));
    // 4 cheeks, with the open-jaw variant 3.
    TSlot cheeks{"TVARE", "lic", {1, 0, 0, 0}};
    for (int32_t open = 0; open <= 1; ++open) {
        const std::string name = open ? "cheeks1-o" : "cheeks1";
        TComp c{name, open ? 0 : 100};
        c.anim = open != 0;
        TPic p(20, 14);
        Ellipse(p, 10, 7, 9, 6, 1, 33, 4);
        c.pics.push_back(Pic(1, name + "a.fp", p, -36, -4 + open * 3));
        c.pics.push_back(Pic(2, name + "b.fp", p, 16, -4 + open * 3));
        if (!open) c.variants = {{3, "cheeks1-o"}};
        cheeks.comps.push_back(std::move(c));
    }
    slots.push_back(std::move(cheeks));
    // 5 eyes: pictures 1 and 2 spread apart; four variants.
    TSlot eyes{"OCI", "oci", {1, 2, 3, 0}};
    // Both eye pictures have the same offset; the 19 or 16 in the face's point is what holds them
    // apart.
    eyes.spread = true;
    for (int32_t e = 1; e <= 2; ++e) {
        const std::string base = "eyes" + std::to_string(e);
        for (int32_t v = 0; v <= 4; ++v) {
            const std::string name = v == 0 ? base : base + "-" + std::to_string(v);
            TComp c{name, v == 0 ? 100 : 0};
            c.anim = v != 0;
            const TPic p = Eye(v, e == 2);
            c.pics.push_back(Pic(1, name + "a.fp", p, -11, -7));
            c.pics.push_back(Pic(2, name + "b.fp", p, -11, -7));
            if (e == 2) c.props = {{3, 70}};
            if (v == 0)
                for (int32_t k = 1; k <= 4; ++k) c.variants.push_back({k, base + "-" + std::to_string(k)});
            eyes.comps.push_back(std::move(c));
        }
    }
    slots.push_back(std::move(eyes));
    // 6 noses.
    TSlot nose{"NOSY", "nos", {1, 0, 0, 0}};
    for (int32_t n = 1; n <= 2; ++n) {
        TComp c{"nose" + std::to_string(n)};
        TPic p(16, 22);
        Ellipse(p, 8, 13, 5 + n, 8, 1, 22, 14);
        c.pics.push_back(Pic(1, "nose" + std::to_string(n) + ".fp", std::move(p), -8, -6));
        if (n == 2) c.props = {{2, 80}};
        nose.comps.push_back(std::move(c));
    }
    slots.push_back(std::move(nose));
    // 7 mouths: four variants, more and more open.
    TSlot mouth{"PUSY", "pus", {4, 1, 0, 0}};
    for (int32_t m = 1; m <= 2; ++m) {
        const std::string base = "mouth" + std::to_string(m);
        for (int32_t v = 0; v <= 4; ++v) {
            const std::string name = v == 0 ? base : base + "-" + std::to_string(v);
            TComp c{name, v == 0 ? 100 : 0};
            c.anim = v != 0;
            c.pics.push_back(Pic(1, name + ".fp", Mouth(v, female || m == 2), -18, -8));
            if (v == 0)
                for (int32_t k = 1; k <= 4; ++k) c.variants.push_back({k, base + "-" + std::to_string(k)});
            mouth.comps.push_back(std::move(c));
        }
    }
    slots.push_back(std::move(mouth));
    // 8 ears.
    TSlot ears{"USI", "uch", {1, 0, 0, 0}};
    {
        TComp c{"ears1"};
        TPic p(14, 26);
        Ellipse(p, 7, 13, ape ? 7 : 5, ape ? 12 : 11, 1, 22, 10);
        // -54 and 40 mirror the 14-pixel ear about the anchor; apes' ears sit 6 further out.
        c.pics.push_back(Pic(1, "ears1a.fp", p, ape ? -60 : -54, -13));
        c.pics.push_back(Pic(2, "ears1b.fp", p, ape ? 46 : 40, -13));
        ears.comps.push_back(std::move(c));
    }
    slots.push_back(std::move(ears));
    // 9 eyebrows: spread like the eyes; two variants (raised, frowning).
    TSlot brows{"OBOCI", "obo", {5, 0, 0, 0}};
    brows.spread = true;
    for (int32_t v = 0; v <= 2; ++v) {
        const std::string name = v == 0 ? "brows1" : "brows1-" + std::to_string(v);
        TComp c{name, v == 0 ? 100 : 0};
        c.anim = v != 0;
        TPic p(24, 10);
        for (int32_t x = 1; x < 23; ++x) {
            // Variant 1 lifts the line by two rows; variant 2 tilts it by up to one row at the
            // ends, the same way on both sides, since both use one picture.
            const int32_t y = 5 + (v == 1 ? -2 : 0) + (v == 2 ? (x - 12) / 6 : 0) - std::abs(x - 12) / 8;
            for (int32_t t = 0; t < (female ? 2 : 3); ++t) p.Put(x, y + t, Code(1, 18 + t * 4));
        }
        c.pics.push_back(Pic(1, name + "a.fp", p, -12, -5));
        c.pics.push_back(Pic(2, name + "b.fp", p, -12, -5));
        if (v == 0) c.variants = {{1, "brows1-1"}, {2, "brows1-2"}};
        brows.comps.push_back(std::move(c));
    }
    slots.push_back(std::move(brows));
    // 10 hair: kind and signature make the face code; picture 2 is the shadow.
    TSlot hair{"VLASY", "vla", {5, 0, 0, 10}};
    hair.shadow = 2;
    struct THair {
        const char* name;
        int32_t kind;
        const char* sig;
        int32_t style, freq;
    };
    // style picks the drawing in Hair, while kind and sig are only written out: bob1 is kind 6 but
    // drawn as style 1.
    std::vector<THair> hairs;
    if (ape) hairs = {{"tuft1", 8, "t", 1, 100}};
    else if (female) hairs = {{"long1", 5, "l", 5, 100}, {"bob1", 6, "o", 1, 80}, {"crop1", 2, "c", 2, 30}};
    else hairs = {{"short1", 1, "s", 1, 100}, {"crop1", 2, "c", 2, 80}, {"bald1", 3, "b", 3, 30}};
    hairs.push_back({"noble1", 4, "n", 4, 0});
    for (const THair& h : hairs) {
        TComp c{h.name, h.freq, h.kind, h.sig};
        c.pics.push_back(Pic(1, std::string(h.name) + ".fp", Hair(style, h.style), -55, -12));
        if (h.style != 3) c.pics.push_back(Pic(2, std::string(h.name) + "s.fp", HairShadow(), -45, 18));
        if (h.style == 3) c.props = {{5, 90}};
        hair.comps.push_back(std::move(c));
    }
    slots.push_back(std::move(hair));
    // 11 beards: variants follow the mouth.
    TSlot beard{"VOUSY", "vou", {5, 0, 0, 0}};
    // A component without pictures stands for no beard, and is the only one for the other two
    // styles.
    beard.comps.push_back(TComp{"nobeard", 100, -1, ""});
    if (style == TStyle::Male) {
        TComp m{"mustache", 30, -1, "m"};
        TPic mp(40, 10);
        Ellipse(mp, 20, 5, 17, 4, 1, 18, 6);
        m.pics.push_back(Pic(1, "mustache.fp", std::move(mp), -20, -12, true));
        m.props = {{2, 80}, {5, 70}};
        beard.comps.push_back(std::move(m));
        for (int32_t v = 0; v <= 4; ++v) {
            const std::string name = v == 0 ? "fullbeard" : "fullbeard-" + std::to_string(v);
            TComp c{name, v == 0 ? 25 : 0, -1, "f"};
            c.anim = v != 0;
            TPic p(70, 45);
            Ellipse(p, 35, 22 + v, 34, 22, 1, 16, 8);
            // The hole grows by 1.2 a step like the mouth and has the size of full lips. Shade 0
            // is raised to 1, giving code 1, which the beard's own pixels don't use, as their
            // shades start at 12; the loop below therefore turns just the hole back to empty.
            Ellipse(p, 35, 12, 14, 4.0 + v * 1.2, 1, 0, 0); // the mouth stays free
            for (auto& px : p.px)
                if (px == Code(1, 0)) px = 0;
            c.pics.push_back(Pic(1, name + ".fp", std::move(p), -35, -10));
            if (v == 0) {
                c.props = {{2, 80}, {3, 60}, {5, 70}};
                for (int32_t k = 1; k <= 4; ++k) c.variants.push_back({k, "fullbeard-" + std::to_string(k)});
            }
            beard.comps.push_back(std::move(c));
        }
    }
    slots.push_back(std::move(beard));
    // 12 clothing: one outfit for each class outfit text and a civilian one.
    TSlot cloth{"SATY", "sat", {6, 7, 0, 10}};
    const char* outfits[] = {"sol-jacket", "sol-vest", "del-coat",  "mec-overall", "doc-coat", "sni-cape",
                             "mor-robe",   "baz-suit", "nob-cloak", "zad-shirt",   "bom-vest", "civil-shirt"};
    int32_t o = 0;
    for (const char* name : outfits) {
        TComp c{name, 100};
        c.pics.push_back(Pic(1, std::string(name) + ".fp", Outfit(o++)));
        cloth.comps.push_back(std::move(c));
    }
    slots.push_back(std::move(cloth));
    // 13 glasses.
    TSlot glasses{"BRYLE", "bry", {8, 0, 0, 0}};
    glasses.comps.push_back(TComp{"noglasses", 90});
    if (!ape) {
        TComp g{"glasses1", 10};
        TPic p(90, 22);
        // Two rings around x = 26 and 64: d from 0.8 to 1.0 leaves the lens open. The bridge from
        // 36 to 53 just fills the gap between them.
        for (int32_t side : {-1, 1}) {
            const double cx = 45 + side * 19;
            for (int32_t y = 0; y < 22; ++y)
                for (int32_t x = 0; x < 90; ++x) {
                    const double d = std::hypot((x - cx) / 10.0, (y - 11) / 8.0);
                    if (d > 0.8 && d <= 1.0) p.Put(x, y, Code(1, 30));
                }
        }
        for (int32_t x = 36; x < 54; ++x) p.Put(x, 9, Code(1, 30));
        g.pics.push_back(Pic(1, "glasses1.fp", std::move(p), -45, -11));
        g.props = {{5, 80}};
        glasses.comps.push_back(std::move(g));
    }
    slots.push_back(std::move(glasses));
    // 14 foreground: nothing, or an animal head of the apes' type.
    TSlot front{"POPREDI", "pop", {9, 2, 0, 0}};
    front.comps.push_back(TComp{"nothing", 100});
    if (ape) {
        const char* animals[] = {"vakm-", "tygr-", "phor-", "ryba-", "kun-"};
        int32_t a = 0;
        for (const char* prefix : animals) {
            for (const char* nation : {"us", "ru", "ar"}) {
                const std::string name = std::string(prefix) + nation;
                TComp c{name, 0};
                TPic p(120, 150);
                // a makes the head wider and lower from animal to animal: radii 50 and 60 for the
                // first, 58 and 48 for the last.
                Ellipse(p, 60, 78, 50 + a * 2, 60 - a * 3, 1, 24, 12);
                Ellipse(p, 40, 60, 7, 6, 2, 40, 4);
                Ellipse(p, 80, 60, 7, 6, 2, 40, 4);
                Ellipse(p, 60, 100 + a * 2, 18 + a, 10, 1, 12, 4);
                if (nation[0] == 'r') Box(p, 30, 20, 90, 26, 1, 10);
                if (nation[0] == 'a') Box(p, 55, 10, 65, 40, 1, 34);
                c.pics.push_back(Pic(1, name + ".fp", std::move(p), 20, 6));
                front.comps.push_back(std::move(c));
            }
            ++a;
        }
    }
    slots.push_back(std::move(front));
    return slots;
}

// Names slots by keyword and pictures by number; every number given to Pic in BuildSlots has a
// line here. The hair's shadow, VLASY 2, comes before the hair itself, and the foreground comes
// last.
const char* const kDrawOrder =
    "DRAWORDER\r\n"
    "  N POZADI 1\r\n  N KRKY 1\r\n  N SATY 1\r\n  N USI 1\r\n  N USI 2\r\n"
    "  N OBLICEJE 1\r\n  M OBLICEJE 2\r\n  O TVARE 1\r\n  O TVARE 2\r\n  O NOSY 1\r\n"
    "  N OCI 1\r\n  N OCI 2\r\n  N OBOCI 1\r\n  N OBOCI 2\r\n  N PUSY 1\r\n  C VOUSY 1\r\n"
    "  O VLASY 2\r\n  N VLASY 1\r\n  N BRYLE 1\r\n  N POPREDI 1\r\n"
    "END_OF_DRAWORDER\r\n";

const char* const kDependencies =
    "DEPENDENCIES\r\n"
    "  OBLICEJE OCI\r\n  OBLICEJE OBOCI\r\n  OBLICEJE TVARE\r\n"
    "END_OF_DEPENDENCIES\r\n";

// The position in the returned list is the number used in the slots' colours, from 1 for skin to
// 11 for backtint. A list inserted in the middle would shift the meaning of those after it, so new
// ones belong at the end.
std::vector<std::pair<std::string, std::vector<TColourEntry>>> Colours(TStyle style) {
    // Colours are 0x00BBGGRR. Property 1 American, 2 Arabian, 3 Russian, 5 Age.
    std::vector<TColourEntry> skin;
    if (style == TStyle::Ape) {
        skin = {{0x3A5A7A, 70, 100, {}}, {0x2A4058, 70, 80, {}}, {0x50708C, 60, 40, {}}};
    } else {
        skin = {{0x9CC0EC, 85, 100, {{1, 60}, {2, 15}, {3, 85}}},
                {0x6E96C8, 80, 100, {{1, 50}, {2, 85}, {3, 20}}},
                {0x445E8A, 70, 60, {{1, 45}, {2, 60}, {3, 5}}}};
    }
    return {
        {"skin", skin},
        {"eyewhite", {{0xE8F0F0, 20, 100, {}}}},
        {"iris",
         {{0xB87030, 60, 100, {{1, 55}, {2, 10}, {3, 90}}},
          {0x204878, 60, 100, {{1, 50}, {2, 90}, {3, 30}}},
          {0x408850, 60, 40, {}}}},
        {"lips",
         {{0x5464C0, 60, 100, {}}, {style == TStyle::Female ? 0x5030D8 : 0x6070A8, 60, 80, {}}}},
        {"hair",
         {{0x181818, 40, 100, {{2, 90}, {5, 30}}},
          {0x1C3460, 60, 100, {{1, 60}, {5, 30}}},
          {0x58B0E0, 60, 60, {{3, 80}, {2, 5}, {5, 20}}},
          {0x909090, 80, 30, {{5, 95}}}}},
        {"cloth", {{0x305840, 60, 100, {}}, {0x603828, 60, 80, {}}, {0x6890A0, 60, 60, {}}}},
        {"trim", {{0x282828, 60, 100, {}}, {0xC8C8C8, 40, 50, {}}}},
        {"metal", {{0x505050, 90, 100, {}}}},
        {"fur", {{0x305080, 70, 100, {}}, {0x686868, 70, 60, {}}, {0x2070D0, 70, 40, {}}}},
        {"side", {{0x808080, 85, 100, {}}}},
        {"backtint", {}},
    };
}

} // namespace

// The three types share one map; their keys start with the type's name, so they can't collide.
// Draw order and dependencies are the same text for all three.
std::map<std::string, std::vector<uint8_t>> DrawSampleFaces() {
    std::map<std::string, std::vector<uint8_t>> out;
    const std::pair<const char*, TStyle> types[] = {
        {"male", TStyle::Male}, {"female", TStyle::Female}, {"ape", TStyle::Ape}};
    for (const auto& [name, style] : types) {
        TTypeWriter w(name, out);
        w.Write(BuildSlots(style), kDrawOrder, kDependencies, Colours(style));
    }
    return out;
}

} // namespace korv

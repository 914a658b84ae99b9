#include "tools/pictures/sample_selection.h"

#include <algorithm>

#include "tools/sprite_encode.h"

namespace korv::tools {

namespace {

namespace enc = korv::spriteenc;

// Palette entries.
enum : int16_t { kOutline = 1, kGreen, kYellow, kRed, kGrey, kWhite, kOrange, kBlue, kDarkRed, kPaleGreen };

std::vector<uint16_t> Palette() {
    std::vector<uint16_t> p(256, 0);
    p[kOutline] = 0x0841, p[kGreen] = 0x07E0, p[kYellow] = 0xFFE0, p[kRed] = 0xF800, p[kGrey] = 0x4208;
    p[kWhite] = 0xFFFF, p[kOrange] = 0xFD20, p[kBlue] = 0x03FF, p[kDarkRed] = 0x9800, p[kPaleGreen] = 0x97F2;
    return p;
}

struct TCanvas {
    int32_t w, h;
    std::vector<int16_t> px;
    TCanvas(int32_t w_, int32_t h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_), -1) {}
    void Put(int32_t x, int32_t y, int16_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y * w + x)] = c;
    }
    void Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int16_t c) {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) Put(x, y, c);
    }
    enc::TFrame Frame(int32_t ox, int32_t oy) const {
        enc::TFrame f;
        f.width = static_cast<uint16_t>(w), f.height = static_cast<uint16_t>(h);
        f.ox = static_cast<int16_t>(ox), f.oy = static_cast<int16_t>(oy);
        f.has_extra = true; // the offsets travel in the extra block
        f.data = enc::EncodeX(px);
        return f;
    }
};

// A bar of `length` inner pixels, filled to step of steps, its colour by
// how full it is (health) or fixed (progress, fuel), centred on the anchor.
enc::TFrame Bar(int32_t length, int32_t step, int32_t steps, int16_t fixed) {
    TCanvas c(length + 2, 4);
    c.Box(0, 0, length + 1, 3, kOutline);
    c.Box(1, 1, length, 2, kGrey);
    const int32_t filled = steps > 0 ? std::clamp(step, 0, steps) * length / steps : 0;
    int16_t colour = fixed;
    if (colour == 0) colour = 2 * step > steps ? kGreen : 4 * step > steps ? kYellow : kRed;
    if (filled > 0) c.Box(1, 1, filled, 2, colour);
    return c.Frame(-(length + 2) / 2, -2);
}

// A run of bars: frames first..first + steps, step 0 (empty) to full.
void Bars(std::vector<enc::TFrame>& out, int32_t length, int32_t steps, int16_t fixed) {
    for (int32_t s = 0; s <= steps; ++s) out.push_back(Bar(length, s, steps, fixed));
}

// Four corner brackets of a w x h box hanging top rows below the anchor.
enc::TFrame Brackets(int32_t w, int32_t h, int16_t colour, int32_t top) {
    TCanvas c(w, h);
    const int32_t arm = std::max(3, std::min(w, h) / 4);
    for (int32_t k = 0; k < arm; ++k) {
        c.Put(k, 0, colour), c.Put(0, k, colour);
        c.Put(w - 1 - k, 0, colour), c.Put(w - 1, k, colour);
        c.Put(k, h - 1, colour), c.Put(0, h - 1 - k, colour);
        c.Put(w - 1 - k, h - 1, colour), c.Put(w - 1, h - 1 - k, colour);
    }
    return c.Frame(-w / 2, top);
}

// The selection frames, numbered as the overlays pick them: 1 and 2 a
// person (focused, not), 3 to 18 vehicles and small buildings (no fuel
// tank, cargo weapon, driver; focused, not), 19 to 22 large buildings; the
// enemy's frame of each 22 further on.
std::vector<enc::TFrame> SelectionFrames() {
    std::vector<enc::TFrame> out;
    for (int32_t enemy = 0; enemy < 2; ++enemy)
        for (int32_t f = 1; f <= 22; ++f) {
            const bool focused = f <= 2 ? f == 1 : (f % 2 == 1);
            const int16_t colour = enemy != 0 ? (focused ? kRed : kDarkRed) : focused ? kWhite : kGreen;
            if (f <= 2) out.push_back(Brackets(20, 36, colour, 0));
            else if (f <= 18) out.push_back(Brackets(44, 44, colour, 0));
            else out.push_back(Brackets(72, 64, colour, 0));
        }
    return out;
}

std::vector<enc::TFrame> CargoMarks() {
    std::vector<enc::TFrame> out;
    for (const int16_t colour : {kBlue, kOrange, kPaleGreen, kWhite}) {
        TCanvas c(2, 3);
        c.Box(0, 0, 1, 2, colour);
        out.push_back(c.Frame(0, 0));
    }
    return out;
}

enc::TFrame PartnerMark() {
    TCanvas c(5, 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x)
            if (std::abs(x - 2) + std::abs(y - 2) <= 2) c.Put(x, y, std::abs(x - 2) + std::abs(y - 2) == 2 ? kOutline : kYellow);
    return c.Frame(-2, -2);
}

} // namespace

std::map<std::string, std::vector<uint8_t>> SampleSelectionFiles() {
    std::vector<enc::TFrame> people, vehicles, buildings;
    // People: health 1..21, wounded 22..43.
    Bars(people, 16, 20, 0);
    Bars(people, 16, 20, kRed);
    // Vehicles: health 1..41, progress or fuel of engine kind 1 42..82, fuel 83..123.
    Bars(vehicles, 20, 40, 0);
    Bars(vehicles, 20, 40, kBlue);
    Bars(vehicles, 20, 40, kOrange);
    // Buildings: health 1..81, progress 82..162.
    Bars(buildings, 40, 80, 0);
    Bars(buildings, 40, 80, kBlue);
    const std::vector<uint8_t> palette = enc::WriteP16(Palette());
    std::map<std::string, std::vector<uint8_t>> out;
    const auto put = [&](const std::string& name, const std::vector<enc::TFrame>& frames) {
        out["misc\\selekce\\" + name + ".gmx"] = enc::WritePicSet('X', frames);
        out["misc\\selekce\\" + name + ".p16"] = palette;
    };
    put("ramecky", SelectionFrames());
    put("hp_lidi", people);
    put("hp_auta", vehicles);
    put("hp_budovy", buildings);
    put("naklad", CargoMarks());
    put("partner", {PartnerMark()});
    return out;
}

} // namespace korv::tools

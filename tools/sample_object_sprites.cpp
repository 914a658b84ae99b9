#include "tools/sample_object_sprites.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "core/datafile.h"
#include "graphics/sprite_tables.h"
#include "tools/sprite_encode.h"
#include "world/definition_loader.h"

namespace korv::tools {

namespace {

namespace enc = korv::spriteenc;

constexpr uint16_t kW = 12, kH = 16;

// Frame i: a box in the side-colour segment (entries 1..24) with i % 8 + 1
// marks of entry 200 along its top, so every frame looks different.
enc::TFrame ShapeFrame(int32_t i, bool shadow) {
    enc::TFrame f;
    f.width = kW, f.height = kH;
    f.ox = -kW / 2, f.oy = -kH;
    f.has_extra = true;
    std::vector<uint8_t> idx(kW * kH), depth(kW * kH, 1);
    std::vector<bool> dark(kW * kH, true);
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) idx[y * kW + x] = static_cast<uint8_t>(1 + (y * 23) / kH);
    for (int32_t m = 0; m <= i % 8; ++m) idx[kW + 1 + m] = 200;
    f.data = shadow ? enc::EncodeS(dark) : enc::EncodeZ(idx, depth, kW, kH);
    return f;
}

void Write(const std::string& path, const enc::Bytes& b) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                static_cast<std::streamsize>(b.size()));
}

class TWriter {
public:
    explicit TWriter(std::string out) : out_(std::move(out)) {}
    // name.gmz, name.p16 and, with a shadow, name.gms, of frames frames.
    void Sprite(const std::string& name, int32_t frames, bool shadow) {
        if (name.empty() || !done_.insert(name).second) return;
        std::string path = out_ + "/" + name;
        for (char& c : path)
            if (c == '\\') c = '/';
        std::vector<enc::TFrame> sets, shadows;
        for (int32_t i = 0; i < frames; ++i) sets.push_back(ShapeFrame(i, false)), shadows.push_back(ShapeFrame(i, true));
        Write(path + ".gmz", enc::WritePicSet('Z', sets));
        std::vector<uint16_t> pal(256, 0x8410);
        for (int32_t k = 1; k <= 24; ++k) pal[k] = static_cast<uint16_t>((k * 10 / 24) << 11 | (k * 2) << 5);
        pal[200] = 0xFFFF;
        Write(path + ".p16", enc::WriteP16(pal));
        count_ += 2;
        if (shadow) Write(path + ".gms", enc::WritePicSet('S', shadows)), ++count_;
    }
    int Count() const { return count_; }

private:
    std::string out_;
    std::set<std::string> done_;
    int count_ = 0;
};

} // namespace

int WriteSampleObjectSprites(const std::string& rulesRoot, const std::string& outDir) {
    TFolderDataSource rules(rulesRoot);
    SetDataSources({&rules}, {&rules});
    LoadGameDefinitions();
    TWriter w(outDir);
    for (int32_t n = 0; n <= 3; ++n)
        for (int32_t c = 1; c <= MaxClasses; ++c)
            for (int32_t s = 1; s <= 2; ++s) {
                const std::string name = HumanSpriteName(n, c, s);
                if (name.empty()) continue;
                const int32_t frames = 6 * tdefhuman.classes[c].anim_count;
                w.Sprite("people\\" + name, frames, true);
                w.Sprite("people\\" + name + "-fal", 6, true);
            }
    for (int32_t h = 0; h <= MaxHeads; ++h) w.Sprite("people\\m-" + std::to_string(h) + "head", 6, false);
    for (int32_t h = 0; h <= MaxHeads; ++h) w.Sprite("people\\w-" + std::to_string(h) + "head", 6, false);
    const tdefvehiclestable& v = tdefvehicles;
    for (int32_t c = 1; c <= MaxChassis; ++c) {
        const std::string& ch = v.chassis[c].symbol;
        if (ch.empty()) continue;
        w.Sprite("vehicles\\p-" + ch, 6, true);
        for (int32_t i = 0; i < v.chassis[c].wheel_count && i < MaxChassisWheels; ++i) {
            const int32_t wh = v.chassis[c].wheels[i];
            if (wh >= 1 && wh <= MaxWheels && !v.wheels[wh].symbol.empty())
                w.Sprite("vehicles\\" + v.wheels[wh].symbol, 6, false);
        }
        for (int32_t e = 1; e <= MaxEngines; ++e)
            if (!v.engines[e].symbol.empty() && v.engines[e].chassis_ok[c])
                w.Sprite("vehicles\\e-" + ch + "-" + v.engines[e].symbol, 6, false);
        for (int32_t k = 1; k <= MaxControls; ++k)
            if (!v.controls[k].symbol.empty())
                w.Sprite("vehicles\\c-" + ch + "-" + v.controls[k].symbol, 6, false);
        for (int32_t k = 1; k <= MaxWeapons; ++k)
            if (!v.weapons[k].symbol.empty() && v.weapons[k].modify_chassis)
                w.Sprite("vehicles\\" + v.weapons[k].symbol + "-" + ch, 6, false);
    }
    for (int32_t k = 1; k <= MaxWeapons; ++k)
        if (!v.weapons[k].symbol.empty() && !v.weapons[k].modify_chassis)
            w.Sprite("vehicles\\" + v.weapons[k].symbol, 6, false);
    for (int32_t k = 1; k <= MaxBuildings; ++k)
        for (int32_t n = 0; n <= 3; ++n) {
            w.Sprite(BuildingSpriteName(k, n), 6, true);
            for (int32_t a = 1; a <= 3; ++a) w.Sprite(BuildingAnimSpriteName(k, n, a), 6, false);
        }
    SetDataSources({}, {});
    return w.Count();
}

} // namespace korv::tools

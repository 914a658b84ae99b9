#include "tools/sample_object_sprites.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "core/datafile.h"
#include "graphics/fixed_sprites.h"
#include "graphics/sprite_tables.h"
#include "tools/sample_cursors.h"
#include "tools/sample_effects.h"
#include "tools/sample_grass.h"
#include "tools/sample_selection.h"
#include "tools/sample_silhouettes.h"
#include "tools/sprite_encode.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_terrain.h"
#include "world/rules/definition_loader.h"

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

// Grey, a ramp in the side-colour segment and white marks.
enc::Bytes SamplePalette() {
    std::vector<uint16_t> pal(256, 0x8410);
    for (int32_t k = 1; k <= 24; ++k) pal[k] = static_cast<uint16_t>((k * 10 / 24) << 11 | (k * 2) << 5);
    pal[200] = 0xFFFF;
    pal[201] = 0x2104; // outline
    pal[202] = 0xF5F0; // skin
    pal[203] = 0x8A22; // roof
    pal[204] = 0x4A49; // rubble
    pal[205] = 0x1222; // dark leaves
    pal[206] = 0x3C66; // light leaves
    pal[207] = 0x6225; // bark
    pal[208] = 0x94B1; // light stone
    pal[209] = 0x5ACA; // dark stone
    return enc::WriteP16(pal);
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
    using TShape = std::function<enc::TFrame(int32_t, bool)>;
    void Sprite(const std::string& name, int32_t frames, bool shadow, const TShape& shape = {}) {
        if (name.empty() || !done_.insert(name).second) return;
        std::string path = out_ + "/" + name;
        for (char& c : path)
            if (c == '\\') c = '/';
        std::vector<enc::TFrame> sets, shadows;
        for (int32_t i = 0; i < frames; ++i) {
            sets.push_back(shape ? shape(i, false) : ShapeFrame(i, false));
            shadows.push_back(shape ? shape(i, true) : ShapeFrame(i, true));
        }
        Write(path + ".gmz", enc::WritePicSet('Z', sets));
        Write(path + ".p16", SamplePalette());
        count_ += 2;
        if (shadow) Write(path + ".gms", enc::WritePicSet('S', shadows)), ++count_;
    }
    int Count() const { return count_; }

private:
    std::string out_;
    std::set<std::string> done_;
    int count_ = 0;
};

// Frame i of a kind drawn by its own coding: a box with i % 8 + 1 marks.
enc::TFrame KindFrame(char kind, int32_t i) {
    if (kind == 'Z') return ShapeFrame(i, false);
    if (kind == 'S') return ShapeFrame(i, true);
    enc::TFrame f;
    f.width = kW, f.height = kH;
    f.ox = -kW / 2, f.oy = -kH;
    f.has_extra = true;
    const size_t n = static_cast<size_t>(kW) * kH;
    const auto mark = [&](size_t p) { return p >= kW + 1 && p <= static_cast<size_t>(kW + 1 + i % 8); };
    if (kind == 'A') {
        std::vector<enc::TAPixel> px(n);
        for (size_t p = 0; p < n; ++p) px[p] = {false, 8, static_cast<uint16_t>(mark(p) ? 0xFFFF : 0x7BEF)};
        f.data = enc::EncodeA(px);
    } else if (kind == 'E') { // one byte per pixel (the water ripples: 0 leaves the water alone)
        std::vector<uint8_t> px(n, 3);
        for (size_t p = 0; p < n; ++p) px[p] = mark(p) ? 200 : 3;
        f.data = enc::EncodeE(px);
    } else if (kind == 'T') {
        std::vector<int32_t> px(n);
        for (size_t p = 0; p < n; ++p) px[p] = static_cast<int32_t>((p + 1) % n);
        f.data = enc::EncodeT(px, kW, kH);
    } else {
        std::vector<int16_t> px(n);
        for (size_t p = 0; p < n; ++p) px[p] = static_cast<int16_t>(mark(p) ? 200 : 1 + (p / kW) * 23 / kH);
        f.data = enc::EncodeX(px);
    }
    return f;
}

// A data source that answers with the files made so far and remembers every
// other name asked for, so that the loaders themselves say what they need.
class TAskingSource : public TDataSource {
public:
    bool Has(const std::string& name) override { return Lookup(name) != nullptr; }
    std::optional<TDataBlock> Load(const std::string& name, int32_t& size) override {
        const TDataBlock* b = Lookup(name);
        if (b == nullptr) return std::nullopt;
        size = static_cast<int32_t>(b->size());
        return *b;
    }
    std::string ExpandOverlayPath(const std::string& name) override { return name; }
    std::set<std::string> asked;
    std::map<std::string, TDataBlock> files;

private:
    const TDataBlock* Lookup(const std::string& name) {
        auto it = files.find(name);
        if (it != files.end()) return &it->second;
        asked.insert(name);
        return nullptr;
    }
};

// The blood pools under remains: kind k's thirteen frames, a dark red
// puddle on the ground that spreads from a spot to its full size (the
// view draws frame 1 up to frame 13 while the pool grows, and back while it
// dries), each kind of another shape.
std::map<std::string, std::vector<uint8_t>> SampleBloodFiles() {
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<uint16_t> pal(256, 0);
    pal[1] = 0x5800, pal[2] = 0x7800, pal[3] = 0x9000; // dark, mid and light red
    const enc::Bytes palette = enc::WriteP16(pal);
    constexpr int32_t kFrames = 13, kPoolW = 26, kPoolH = 12;
    for (int32_t k = 1; k <= kBloodKinds; ++k) {
        std::vector<enc::TFrame> frames;
        for (int32_t i = 0; i < kFrames; ++i) {
            enc::TFrame f;
            f.width = kPoolW, f.height = kPoolH;
            f.ox = -kPoolW / 2, f.oy = -kPoolH / 2;
            std::vector<uint8_t> idx(kPoolW * kPoolH, 0), depth(kPoolW * kPoolH, 1);
            const double grow = (i + 1.0) / kFrames;
            const double rx = (kPoolW / 2.0 - 1) * grow, ry = (kPoolH / 2.0 - 1) * grow;
            for (int32_t y = 0; y < kPoolH; ++y)
                for (int32_t x = 0; x < kPoolW; ++x) {
                    const double dx = (x + 0.5 - kPoolW / 2.0) / rx, dy = (y + 0.5 - kPoolH / 2.0) / ry;
                    // The kinds differ by a lobe on one side of the puddle.
                    const double lobe = 0.25 * std::cos(std::atan2(dy, dx) * (k + 1));
                    const double d = dx * dx + dy * dy;
                    if (d <= 1 + lobe) idx[y * kPoolW + x] = static_cast<uint8_t>(d < 0.3 ? 1 : d < 0.7 ? 2 : 3);
                }
            f.data = enc::EncodeZ(idx, depth, kPoolW, kPoolH);
            frames.push_back(std::move(f));
        }
        const std::string name = "misc\\krev" + std::to_string(k);
        files[name + ".gmz"] = enc::WritePicSet('Z', frames);
        files[name + ".p16"] = palette;
    }
    return files;
}

int WriteFixedSprites(const std::string& outDir) {
    TAskingSource source;
    int count = 0;
    // The grass tufts, the effects, the cursors and the selection marks and
    // bars are drawn for what they are; every other set of the group is a
    // numbered box.
    std::map<std::string, std::vector<uint8_t>> drawn = SampleGrassFiles();
    drawn.merge(SampleEffectFiles());
    drawn.merge(SampleCursorFiles());
    drawn.merge(SampleSelectionFiles());
    drawn.merge(SampleBloodFiles());
    for (auto& [name, bytes] : drawn) {
        std::string path = outDir + "/" + name;
        for (char& c : path)
            if (c == '\\') c = '/';
        Write(path, bytes);
        source.files[name] = std::move(bytes);
        ++count;
    }
    SetDataSources({&source}, {});
    // Numbered sequences stop at their first missing file: ask again until
    // nothing new is asked for.
    for (int pass = 0; pass < 16; ++pass) {
        source.asked.clear();
        LoadGameSprites();
        FreeFixedSprites();
        bool made = false;
        for (const std::string& name : source.asked) {
            const size_t dot = name.rfind('.');
            const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
            if (ext == ".fst" || source.files.count(name) != 0) continue;
            TDataBlock bytes;
            if (ext == ".p16") {
                bytes = SamplePalette();
            } else {
                const char kind = ext == ".gmz" ? 'Z' : ext == ".gms" ? 'S' : ext == ".gmx" ? 'X'
                                : ext == ".gmq" ? 'E' : ext == ".gmt" ? 'T' : 'A';
                // Crates take five frames (by amount) in each of six directions.
                const int32_t count = name.rfind("misc\\box", 0) == 0 ? 30 : 8;
                std::vector<enc::TFrame> frames;
                for (int32_t i = 0; i < count; ++i) frames.push_back(KindFrame(kind, i));
                bytes = enc::WritePicSet(kind, frames);
            }
            std::string path = outDir + "/" + name;
            for (char& c : path)
                if (c == '\\') c = '/';
            Write(path, bytes);
            source.files[name] = std::move(bytes);
            made = true;
            ++count;
        }
        if (!made) break;
    }
    SetDataSources({}, {});
    return count;
}

} // namespace

int WriteSampleObjectSprites(const std::string& rulesRoot, const std::string& outDir) {
    TFolderDataSource rules(rulesRoot);
    SetDataSources({&rules}, {&rules});
    LoadGameDefinitions();
    TWriter w(outDir);
    const auto part = [](int32_t size) { return [size](int32_t i, bool) { return PartFrame(i, size); }; };
    for (int32_t n = 0; n <= 3; ++n)
        for (int32_t c = 1; c <= MaxClasses; ++c)
            for (int32_t s = 1; s <= 2; ++s) {
                const std::string name = HumanSpriteName(n, c, s);
                if (name.empty()) continue;
                const int32_t per = tdefhuman.classes[c].anim_count;
                w.Sprite("people\\" + name, 6 * per, true, [per, c](int32_t i, bool sh) { return PersonFrame(i, per, c, sh); });
                w.Sprite("people\\" + name + "-fal", 72, true, [](int32_t i, bool sh) { return FallFrame(i, sh); });
            }
    for (int32_t h = 0; h <= MaxHeads; ++h) {
        w.Sprite("people\\m-" + std::to_string(h) + "head", 72, false, [](int32_t i, bool) { return HeadFrame(i, 1); });
        w.Sprite("people\\w-" + std::to_string(h) + "head", 72, false, [](int32_t i, bool) { return HeadFrame(i, 2); });
    }
    const tdefvehiclestable& v = tdefvehicles;
    for (int32_t c = 1; c <= MaxChassis; ++c) {
        const std::string& ch = v.chassis[c].symbol;
        if (ch.empty()) continue;
        if (v.chassis[c].vehicle_type == 2)
            w.Sprite("vehicles\\p-" + ch, 36, true, [c](int32_t i, bool sh) { return PlatformFrameShape(i, c, sh); });
        else
            w.Sprite("vehicles\\p-" + ch, 72, true, [c](int32_t i, bool sh) { return ChassisFrameShape(i, c, sh); });
        for (int32_t i = 0; i < v.chassis[c].wheel_count && i < MaxChassisWheels; ++i) {
            const int32_t wh = v.chassis[c].wheels[i];
            if (wh < 1 || wh > MaxWheels || v.wheels[wh].symbol.empty()) continue;
            if (v.wheels[wh].wheel_kind == 3)
                w.Sprite("vehicles\\" + v.wheels[wh].symbol, 576, false, [](int32_t i, bool) { return LegFrame(i); });
            else
                w.Sprite("vehicles\\" + v.wheels[wh].symbol, 216, false, part(5));
        }
        for (int32_t e = 1; e <= MaxEngines; ++e)
            if (!v.engines[e].symbol.empty() && v.engines[e].chassis_ok[c])
                w.Sprite("vehicles\\e-" + ch + "-" + v.engines[e].symbol, 216, false, part(7));
        for (int32_t k = 1; k <= MaxControls; ++k)
            if (!v.controls[k].symbol.empty())
                w.Sprite("vehicles\\c-" + ch + "-" + v.controls[k].symbol, 216, false, part(7));
        for (int32_t k = 1; k <= MaxWeapons; ++k)
            if (!v.weapons[k].symbol.empty() && v.weapons[k].modify_chassis)
                w.Sprite("vehicles\\" + v.weapons[k].symbol + "-" + ch, 72, false,
                         [k](int32_t i, bool) { return WeaponFrameShape(i % 36, k); });
    }
    // Weapons: 36 angles, the tilted blocks and the firing blocks from 217.
    for (int32_t k = 1; k <= MaxWeapons; ++k)
        if (!v.weapons[k].symbol.empty() && !v.weapons[k].modify_chassis)
            w.Sprite("vehicles\\" + v.weapons[k].symbol, 252, false, [k](int32_t i, bool) { return WeaponFrameShape(i, k); });
    for (int32_t k = 1; k <= MaxBuildings; ++k) {
        const tdefbuilding& d = tdefbuildings.buildings[k];
        const int32_t states = d.anim_part_count;
        const auto shape = [&d, k, states](int32_t i, bool sh) {
            const tbuildanimpart* s = i < states ? d.anim_parts[i].get() : nullptr;
            const bool stage = s != nullptr && s->is_b;
            return BuildingFrame(stage ? s->state : 0, d.anim_b_parts, stage, s != nullptr && !stage ? s->state : 1, k, sh);
        };
        for (int32_t n = 0; n <= 3; ++n) {
            w.Sprite(BuildingSpriteName(k, n), states + 1 > 6 ? states + 1 : 6, true, shape);
            for (int32_t a = 1; a <= 3; ++a)
                w.Sprite(BuildingAnimSpriteName(k, n, a), 36, false,
                         [a](int32_t i, bool) { return BuildingItemFrame(i, a); });
        }
    }
    // Trees and boulders: a frame per variant and animation step, each as
    // tall as its rule offset lifts it, so that it stands on its hex.
    for (int32_t k = 1; k <= MaxEnviroments; ++k) {
        const tdefenviroment& d = tdefenviroments.sets[k];
        if (!d.defined || d.name.empty() || (d.type != 2 && d.type != 3)) continue;
        const int32_t per = d.anim_count > 0 ? d.anim_count : 1, count = std::clamp(d.count, 1, MaxEnvElements);
        // A tree covering more than one hex has a round crown; a stone lifted
        // high is a pillar.
        const auto shape = [&d, per, k](int32_t i, bool sh) {
            const int32_t v = std::min(i / per + 1, MaxEnvElements);
            const bool broad = d.type == 2 ? d.shapes[v].count > 1 : d.xy_off[v].y < -20;
            return EnvironmentFrame(d.type, 4 - d.xy_off[v].y, i % per, broad, v + k, sh);
        };
        w.Sprite("enviroment\\" + EnvironmentSetName + "-" + d.name, count * per, d.type == 2, shape);
    }
    SetDataSources({}, {});
    return w.Count() + WriteFixedSprites(outDir);
}

} // namespace korv::tools

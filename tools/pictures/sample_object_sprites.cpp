#include "tools/pictures/sample_object_sprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "core/datafile.h"
#include "graphics/fixed_sprites.h"
#include "graphics/sprite_tables.h"
#include "tools/pictures/environment_frames.h"
#include "tools/pictures/figure_animals.h"
#include "tools/pictures/figure_buildings.h"
#include "tools/pictures/figure_people.h"
#include "tools/pictures/figure_vehicles.h"
#include "tools/pictures/misc_objects.h"
#include "tools/pictures/object_palette.h"
#include "tools/pictures/parallel_jobs.h"
#include "tools/pictures/sample_selection.h"
#include "tools/sample_cursors.h"
#include "tools/sample_effects.h"
#include "tools/sample_grass.h"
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
    // A set drawn whole: its frames, shadows (none for an empty list) and palette.
    void Set(const std::string& name, const std::vector<enc::TFrame>& frames, const std::vector<enc::TFrame>& shadows,
             const enc::Bytes& palette) {
        if (name.empty() || !done_.insert(name).second) return;
        std::string path = out_ + "/" + name;
        for (char& c : path)
            if (c == '\\') c = '/';
        Write(path + ".gmz", enc::WritePicSet('Z', frames));
        Write(path + ".p16", palette);
        count_ += 2;
        if (!shadows.empty()) Write(path + ".gms", enc::WritePicSet('S', shadows)), ++count_;
    }
    bool Has(const std::string& name) const { return done_.count(name) != 0; }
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
    // The grass tufts, the effects, the cursors, the selection marks and
    // bars, the crates, artefacts and flags are drawn for what they are;
    // every other set of the group is a numbered box.
    std::map<std::string, std::vector<uint8_t>> drawn = SampleGrassFiles();
    drawn.merge(SampleEffectFiles());
    drawn.merge(SampleCursorFiles());
    drawn.merge(SampleSelectionFiles());
    drawn.merge(pictures::SampleMiscObjectFiles());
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

// A set drawn whole, and the jobs that draw them: each job gives one or
// more sets; the jobs run on several threads and their sets are written
// in the order the jobs were made, so that every run writes the same files.
struct TSetOut {
    std::string name;
    std::vector<enc::TFrame> frames, shadows;
    enc::Bytes palette;
};
using TJob = std::function<std::vector<TSetOut>()>;

void RunJobs(const std::vector<TJob>& jobs, TWriter& w) {
    std::vector<std::vector<TSetOut>> done(jobs.size());
    pictures::ForEachInParallel(jobs.size(), [&](size_t i) { done[i] = jobs[i](); });
    for (const auto& sets : done)
        for (const TSetOut& o : sets) w.Set(o.name, o.frames, o.shadows, o.palette);
}

int WriteSampleObjectSprites(const std::string& rulesRoot, const std::string& outDir) {
    TFolderDataSource rules(rulesRoot);
    SetDataSources({&rules}, {&rules});
    LoadGameDefinitions();
    TWriter w(outDir);
    std::vector<TJob> jobs;
    std::set<std::string> named;
    const auto once = [&](const std::string& name) { return named.insert(name).second; };
    // People: the figure of every class, nation and sex the rules name (the
    // nations share a figure where the class dresses alike, and differ by
    // their palette's cloth); the heads of every hair kind.
    std::map<std::tuple<int32_t, int32_t, int32_t>, std::vector<std::pair<std::string, int32_t>>> figures;
    std::map<std::tuple<int32_t, int32_t, int32_t>, pictures::TPersonKind> figure_kinds;
    for (int32_t n = 0; n <= 3; ++n)
        for (int32_t c = 1; c <= MaxClasses; ++c)
            for (int32_t s = 1; s <= 2; ++s) {
                const std::string name = HumanSpriteName(n, c, s);
                if (name.empty() || !once("people\\" + name)) continue;
                const tdefclass& cls = tdefhuman.classes[c];
                pictures::TPersonKind kind;
                kind.class_ = c, kind.nation = n, kind.sex = s, kind.class_type = cls.class_type;
                kind.attack_anim = cls.attacks > 0 ? cls.attack[1].anim[1] : 0;
                const int32_t frames = cls.anim_count;
                if (cls.class_type == 6) {
                    jobs.push_back([c, n, frames, name] {
                        TSetOut body{"people\\" + name, {}, {}, pictures::ObjectPalette({n})}, fall = body;
                        fall.name += "-fal";
                        pictures::AnimalFrames(c, frames, body.frames, body.shadows);
                        pictures::AnimalFallFrames(c, fall.frames, fall.shadows);
                        return std::vector<TSetOut>{body, fall};
                    });
                    continue;
                }
                // The trooper's and the mortarman's hats differ by nation;
                // the other classes dress alike.
                const auto key = std::tuple{c, s, c == 1 || c == 6 ? n : -1};
                figures[key].push_back({name, n});
                figure_kinds.emplace(key, kind);
            }
    for (const auto& [key, names] : figures) {
        const pictures::TPersonKind kind = figure_kinds.at(key);
        const int32_t frames = tdefhuman.classes[kind.class_].anim_count;
        jobs.push_back([kind, frames, names = names] {
            std::vector<enc::TFrame> body, shadows, fall, fall_shadows;
            pictures::PersonFrames(kind, frames, body, shadows);
            pictures::FallFrames(kind, fall, fall_shadows);
            std::vector<TSetOut> out;
            for (const auto& [name, nation] : names) {
                out.push_back({"people\\" + name, body, shadows, pictures::ObjectPalette({nation})});
                out.push_back({"people\\" + name + "-fal", fall, fall_shadows, pictures::ObjectPalette({nation})});
            }
            return out;
        });
    }
    for (int32_t h = 0; h <= MaxHeads; ++h)
        for (int32_t s = 1; s <= 2; ++s)
            jobs.push_back([h, s] {
                TSetOut o{std::string(s == 1 ? "people\\m-" : "people\\w-") + std::to_string(h) + "head", {}, {},
                          pictures::ObjectPalette({1, true})};
                pictures::HeadFrames(s, h, o.frames);
                return std::vector<TSetOut>{o};
            });
    // Vehicles: every chassis with its running gear, engines and controls,
    // every weapon, and the cargo bays fitted to each chassis.
    const tdefvehiclestable& v = tdefvehicles;
    for (int32_t c = 1; c <= MaxChassis; ++c) {
        const tdefchassis& cd = v.chassis[c];
        const std::string ch = cd.symbol;
        if (ch.empty()) continue;
        const enc::Bytes palette = pictures::ObjectPalette({cd.nation});
        std::vector<pictures::TWheelUnit> units;
        for (int32_t i = 0; i < cd.wheel_count && i < MaxChassisWheels; ++i) {
            const int32_t wh = cd.wheels[i];
            if (wh >= 1 && wh <= MaxWheels) units.push_back({v.wheels[wh].symbol, v.wheels[wh].wheel_kind});
            else units.push_back({"", 0});
        }
        std::vector<std::string> controls;
        for (int32_t k = 1; k <= MaxControls; ++k)
            if (!v.controls[k].symbol.empty()) controls.push_back(v.controls[k].symbol);
        if (cd.vehicle_type == 3) {
            // A mount, its rider and, for each control it takes, its saddle.
            jobs.push_back([ch, palette, controls] {
                TSetOut body{"vehicles\\p-" + ch, {}, {}, palette}, saddle{"", {}, {}, palette};
                pictures::MountFrames(body.frames, body.shadows);
                pictures::SaddleFrames(saddle.frames);
                std::vector<TSetOut> out{body};
                for (const std::string& k : controls) saddle.name = "vehicles\\c-" + ch + "-" + k, out.push_back(saddle);
                return out;
            });
            continue;
        }
        const bool platform = cd.vehicle_type == 2;
        const int32_t movement = cd.movement_type;
        jobs.push_back([ch, palette, platform, movement, units] {
            TSetOut body{"vehicles\\p-" + ch, {}, {}, palette};
            if (platform) pictures::PlatformFrames(ch, body.frames, body.shadows);
            else pictures::ChassisFrames(ch, movement, units, body.frames, body.shadows);
            return std::vector<TSetOut>{body};
        });
        for (const pictures::TWheelUnit& u : units)
            if (!u.symbol.empty() && once("vehicles\\" + u.symbol))
                jobs.push_back([u] {
                    TSetOut o{"vehicles\\" + u.symbol, {}, {}, pictures::ObjectPalette({1})};
                    pictures::WheelFrames(u.symbol, u.kind, o.frames);
                    return std::vector<TSetOut>{o};
                });
        std::vector<std::string> engines, bays;
        for (int32_t e = 1; e <= MaxEngines; ++e)
            if (!v.engines[e].symbol.empty() && v.engines[e].chassis_ok[c]) engines.push_back(v.engines[e].symbol);
        for (int32_t k = 1; k <= MaxWeapons; ++k)
            if (!v.weapons[k].symbol.empty() && v.weapons[k].modify_chassis) bays.push_back(v.weapons[k].symbol);
        jobs.push_back([ch, palette, engines, controls, bays] {
            std::vector<TSetOut> out;
            for (const std::string& e : engines) {
                out.push_back({"vehicles\\e-" + ch + "-" + e, {}, {}, palette});
                pictures::EngineFrames(ch, e, out.back().frames);
            }
            for (const std::string& k : controls) {
                out.push_back({"vehicles\\c-" + ch + "-" + k, {}, {}, palette});
                pictures::ControlFrames(ch, k, out.back().frames);
            }
            for (const std::string& b : bays) {
                out.push_back({"vehicles\\" + b + "-" + ch, {}, {}, palette});
                pictures::ChassisWeaponFrames(b, ch, out.back().frames);
            }
            return out;
        });
    }
    for (int32_t k = 1; k <= MaxWeapons; ++k) {
        const tdefweapon& we = v.weapons[k];
        if (we.symbol.empty() || we.modify_chassis) continue;
        jobs.push_back([symbol = we.symbol, rotate = we.rotate_type, discharge = we.discharge, nation = we.nation] {
            TSetOut o{"vehicles\\" + symbol, {}, {}, pictures::ObjectPalette({nation})};
            pictures::WeaponFrames(symbol, rotate, discharge, o.frames);
            return std::vector<TSetOut>{o};
        });
    }
    // Buildings: every kind's picture states, and its animation items (the
    // same pictures in every nation's folder).
    std::vector<enc::TFrame> items[4];
    for (int32_t a = 1; a <= 3; ++a) pictures::BuildingItemFrames(a, items[a]);
    for (int32_t k = 1; k <= MaxBuildings; ++k) {
        const tdefbuilding& d = tdefbuildings.buildings[k];
        if (d.ident.empty()) continue;
        pictures::TBuildingKind kind;
        kind.ident = d.ident, kind.class_ = d.building_class, kind.nation = d.nation, kind.stages = d.anim_b_parts;
        for (int32_t h = 0; h < d.shape.count; ++h) kind.shape.push_back({d.shape[h].x, d.shape[h].y});
        for (int32_t h = 0; h < d.entrances.count; ++h) kind.entrances.push_back({d.entrances[h].x, d.entrances[h].y});
        for (int32_t p = 0; p < d.anim_part_count; ++p) {
            const tbuildanimpart* part = d.anim_parts[p].get();
            pictures::TBuildingKind::TState st;
            if (part != nullptr) st = {part->is_b, part->state, part->is_m, part->is_w, part->is_o};
            kind.states.push_back(st);
        }
        std::vector<std::string> names, item_names[4];
        for (int32_t n = 0; n <= 3; ++n) {
            names.push_back(BuildingSpriteName(k, n));
            for (int32_t a = 1; a <= 3; ++a) item_names[a].push_back(BuildingAnimSpriteName(k, n, a));
        }
        jobs.push_back([kind, names, item_names, &items] {
            std::vector<enc::TFrame> body, shadows;
            pictures::BuildingFrames(kind, body, shadows);
            const enc::Bytes palette = pictures::ObjectPalette({kind.nation});
            std::vector<TSetOut> out;
            for (size_t n = 0; n < names.size(); ++n) {
                out.push_back({names[n], body, shadows, palette});
                for (int32_t a = 1; a <= 3; ++a) out.push_back({item_names[a][n], items[a], {}, palette});
            }
            return out;
        });
    }
    RunJobs(jobs, w);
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

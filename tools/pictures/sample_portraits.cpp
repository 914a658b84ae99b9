#include "tools/pictures/sample_portraits.h"

#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "gameui/icons/icon_table.h"
#include "tools/pictures/figure_buildings.h"
#include "tools/pictures/figure_vehicles.h"
#include "tools/pictures/object_palette.h"
#include "tools/pictures/parallel_jobs.h"
#include "tools/pictures/scene_portrait.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_vehicles.h"

namespace korv::tools::pictures {

namespace {

// A vehicle stands turned to the viewer's lower left, its weapon's side
// and its front in sight.
constexpr int32_t kVehicleAngle = 22;

// The interface sides, their own side's colour and their backdrop.
struct TInterfaceSide {
    const char* folder;
    uint32_t side, backdrop;
};
constexpr TInterfaceSide kSides[] = {
    {"Amer", 0x2060C0, 0x707C88}, {"Rus", 0x20A020, 0x76786E}, {"Arab", 0xC02020, 0x8C806A}};

std::string IconGroupName(int32_t building_class) {
    const int32_t group = GetIconGroupForClass(false, false, true, building_class, 0);
    const int32_t i = group == 0 || group == 37 ? -1 : FindIconGroup(group);
    return i < 0 ? std::string() : std::string(IconGroupTable()[i].name);
}

std::string Design(char nation, int32_t c, int32_t e, int32_t o, int32_t w) {
    char name[64];
    std::snprintf(name, sizeof name, "vehimg-%c-%02d-%02d-%02d-%02d.TGA", nation, c, e, o, w);
    return name;
}

TVehicleModel ModelOf(int32_t c, int32_t weapon) {
    const tdefvehiclestable& v = tdefvehicles;
    const tdefchassis& cd = v.chassis[c];
    TVehicleModel m;
    m.chassis = cd.symbol, m.movement = cd.movement_type, m.platform = cd.vehicle_type == 2;
    for (int32_t i = 0; i < cd.wheel_count && i < MaxChassisWheels; ++i) {
        const int32_t wh = cd.wheels[i];
        if (wh >= 1 && wh <= MaxWheels) m.units.push_back({v.wheels[wh].symbol, v.wheels[wh].wheel_kind});
        else m.units.push_back({"", 0});
    }
    const tdefweapon& we = v.weapons[weapon];
    // The first weapon kind is never drawn on its vehicle.
    if (weapon > 1) m.weapon = we.symbol;
    m.rotate_type = we.rotate_type, m.cargo_bay = we.modify_chassis;
    return m;
}

} // namespace

std::vector<TPortraitFile> SamplePortraits() {
    // What to draw: a scene maker and the names it is written under.
    struct TJob {
        std::function<TScene()> scene;
        int32_t nation = 1;
        double max_scale = 3.0;
        std::vector<std::string> names;
    };
    std::vector<TJob> jobs;
    std::set<std::pair<int32_t, std::string>> groups;
    for (int32_t k = 1; k <= MaxBuildings; ++k) {
        const tdefbuilding& d = tdefbuildings.buildings[k];
        if (d.ident.empty()) continue;
        const std::string group = IconGroupName(d.building_class);
        if (group.empty() || !groups.insert({d.nation, group}).second) continue;
        TBuildingKind kind;
        kind.ident = d.ident, kind.class_ = d.building_class, kind.nation = d.nation;
        for (int32_t h = 0; h < d.shape.count; ++h) kind.shape.push_back({d.shape[h].x, d.shape[h].y});
        for (int32_t h = 0; h < d.entrances.count; ++h) kind.entrances.push_back({d.entrances[h].x, d.entrances[h].y});
        jobs.push_back({[kind] { return BuildingScene(kind); }, d.nation, 2.2, {std::to_string(d.nation) + group + ".tga"}});
    }
    // Every design a map or a script may place (parts of the chassis's
    // nation that the chassis takes, whatever their weights: the sample
    // maps place a buggy with a crane), drawn by chassis and weapon; the
    // engine and the control are too small to tell apart at this size.
    static constexpr char kNation[4] = {'n', 'u', 'a', 'r'};
    const tdefvehiclestable& v = tdefvehicles;
    std::map<std::pair<int32_t, int32_t>, size_t> drawn;
    for (int32_t c = 1; c <= MaxChassis; ++c) {
        const tdefchassis& cd = v.chassis[c];
        if (cd.symbol.empty()) continue;
        for (int32_t w = 1; w <= MaxWeapons; ++w)
            for (int32_t e = 1; e <= MaxEngines; ++e)
                for (int32_t o = 1; o <= MaxControls; ++o) {
                    if (v.weapons[w].symbol.empty() || v.engines[e].symbol.empty() || v.controls[o].symbol.empty() ||
                        !v.engines[e].chassis_ok[c] || !v.controls[o].chassis_ok[c] || v.weapons[w].nation != cd.nation)
                        continue;
                    auto [it, fresh] = drawn.try_emplace({c, w}, jobs.size());
                    if (fresh) jobs.push_back({[c, w] { return VehicleScene(ModelOf(c, w), kVehicleAngle); }, cd.nation, 2.4, {}});
                    jobs[it->second].names.push_back(Design(cd.nation < 4 ? kNation[cd.nation] : 'n', c, e, o, w));
                }
    }
    // Drawn on several threads, written in the order of the jobs.
    std::vector<std::vector<TPortraitFile>> done(jobs.size());
    ForEachInParallel(jobs.size(), [&](size_t i) {
        std::vector<TPortraitLook> looks;
        for (const TInterfaceSide& s : kSides) {
            TPortraitLook look;
            look.backdrop = s.backdrop, look.max_scale = jobs[i].max_scale;
            look.colours = ObjectColours({jobs[i].nation}, s.side);
            looks.push_back(std::move(look));
        }
        const std::vector<std::vector<uint32_t>> px = ScenePortraits(jobs[i].scene(), looks);
        for (size_t k = 0; k < looks.size(); ++k)
            for (const std::string& name : jobs[i].names)
                done[i].push_back({std::string(kSides[k].folder) + "/Faces/" + name, looks[k].w, looks[k].h, px[k]});
    });
    std::vector<TPortraitFile> out;
    for (auto& files : done)
        for (TPortraitFile& f : files) out.push_back(std::move(f));
    return out;
}

} // namespace korv::tools::pictures

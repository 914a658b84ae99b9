// The info panel's refresh: every cell of one object's grid (rows 1-5,
// columns 1-4) and the skill cells of all four skills, for a human, a
// vehicle and a building; and one frame of the speaker line with a face
// step. Both against the 16.7 ms of a frame at 60 frames per second; the
// reference formats the same number of plain number cells.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/random.h"
#include "world/info/building_info.h"
#include "world/info/human_info.h"
#include "world/info/info_hooks.h"
#include "world/info/speaker_line.h"
#include "world/info/vehicle_info.h"
#include "world/objects/objects.h"
#include "world/state/world_reset.h"

namespace {

korv::pjednotka Make(int32_t kind) {
    korv::tcreateparams p;
    p.side = 1;
    p.life = 1000;
    return korv::AllocObject(p, kind, 0);
}

struct World {
    korv::tclovek* human;
    korv::tvehicle* vehicle;
    korv::tbuilding* building;
    World() {
        korv::ResetWorldGlobals();
        korv::SeedRandomStreams(1);
        human = korv::AsHuman(Make(korv::kKindHuman));
        human->class_ = 3, human->skill[2] = 5, human->name = "Mira";
        vehicle = korv::AsVehicle(Make(korv::kKindVehicle));
        vehicle->control = 2, vehicle->controller = human, vehicle->engine = 1, vehicle->chassis = 1;
        human->remote_count = 2;
        building = korv::AsBuilding(Make(korv::kKindBuilding));
    }
    ~World() { korv::ClearObjectTable(); }
};

void BM_PanelRefreshHuman(benchmark::State& state) {
    World w;
    korv::tinfocell cell;
    for (auto _ : state) {
        for (int32_t r = 1; r <= 5; ++r)
            for (int32_t c = 1; c <= 4; ++c) korv::GetHumanInfoCell(w.human, r, c, cell);
        for (int32_t s = 1; s <= 4; ++s)
            for (int32_t c = 1; c <= 4; ++c) korv::GetSkillInfoText(w.human, s, c, cell);
        benchmark::DoNotOptimize(cell);
    }
}
BENCHMARK(BM_PanelRefreshHuman);

void BM_PanelRefreshVehicle(benchmark::State& state) {
    World w;
    korv::tinfocell cell;
    for (auto _ : state) {
        for (int32_t r = 1; r <= 5; ++r)
            for (int32_t c = 1; c <= 4; ++c) korv::GetVehicleInfoCell(w.vehicle, r, c, cell);
        benchmark::DoNotOptimize(cell);
    }
}
BENCHMARK(BM_PanelRefreshVehicle);

void BM_PanelRefreshBuilding(benchmark::State& state) {
    World w;
    korv::tinfocell cell;
    for (auto _ : state) {
        for (int32_t r = 1; r <= 5; ++r)
            for (int32_t c = 1; c <= 4; ++c) korv::GetBuildingWeaponInfoCell(w.building, r, c, cell);
        benchmark::DoNotOptimize(cell);
    }
}
BENCHMARK(BM_PanelRefreshBuilding);

class Speaking : public korv::TInfoTextHooks {
public:
    int32_t speaker = 0, clock = 0;
    int32_t SpeechHandle() override { return 1; }
    int32_t SpeakerNumber() override { return speaker; }
    std::u16string DialogueText() override { return u"We hold the ford until the others come."; }
    bool IsPlaying(int32_t) override { return true; }
    bool SubtitlesOn() override { return true; }
    int32_t AnimationClock() override { return clock += 4; } // a face step every frame
};

void BM_UpdateSpeakerLine(benchmark::State& state) {
    World w;
    Speaking hooks;
    hooks.speaker = w.human->number;
    korv::SetInfoTextHooks(&hooks);
    korv::ResetSpeakerState();
    for (auto _ : state) {
        korv::UpdateSpeakerLine();
        benchmark::DoNotOptimize(korv::SpeakerState().speaker_line);
    }
    korv::SetInfoTextHooks(nullptr);
}
BENCHMARK(BM_UpdateSpeakerLine);

// Reference: 36 cells of a label and a plain number.
void BM_ReferencePlainCells(benchmark::State& state) {
    korv::tinfocell cell;
    int32_t n = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < 36; ++i) {
            const std::string s = std::to_string(++n);
            cell.label = u"Label";
            cell.value.assign(s.begin(), s.end());
        }
        benchmark::DoNotOptimize(cell);
    }
}
BENCHMARK(BM_ReferencePlainCells);

} // namespace

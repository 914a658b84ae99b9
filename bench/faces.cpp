// Portraits per second with all their frames (the goal: 300 humans get their
// faces in well under a second), against copying the 160 x 200 work picture
// with memcpy; loading the three sample face types; made-up names per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/datafile.h"
#include "core/random.h"
#include "gameui/face_pictures.h"
#include "gameui/portrait_composer.h"
#include "gameui/portrait_creation.h"
#include "tools/face_art.h"
#include "world/faces/face_type.h"
#include "world/faces/person_names.h"
#include "world/rules/def_bio.h"

namespace {

// Measures portrait making, face type loading and name making, each as its own benchmark, beside a
// plain memcpy. The face benchmarks take their files from one in-memory source, which is drawn on
// the first call and kept until the process ends, so the drawing is never timed. Every call
// installs that source again in both lists. The name benchmark needs no files: it fills the name
// tables itself.
korv::TMemoryDataSource& Faces() {
    static korv::TMemoryDataSource* s = [] {
        auto* m = new korv::TMemoryDataSource;
        for (auto& [name, bytes] : korv::DrawSampleFaces()) m->Put(name, bytes);
        return m;
    }();
    korv::SetDataSources({s}, {s});
    return *s;
}

void BM_PortraitWithAllFrames(benchmark::State& state) {
    Faces();
    korv::SeedRandomStreams(5);
    korv::TPresentationRandom rnd;
    for (auto _ : state) {
        auto p = korv::CreateRandomPortrait(1 + static_cast<int32_t>(state.iterations() % 2), 1, 1, 0x3060C0, false, 1,
                                            rnd);
        korv::LoadAllImages(*p);
        korv::LoadAllAnimImages(*p);
        korv::GenerujPortret(*p);
        korv::GenerateAnimations(*p);
        benchmark::DoNotOptimize(p->pictures.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PortraitWithAllFrames)->Unit(benchmark::kMicrosecond);

// Copies 160 * 200 * 2 = 64,000 bytes an iteration.
void BM_MemcpyWorkPicture(benchmark::State& state) {
    std::vector<uint16_t> a(160 * 200, 7), b(160 * 200);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MemcpyWorkPicture)->Unit(benchmark::kMicrosecond);

void BM_LoadThreeFaceTypes(benchmark::State& state) {
    Faces();
    for (auto _ : state) {
        // Freed inside the loop so that each pass starts with no type loaded; the freeing counts
        // in the time.
        korv::FreeFaceTypes();
        for (const char* name : {"male", "female", "ape"}) korv::LoadAllTypeImages(*korv::GetFaceType(name));
    }
    korv::FreeFaceTypes();
}
BENCHMARK(BM_LoadThreeFaceTypes)->Unit(benchmark::kMillisecond);

void BM_MadeUpNames(benchmark::State& state) {
    using namespace korv;
    for (int32_t i = 1; i <= MaxNationalities; ++i) bio_nationalities[i].weights[0] = static_cast<uint16_t>(i <= 3 ? 10 * i : 60);
    bio_band_weights[1] = 60, bio_band_weights[2] = 85, bio_band_weights[3] = 95, bio_band_weights[4] = 100;
    // The library may call this function several times with growing iteration counts, so the run
    // ends go back to zero before the names are inserted again.
    for (int32_t& e : bio_run_ends) e = 0;
    bio_placement_count = 1;
    int32_t n = 1;
    // Each nationality, slot and band gets three names, 3 * 3 * 4 * 3 = 108 in all, numbered from
    // 1; nationality 2, slot 1, band 1 gets 37 to 39.
    for (int32_t nat = 1; nat <= 3; ++nat)
        for (int32_t slot = 1; slot <= 3; ++slot)
            for (int32_t band = 1; band <= 4; ++band)
                for (int32_t k = 0; k < 3; ++k, ++n) {
                    bio_names[n] = "Name" + std::to_string(n);
                    InsertBioName(nat, slot, band, n);
                }
    SeedRandomStreams(3);
    for (auto _ : state) benchmark::DoNotOptimize(MakeUpName(1 + static_cast<int32_t>(state.iterations() % 3), 1));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MadeUpNames);

} // namespace

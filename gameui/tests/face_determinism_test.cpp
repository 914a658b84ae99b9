// Faces and names are chosen inside the game tick: humans created with and
// without the portrait pictures, for the local and a foreign side, give the
// same random streams and the same state hash at every step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "graphics/layer_png.h"
#include "graphics/ui_params.h"
#include "gameui/game_view_link.h"
#include "gameui/portrait_composer.h"
#include "gameui/portrait_hooks.h"
#include "tools/face_art.h"
#include "tools/face_crowd.h"
#include "world/faces/face_gallery.h"
#include "world/combat/combat_hooks.h"
#include "world/faces/face_portrait.h"
#include "world/map/ground.h"
#include "world/objects/worldlinks.h"
#include "world/state/statehash.h"
#include "world/tests/objmap_fixture.h"
#include "world/units/creation.h"

namespace korv {
namespace {

class FaceDeterminism : public ObjMapWorld {
protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        for (auto& [name, bytes] : DrawSampleFaces()) faces_.Put(name, bytes);
        std::ifstream in(std::string(KORV_SOURCE_DIR) + "/data/gallery/sample.xgl", std::ios::binary);
        gallery_.Put("Gallery\\sample.xgl",
                     TDataBlock((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        SetDataSources({&gallery_, source_}, {&faces_});
    }
    void TearDown() override {
        Reset();
        SetDataSources({source_}, {source_});
        ObjMapWorld::TearDown();
        ComposePortraitsAtCreation = true;
        InterfaceKind = 1;
    }
    static void Reset() {
        ClearObjectTable();
        FreeGalleries();
        FreeFaceTypes();
    }

    struct TRun {
        std::vector<uint64_t> hashes;
        std::vector<int32_t> seeds;
        std::vector<std::string> codes;
        int32_t composed = 0;
    };

    // The crowd: 50 humans of each kind of face.
    TRun Run(bool pictures, bool compose, uint8_t local, int32_t kind) {
        Reset();
        SeedRandomStreams(8080);
        LocalSide = local;
        InterfaceKind = kind;
        ComposePortraitsAtCreation = compose;
        if (pictures) InstallPortraitHooks();
        else InstallBaseServices();
        TRun run;
        TFaceCrowd().Setup([&](tclovek* h) {
            run.hashes.push_back(ComputeStateHash());
            run.codes.push_back(h->colour_code + "/" + h->name);
            if (h->portrait != nullptr && h->portrait->pictures != nullptr) ++run.composed;
        });
        for (int32_t s : {6, 13, 14, 16}) run.seeds.push_back(StreamSeed(s));
        return run;
    }
    TMemoryDataSource faces_, gallery_;
};

TEST_F(FaceDeterminism, PicturesNeverChangeTheDrawsOrTheHash) {
    const TRun bare = Run(false, false, 1, 1);
    EXPECT_EQ(bare.composed, 0);
    // The faces were chosen without pictures: the face codes are set.
    ASSERT_EQ(bare.codes.size(), 250u);
    EXPECT_GT(bare.codes[0].find('/'), 0u);
    EXPECT_GT(bare.codes[120].find('/'), 0u);
    // People get a first name and a surname, animals one name of the wild.
    const auto name = [&](size_t i) { return bare.codes[i].substr(bare.codes[i].find('/') + 1); };
    EXPECT_NE(name(0).find(' '), std::string::npos) << name(0);
    const std::string animal = name(101);
    EXPECT_EQ(animal.find(' '), std::string::npos) << animal;
    EXPECT_NE(std::string("Fang Dusk Ember Grit Husk Tawny Scree Burr").find(animal), std::string::npos) << animal;
    const struct {
        bool pictures, compose;
        uint8_t local;
        int32_t kind;
    } runs[] = {{false, false, 1, 1}, {true, true, 1, 1}, {true, false, 1, 1}, {true, true, 2, 5}, {true, true, 0, 9}};
    for (const auto& r : runs) {
        SCOPED_TRACE(std::to_string(r.pictures) + std::to_string(r.compose) + std::to_string(r.local));
        const TRun run = Run(r.pictures, r.compose, r.local, r.kind);
        EXPECT_EQ(run.seeds, bare.seeds);
        EXPECT_EQ(run.codes, bare.codes);
        EXPECT_EQ(run.hashes, bare.hashes);
        if (r.pictures && r.compose) {
            EXPECT_GT(run.composed, 150);
        }
    }
}

TEST_F(FaceDeterminism, DeadCopiesAndLateComposition) {
    Run(true, false, 1, 1);
    tclovek* h = AsHuman(GetObjectByNumber(1));
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->portrait, nullptr);
    EXPECT_EQ(h->portrait->pictures, nullptr);
    EnsurePortraitPictures(h);
    ASSERT_NE(h->portrait->pictures, nullptr);
    const auto* c = dynamic_cast<const TPortraitComposer*>(h->portrait->pictures.get());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->still);
    EXPECT_TRUE(c->mouths[2].layer); // a local human talks
    ComposePortraitsAtCreation = true;
    tclovek copy;
    ObjMapHooks().CopyPortraitAsDead(h, &copy);
    ASSERT_NE(copy.portrait, nullptr);
    EXPECT_TRUE(copy.portrait->darken);
    EXPECT_EQ(copy.portrait->comps[10], h->portrait->comps[10]);
    ObjMapHooks().FreePortrait(&copy);
    EXPECT_EQ(copy.portrait, nullptr);
}

// The faces of the first humans of every kind as the panels get them, side
// by side: the whole road from the draws at creation to the pixels.
TEST_F(FaceDeterminism, TheFacesOfTheCrowdAreGolden) {
    Run(true, true, 1, 1);
    const int32_t numbers[] = {1, 2, 3, 4, 51, 52, 101, 102, 151, 152, 201, 202};
    TLayerPtr sheet(create_layer(80 * 6, 100 * 2, "crowd"));
    for (int32_t i = 0; i < 12; ++i) {
        const tlayer* still = HumanPortraitStill(AsHuman(GetObjectByNumber(numbers[i])));
        ASSERT_NE(still, nullptr) << numbers[i];
        paste_layer2layer_rect(TRect{0, 0, 80, 100}, still,
                               TRect{(i % 6) * 80, (i / 6) * 100, (i % 6) * 80 + 80, (i / 6) * 100 + 100}, sheet.get());
    }
    if (const char* dir = std::getenv("KORV_GOLDEN_PNG_DIR")) {
        EXPECT_TRUE(WriteLayerPNG(sheet.get(), std::string(dir) + "/faces_crowd.png"));
    }
    uint64_t v = 14695981039346656037ull;
    for (int32_t y = 0; y < sheet->dy; ++y)
        for (int32_t x = 0; x < sheet->dx; ++x) v = (v ^ sheet->Row(y)[x]) * 1099511628211ull;
    EXPECT_EQ(v, 0x100adbc814709953ull) << std::hex << v;
}

// The faces the panels show: composed on first asking when creation made
// none, the same pixels as composed at creation, nothing for a human without
// a portrait; and the game's own hook stack composes them at creation.
TEST_F(FaceDeterminism, PanelsGetTheStillOfEveryHuman) {
    const auto still_hash = [](const tlayer* l) {
        uint64_t v = 14695981039346656037ull;
        for (int32_t y = 0; y < l->dy; ++y)
            for (int32_t x = 0; x < l->dx; ++x) v = (v ^ l->Row(y)[x]) * 1099511628211ull;
        return v;
    };
    std::vector<uint64_t> at_creation, on_asking;
    for (bool compose : {true, false}) {
        Run(true, compose, 1, 1);
        // Human 60 asked for gallery entry 5, which does not exist: no face.
        EXPECT_EQ(HumanPortraitStill(AsHuman(GetObjectByNumber(60))), nullptr);
        for (int32_t n : {1, 2, 62, 110, 160}) {
            SCOPED_TRACE(n);
            tclovek* h = AsHuman(GetObjectByNumber(n));
            ASSERT_NE(h, nullptr);
            const tlayer* still = HumanPortraitStill(h);
            ASSERT_NE(still, nullptr);
            EXPECT_EQ(still->dx, 80);
            EXPECT_EQ(still->dy, 100);
            EXPECT_EQ(HumanPortraitStill(h), still); // kept, not composed again
            TLayerPtr box(create_layer(80, 100, "box"));
            ASSERT_TRUE(DrawHumanPortrait(h, box.get()));
            EXPECT_EQ(still_hash(box.get()), still_hash(still));
            (compose ? at_creation : on_asking).push_back(still_hash(still));
        }
    }
    EXPECT_EQ(at_creation, on_asking);
    // Two humans of different faces do not share a picture.
    EXPECT_NE(at_creation[0], at_creation[1]);

    tclovek bare;
    EXPECT_EQ(HumanPortraitStill(&bare), nullptr);
    EXPECT_EQ(HumanPortraitStill(nullptr), nullptr);
    TLayerPtr box(create_layer(80, 100, "box"));
    clear_layer(box.get(), 0x1234);
    EXPECT_FALSE(DrawHumanPortrait(&bare, box.get()));
    EXPECT_EQ(box->Row(50)[40], 0x1234);

    // The game's hooks: the view over the unit behaviour, and the portraits.
    Reset();
    ComposePortraitsAtCreation = true;
    gameui::InstallViewOverBehaviour();
    thumancreate p;
    p.side = 1, p.nation = 1, p.life = 1000, p.sex = 1, p.class_ = 1, p.aggressivity = -99;
    tclovek* h = CreateHuman(p);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->portrait, nullptr);
    const auto* c = dynamic_cast<const TPortraitComposer*>(h->portrait->pictures.get());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->still);
    Reset();
    SetWorldLinks(nullptr);
    SetGroundViewHook(nullptr);
    SetCombatHooks(nullptr);
}

} // namespace
} // namespace korv

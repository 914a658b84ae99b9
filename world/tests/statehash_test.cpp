#include "world/state/statehash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/random.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"

namespace korv {
namespace {

class StateHashTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldGlobals();
        SeedRandomStreams(4242);
        BuildMoveCostTables();
        TMapBuilder b(20, 16);
        b.Height(6, 6, 2);
        map_ = b.Preprocess();
        tcreateparams p;
        p.x = 6;
        p.y = 6;
        p.side = 1;
        p.life = 1000;
        human_ = AllocObject(p, kKindHuman, 0);
        vehicle_ = static_cast<tvehicle*>(AllocObject(p, kKindVehicle, 0));
        vehicle_->driver = human_;
        AsHuman(human_)->inside = vehicle_;
        Hex(6, 6).unit = vehicle_;
    }
    void TearDown() override {
        FreeMapGrid(map_);
        ResetWorldGlobals();
    }

    // The change must move the hash, and undoing it must bring it back.
    void ExpectCounted(const char* what, const std::function<void()>& change, const std::function<void()>& undo) {
        const uint64_t before = ComputeStateHash();
        change();
        EXPECT_NE(ComputeStateHash(), before) << what;
        undo();
        EXPECT_EQ(ComputeStateHash(), before) << what;
    }
    void ExpectIgnored(const char* what, const std::function<void()>& change) {
        const uint64_t before = ComputeStateHash();
        change();
        EXPECT_EQ(ComputeStateHash(), before) << what;
    }

    tmapgrid* map_ = nullptr;
    pjednotka human_ = nullptr;
    tvehicle* vehicle_ = nullptr;
};

TEST_F(StateHashTest, SameStateSameHash) { EXPECT_EQ(ComputeStateHash(), ComputeStateHash()); }

TEST_F(StateHashTest, EveryPartOfTheStateCounts) {
    ExpectCounted("object life", [&] { human_->life = 999; }, [&] { human_->life = 1000; });
    ExpectCounted("vehicle tail", [&] { vehicle_->fuel = 5; }, [&] { vehicle_->fuel = 0; });
    ExpectCounted("reference", [&] { vehicle_->driver = nullptr; }, [&] { vehicle_->driver = human_; });
    ExpectCounted("human tail", [&] { AsHuman(human_)->skill[2] = 3; }, [&] { AsHuman(human_)->skill[2] = 0; });
    pjednotka extra = nullptr;
    ExpectCounted(
        "new object", [&] { extra = AllocObject(tcreateparams{}, kKindCrate, 0); },
        [&] {
            RemoveAndFreeObject(extra);
            ObjectCount = 2;
        });
    ExpectCounted(
        "negative object", [&] { extra = AllocObject(tcreateparams{}, kKindCrate, -1); },
        [&] { RemoveAndFreeObject(extra); });
    ExpectCounted("order", [&] { human_->orders = new torder{'M', 1, 2, 0, 0, 0, nullptr, 0}; },
                  [&] {
                      delete human_->orders;
                      human_->orders = nullptr;
                  });
    ExpectCounted("hex height", [&] { Hex(3, 3).height = 1; }, [&] { Hex(3, 3).height = 0; });
    ExpectCounted("hex visibility", [&] { Hex(3, 3).vis[4] = 256; }, [&] { Hex(3, 3).vis[4] = 0; });
    ExpectCounted("hex occupant", [&] { Hex(6, 6).unit = human_; }, [&] { Hex(6, 6).unit = vehicle_; });
    ExpectCounted("node grass", [&] { Node(10, 10).grass = 7; }, [&] { Node(10, 10).grass = 0; });
    ExpectCounted("attitude", [&] { SideAttitude[1][2] = kFriend; }, [&] { SideAttitude[1][2] = kEnemy; });
    ExpectCounted("research", [&] { TechState[5][3].researched = 1; }, [&] { TechState[5][3].researched = 0; });
    ExpectCounted("vision slot", [&] { VisionSlot[2] = 1; }, [&] { VisionSlot[2] = 2; });
    const int32_t seed7 = StreamSeed(7);
    ExpectCounted("stream 7", [&] { StreamRandom7(10); }, [&] { SetStreamSeed(7, seed7); });
    const int32_t seed16 = StreamSeed(16);
    ExpectCounted("stream 16", [&] { StreamRandom16(10); }, [&] { SetStreamSeed(16, seed16); });
}

TEST_F(StateHashTest, PresentationAndLocalViewsDoNotCount) {
    ExpectIgnored("display stamp", [&] { human_->display_stamps[0] = 123456; });
    ExpectIgnored("selection", [&] { human_->selected = 1; });
    ExpectIgnored("sound channel", [&] { human_->sound_channels[1] = 3; });
    ExpectIgnored("fog", [&] { Hex(3, 3).fog = 1; });
    ExpectIgnored("debug layer", [&] { Hex(3, 3).debug_value = 77; });
    ExpectIgnored("drawn grass", [&] { Node(10, 10).drawn_grass = 9; });
    ExpectIgnored("local side", [&] { LocalSide = 2; });
    // The number of a dead-unit copy counts on every machine; the copy
    // itself exists only on the machine of the fallen human's side.
    ++ObjectCount;
    ExpectIgnored("dead-unit copy", [&] {
        tcreateparams p;
        AllocObject(p, kKindHuman, ObjectCount)->dead_unit = 1;
    });
    ExpectIgnored("view", [&] { ViewLeft = 500; });
    ExpectIgnored("wind stream", [&] { StreamRandom5(10); });
    ExpectIgnored("birds stream", [&] { StreamRandom9(10); });
    ExpectIgnored("shared state", [&] { SharedRandom(10); });
}

TEST_F(StateHashTest, NoMapIsAStateOfItsOwn) {
    const uint64_t with_map = ComputeStateHash();
    tmapgrid* m = CurrentMap;
    CurrentMap = nullptr;
    EXPECT_NE(ComputeStateHash(), with_map);
    CurrentMap = m;
}

// The value depends on the bytes fed and their order only, not on how they
// were handed over: in one block, value by value, through packers, or across
// the ends of the hasher's buffer.
TEST(StateHasher, SameBytesSameValueHoweverFed) {
    std::vector<uint8_t> bytes(100000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31 + (i >> 8));
    TStateHasher block, single, packed, mixed;
    block.Bytes(bytes.data(), bytes.size());
    for (const uint8_t b : bytes) single.Add(b);
    for (size_t i = 0; i < bytes.size(); i += 5) {
        packed.Pack<5>([&](TStateHasher::TPacker& p) {
            for (size_t k = i; k < i + 5; ++k) p(bytes[k]);
        });
    }
    mixed.Add(bytes[0]);
    mixed.Bytes(bytes.data() + 1, 40000);
    uint32_t word;
    std::memcpy(&word, bytes.data() + 40001, 4);
    mixed.Add(word);
    mixed.Bytes(bytes.data() + 40005, bytes.size() - 40005);
    EXPECT_EQ(block.fed(), bytes.size());
    EXPECT_EQ(single.value(), block.value());
    EXPECT_EQ(packed.value(), block.value());
    EXPECT_EQ(mixed.value(), block.value());
    // Any one byte moves it, wherever it lies.
    for (const size_t at : {size_t{0}, size_t{16383}, size_t{16384}, bytes.size() - 1}) {
        bytes[at] ^= 1;
        TStateHasher changed;
        changed.Bytes(bytes.data(), bytes.size());
        EXPECT_NE(changed.value(), block.value()) << at;
        bytes[at] ^= 1;
    }
    // value() can be read in the middle and feeding goes on unchanged.
    TStateHasher twice;
    twice.Bytes(bytes.data(), 20000);
    (void)twice.value();
    twice.Bytes(bytes.data() + 20000, bytes.size() - 20000);
    EXPECT_EQ(twice.value(), block.value());
}

} // namespace
} // namespace korv

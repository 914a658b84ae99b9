#include "world/state/statehash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/random.h"
#include "world/map/envelement.h"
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

    // Noise in every byte of every cell and node (padding too, so that a
    // byte packed from outside its field shows), then valid references, and
    // objects of every kind with their lists, orders, make-way links, sight
    // marks and beam lines, and a negative crate.
    void FillEverySection() {
        uint32_t seed = 2024;
        const auto noise = [&seed](void* at, size_t n) {
            auto* b = static_cast<uint8_t*>(at);
            for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 23);
        };
        const tmapgrid& m = *CurrentMap;
        for (int32_t r = m.first_row; r <= m.last_row; ++r) {
            for (int32_t c = m.row_first[r]; c <= m.row_last[r]; ++c) {
                thexcell& x = m.rows[r][c];
                noise(&x, sizeof x);
                x.unit = c % 3 == 0 ? human_ : nullptr;
                x.env = c % 4 == 0 ? &env_ : nullptr;
            }
        }
        for (int32_t gy = m.first_node_row; gy <= m.last_node_row; ++gy) {
            for (int32_t gx = m.node_row_first[gy]; gx <= m.node_row_last[gy]; ++gx) {
                tgraphichex& n = m.node_rows[gy][gx];
                noise(&n, sizeof n);
                n.picture = nullptr;
            }
        }
        env_.index = 77;

        const auto fill = [&noise](tjednotka& o) {
            noise(&o.x, sizeof o.x), noise(&o.life, sizeof o.life), noise(&o.aim_x, sizeof o.aim_x);
            noise(o.damage, sizeof o.damage), noise(o.unsuitable, sizeof o.unsuitable);
            noise(o.seen_by, sizeof o.seen_by), noise(o.sight_marks, sizeof o.sight_marks);
            noise(&o.act_progress, sizeof o.act_progress), noise(&o.time_acc, sizeof o.time_acc);
            noise(&o.to_b, sizeof o.to_b), noise(&o.free_mode, sizeof o.free_mode);
            noise(&o.nervousness, sizeof o.nervousness); // else the loaded rules' base
            o.ident = "U" + std::to_string(o.number);
            o.shape = NewShape(3);
            for (auto& e : o.shape->hexes) noise(&e, sizeof e);
            o.orders = new torder{'M', 1, 2, 3, 4, 5, new torder{'A', -6, 7, 8, 9, 10, nullptr, 1}, 2};
            o.links[1].partner = 9;
            o.links[1].line = NewShape(2);
            noise(o.links[1].line->hexes.data(), 2 * sizeof(thexoffset));
        };
        fill(*human_);
        fill(*vehicle_);
        tclovek& man = *AsHuman(human_);
        man.name = "Tarn";
        noise(man.skill, sizeof man.skill), noise(man.experience, sizeof man.experience);
        noise(&man.hit_cooldown, sizeof man.hit_cooldown);
        man.tamer = vehicle_;
        // A short and a full make-way path; the vehicle follows the short one.
        auto* longer = new tmakeway{{}, 2, 40, {}, nullptr};
        auto* shorter = new tmakeway{{}, 1, 3, {}, longer};
        longer->requester = human_;
        shorter->requester = human_;
        noise(longer->path, sizeof longer->path), noise(shorter->path, sizeof shorter->path);
        human_->request = shorter;
        vehicle_->serve_request = shorter;
        noise(&vehicle_->chassis, 8), noise(vehicle_->cargo, sizeof vehicle_->cargo);
        noise(&vehicle_->fuel_max, sizeof vehicle_->fuel_max), noise(vehicle_->specs, sizeof vehicle_->specs);
        noise(vehicle_->spare_ints, sizeof vehicle_->spare_ints);
        vehicle_->parts[4] = human_;

        tcreateparams p;
        p.x = 8;
        p.y = 9;
        p.side = 2;
        auto* building = static_cast<tbuilding*>(AllocObject(p, kKindBuilding, 0));
        fill(*building);
        noise(&building->btype, 1), noise(&building->level, 1), noise(&building->base, sizeof building->base);
        noise(building->production, sizeof building->production);
        noise(&building->addon2_y, sizeof building->addon2_y), noise(building->construct, sizeof building->construct);
        noise(&building->dismantle_life, sizeof building->dismantle_life);
        building->mason = human_;
        building->occupants[2] = vehicle_;
        building->entrances = NewShape(2);
        building->footprint_ring = NewShape(5);
        for (auto& e : building->footprint_ring->hexes) noise(&e, sizeof e);
        building->advantage = "AB";
        fill(*AllocObject(p, kKindCrate, 0));
        fill(*AllocObject(p, kKindCrate, -3));
    }

    tmapgrid* map_ = nullptr;
    pjednotka human_ = nullptr;
    tvehicle* vehicle_ = nullptr;
    tenvelement env_;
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
    ExpectIgnored("damage stamp", [&] { human_->bar_stamp = 123456; });
    for (int32_t& stamp : human_->flash_stamps) ExpectIgnored("flash stamp", [&] { stamp = 123456; });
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

// The bytes the map gives, fed field by field at each field's width: a
// cell's fields in order (a reference as the object's number, the
// environment element as its index or -1), then each node's terrain word
// with the shade byte as 0.
void HashMapFieldByField(TStateHasher& h) {
    const tmapgrid& m = *CurrentMap;
    h.Add(uint8_t{1}), h.Add(m.width), h.Add(m.height);
    for (int32_t r = m.first_row; r <= m.last_row; ++r) {
        for (int32_t c = m.row_first[r]; c <= m.row_last[r]; ++c) {
            const thexcell& x = m.rows[r][c];
            h.Add(x.zone), h.Add(x.ground), h.Add(x.height), h.Add(x.slope), h.Add(x.sight_height);
            h.AddRef(x.unit);
            h.Add(x.near_dirs);
            h.Add(x.env != nullptr ? x.env->index : int32_t{-1});
            h.Add(x.occupancy);
            for (const int32_t v : x.vis) h.Add(v);
            for (const uint8_t v : x.seen) h.Add(v);
            h.Add(x.move_flags), h.Add(x.surface);
            for (const int16_t v : x.step) h.Add(v);
            h.Add(x.explored), h.Add(x.map_flag), h.Add(x.mark), h.Add(x.beams), h.Add(x.timelapse);
            h.Add(x.timelapse_sources), h.Add(x.closed);
        }
    }
    for (int32_t gy = m.first_node_row; gy <= m.last_node_row; ++gy) {
        for (int32_t gx = m.node_row_first[gy]; gx <= m.node_row_last[gy]; ++gx) {
            const tgraphichex& n = m.node_rows[gy][gx];
            h.Add(n.height), h.Add(uint8_t{0}), h.Add(n.tint), h.Add(n.grass), h.Add(n.growth);
            h.Add(n.ground_flags), h.Add(n.map_value);
        }
    }
}

TEST_F(StateHashTest, MapPackedAsFieldByField) {
    FillEverySection();
    TStateHasher packed, single;
    HashMapCells(packed);
    HashMapFieldByField(single);
    EXPECT_EQ(packed.fed(), single.fed());
    EXPECT_EQ(packed.value(), single.value());
}

// The value of a world with every section filled, as the hasher fed value
// by value gave it: how the values are packed may change, the bytes may not.
// The noise lies byte by byte over the records, so a record whose fields
// move gets other values in them and the world another value.
TEST_F(StateHashTest, FilledWorldKeepsItsValue) {
    FillEverySection();
    EXPECT_EQ(ComputeStateHash(), 0x6e87bf62a1251aa4ull);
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

#include "world/objects/objects.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>

#include "platform/large_pages.h"
#include "world/geometry/hex.h"
#include "world/objects/face_human.h"

#include "world/rules/rulelinks.h"

#if defined(__SANITIZE_ADDRESS__)
#define KORV_POISON_RECORDS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORV_POISON_RECORDS 1
#endif
#endif
#ifdef KORV_POISON_RECORDS
#include <sanitizer/asan_interface.h>
#endif

namespace korv {

pjednotka ObjectTable[kMaxObjects] = {};
int32_t ObjectCount = 0;
tnegnode* NegativeObjects = nullptr;
bool ObjectsChanged = false;

namespace {

// The records of numbered objects live in one block, object n's in slot
// n - 1, so that the passes over the table in number order read memory in
// order. A slot holds one record in the block's life: once its record is
// freed, a later record under that number comes from the heap, so a stale
// pointer never reaches a newer record in the slot (under the address
// sanitizer a freed or never used slot is poisoned, and a stale pointer is
// reported). The block's life ends when the table is emptied with none of
// its records left alive (they may outlive their slot: an object changing
// sides can take another number).
// A slot is an odd number of cache lines: at a power-of-two stride the same
// field of every record would fall in a few sets of the caches and evict
// itself.
constexpr size_t kSlotLines =
    (std::max({sizeof(tclovek), sizeof(tvehicle), sizeof(tbuilding), sizeof(tcrate)}) + alignof(tjednotka) - 1) /
    alignof(tjednotka);
constexpr size_t kSlotBytes = (kSlotLines | 1) * alignof(tjednotka);

struct TRecordBlock {
    std::byte* slots = nullptr;
    int32_t live = 0;
    bool spent[kMaxObjects] = {};
};
TRecordBlock Block;

void Poison([[maybe_unused]] void* at, [[maybe_unused]] size_t bytes) {
#ifdef KORV_POISON_RECORDS
    ASAN_POISON_MEMORY_REGION(at, bytes);
#endif
}
void Unpoison([[maybe_unused]] void* at, [[maybe_unused]] size_t bytes) {
#ifdef KORV_POISON_RECORDS
    ASAN_UNPOISON_MEMORY_REGION(at, bytes);
#endif
}

// The block starts on a large page and asks for large pages: the passes over
// the table reach every record's page on every tick, several MB in a large
// table.
constexpr std::align_val_t kBlockAlign{std::max(alignof(tjednotka), platform::kLargePageBytes)};

bool InBlock(const tjednotka* o) {
    const auto at = reinterpret_cast<uintptr_t>(o), first = reinterpret_cast<uintptr_t>(Block.slots);
    return Block.slots != nullptr && at >= first && at < first + kMaxObjects * kSlotBytes;
}

// A zero-filled record of the kind in the slot of the number, or nil when
// the slot has held a record already.
pjednotka NewRecordInSlot(int32_t kind, int32_t number) {
    if (Block.slots == nullptr) {
        Block.slots = static_cast<std::byte*>(::operator new(kMaxObjects * kSlotBytes, kBlockAlign));
        platform::AdviseLargePages(Block.slots, kMaxObjects * kSlotBytes);
        Poison(Block.slots, kMaxObjects * kSlotBytes);
    }
    if (Block.spent[number - 1]) return nullptr;
    std::byte* at = Block.slots + static_cast<size_t>(number - 1) * kSlotBytes;
    pjednotka o = nullptr;
    switch (kind) {
    case kKindHuman: Unpoison(at, sizeof(tclovek)); o = new (at) tclovek(); break;
    case kKindVehicle: Unpoison(at, sizeof(tvehicle)); o = new (at) tvehicle(); break;
    case kKindBuilding: Unpoison(at, sizeof(tbuilding)); o = new (at) tbuilding(); break;
    case kKindCrate: Unpoison(at, sizeof(tcrate)); o = new (at) tcrate(); break;
    default: return nullptr;
    }
    Block.spent[number - 1] = true;
    ++Block.live;
    o->kind = static_cast<uint8_t>(kind);
    return o;
}

void DeleteRecord(pjednotka o) {
    if (!InBlock(o)) {
        delete o;
        return;
    }
    o->~tjednotka();
    Poison(o, kSlotBytes);
    --Block.live;
}

void EndBlockLifeIfEmpty() {
    if (Block.slots == nullptr || Block.live != 0) return;
#ifdef KORV_POISON_RECORDS
    // Under the address sanitizer a fresh block is poisoned whole and a freed
    // one passes through the quarantine: most of the cost of a small world
    // made again and again (a test, a fuzz input). The block is kept with all
    // its slots free again; each used one was poisoned as its record went.
    std::fill(std::begin(Block.spent), std::end(Block.spent), false);
#else
    ::operator delete(Block.slots, kBlockAlign);
    Block = TRecordBlock{};
#endif
}

} // namespace

pjednotka NewObjectRecord(int32_t kind) {
    pjednotka o = nullptr;
    switch (kind) {
    case kKindHuman: o = new tclovek(); break;
    case kKindVehicle: o = new tvehicle(); break;
    case kKindBuilding: o = new tbuilding(); break;
    case kKindCrate: o = new tcrate(); break;
    default: return nullptr;
    }
    o->kind = static_cast<uint8_t>(kind);
    return o;
}

void FreeObjectRecord(pjednotka& o) {
    if (o == nullptr) return;
    for (torder* p = o->orders; p != nullptr;) {
        torder* next = p->next;
        delete p;
        p = next;
    }
    for (tmakeway* r = o->request; r != nullptr;) {
        tmakeway* next = r->next;
        delete r;
        r = next;
    }
    FreeShape(o->shape);
    for (auto& l : o->links) FreeShape(l.line);
    if (auto* b = AsBuilding(o)) {
        FreeShape(b->entrances);
        FreeShape(b->footprint_ring);
    }
    if (auto* h = AsHuman(o)) DeletePortraitRecord(h->portrait);
    DeleteRecord(o);
    o = nullptr;
}

void PushNegativeObject(pjednotka o) { NegativeObjects = new tnegnode{o, NegativeObjects}; }

bool UnlinkNegativeObject(pjednotka o) {
    for (tnegnode** p = &NegativeObjects; *p != nullptr; p = &(*p)->next) {
        if ((*p)->obj == o) {
            tnegnode* dead = *p;
            *p = dead->next;
            delete dead;
            return true;
        }
    }
    return false;
}

pjednotka AllocObject(const tcreateparams& params, int32_t kind, int32_t number) {
    ObjectsChanged = true;
    if (kind < kKindHuman || kind > kKindCrate) return nullptr;
    if (number == 0) {
        if (ObjectCount >= kMaxObjects) return nullptr;
        number = ++ObjectCount;
    } else if (number > kMaxObjects) {
        return nullptr;
    } else if (number > 0) {
        if (ObjectTable[number - 1] != nullptr) return nullptr;
        if (ObjectCount < number) ObjectCount = number;
    }
    pjednotka o = number > 0 ? NewRecordInSlot(kind, number) : nullptr;
    if (o == nullptr) o = NewObjectRecord(kind);
    o->number = static_cast<int16_t>(number);
    o->ident = params.ident.substr(0, 12);
    o->side = static_cast<uint8_t>(params.side);
    o->nation = static_cast<uint8_t>(params.nation);
    o->placed = params.placed;
    o->dir = static_cast<uint8_t>(params.dir);
    o->x = params.x;
    o->y = params.y;
    o->life = params.life;

    o->plan_flag = 1;
    o->unitmode = 1;
    o->goal_x = o->x;
    o->goal_y = o->y;
    o->order_step_byte = 32;
    o->act_flag = 1;
    o->act_duration = 1;
    o->act_progress = 1;
    o->move_x = o->x;
    o->move_y = o->y;
    o->move_b = 6;
    o->move_dir = o->dir;
    o->state = 4;
    o->nervousness = RuleNervousnessBase();
    o->path_work1 = -1;
    o->path_work2 = -1;
    o->aim_dir = static_cast<int8_t>(6 * o->dir);
    o->last_attacker = -1;
    o->last_attacker_side = -1;
    o->screen_state[3] = -1000;
    for (auto& c : o->sound_channels) c = -1;
    for (auto& u : o->unsuitable) u = -1;

    if (number > 0) ObjectTable[number - 1] = o;
    else PushNegativeObject(o);
    return o;
}

void RemoveAndFreeObject(pjednotka& o) {
    if (o == nullptr) return;
    ObjectsChanged = true;
    if (o->number > 0 && o->number <= kMaxObjects && ObjectTable[o->number - 1] == o)
        ObjectTable[o->number - 1] = nullptr;
    else
        UnlinkNegativeObject(o);
    FreeObjectRecord(o);
}

void ClearObjectTable() {
    for (auto& slot : ObjectTable) FreeObjectRecord(slot);
    while (NegativeObjects != nullptr) {
        tnegnode* n = NegativeObjects;
        NegativeObjects = n->next;
        FreeObjectRecord(n->obj);
        delete n;
    }
    ObjectCount = 0;
    EndBlockLifeIfEmpty();
}

int32_t ObjectDistance(const tjednotka* a, const tjednotka* b) {
    return HexDistance(a->x, a->y, b->x, b->y);
}

} // namespace korv

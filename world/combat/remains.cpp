// The remains of dead humans and wrecked vehicles.

#include "world/combat/remains.h"

#include "core/random.h"
#include "world/combat/combat_hooks.h"
#include "world/geometry/hex.h"
#include "world/objects/objects.h"
#include "world/objects/hasher.h"
#include "world/objects/objmap_hooks.h"

namespace korv {

tremains* RemainsList = nullptr;

namespace {

// The record with its age and picture variant, handed to the view and
// pushed at the head of the list.
tremains* MakeRemains(const tremains& params, int32_t counter, int32_t variant) {
    auto* r = new tremains(params);
    r->counter = counter;
    r->variant = variant;
    r->pictures[0] = r->pictures[1] = nullptr;
    TCombatHooks& view = CombatHooks();
    view.HexToScreen(r->x, r->y, r->sx, r->sy);
    const int32_t back = r->move_dir < 6 ? (r->move_dir + 3) % 6 : 6;
    view.HexToScreen(r->x + HexDirX[back], r->y + HexDirY[back], r->back_sx, r->back_sy);
    view.MakeRemainsPictures(r);
    r->next = RemainsList;
    RemainsList = r;
    return r;
}

} // namespace

tremains* CreateRemains(const tremains& params) { return MakeRemains(params, 0, StreamRandom20(4) + 1); }

tremains* RestoreRemains(const tremains& params, int32_t counter, int32_t variant) {
    // The variant is drawn as for new remains, so the random stream goes on
    // as it did when the record was first made.
    StreamRandom20(4);
    return MakeRemains(params, counter, variant);
}

int32_t RemainsSpriteSet(int32_t class_) {
    switch (class_) {
    case 13:
    case 20: return 2;
    case 14:
    case 18: return 5;
    default: return 12;
    }
}

tremains* CreateHumanRemains(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    if (h == nullptr) return nullptr;
    tremains p;
    p.nation = h->nation;
    p.sex = h->sex;
    p.class_ = h->class_;
    p.side = h->side;
    p.colour1 = h->colour1;
    p.colour2 = h->colour2;
    p.colour_code = h->colour_code.substr(0, 8);
    p.colour_digit = p.colour_code.empty() ? 0 : static_cast<uint8_t>(p.colour_code[0] - '0');
    p.x = h->x;
    p.y = h->y;
    p.dir = h->dir;
    p.move_dir = h->move_b;
    p.chassis = 0;
    p.sprite_set = RemainsSpriteSet(h->class_);
    return CreateRemains(p);
}

tremains* MakeVehicleRemainsParams(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    if (v == nullptr) return nullptr;
    tremains p;
    p.nation = v->nation;
    p.side = v->side;
    p.chassis = v->chassis;
    p.x = v->x;
    p.y = v->y;
    p.dir = v->dir;
    p.move_dir = v->move_b;
    p.sprite_set = 12;
    return CreateRemains(p);
}

void RemoveRemains(tremains* r) {
    for (tremains** link = &RemainsList; *link != nullptr; link = &(*link)->next) {
        if (*link != r) continue;
        *link = r->next;
        CombatHooks().FreeRemainsPictures(r);
        delete r;
        return;
    }
}

void RemoveAllRemains() {
    while (RemainsList != nullptr) RemoveRemains(RemainsList);
}

int32_t RemainsCount() {
    int32_t n = 0;
    for (const tremains* r = RemainsList; r != nullptr; r = r->next) ++n;
    return n;
}

void HashRemains(TStateHasher& h) {
    int32_t n = 0;
    for (const tremains* r = RemainsList; r != nullptr; r = r->next, ++n) {
        h.Pack<128>([&](TStateHasher::TPacker& p) {
            p(r->nation); p(r->sex); p(r->class_); p(r->side); p(r->chassis); p(r->x); p(r->y);
            p(r->dir); p(r->move_dir); p(r->colour1); p(r->colour2); p(r->colour_digit);
            p(r->sprite_set); p(r->variant); p(r->counter);
        });
        h.Add(static_cast<uint32_t>(r->colour_code.size()));
        h.Bytes(r->colour_code.data(), r->colour_code.size());
    }
    h.Add(n);
}

// The object map's default answer: the remains belong to this layer, so the
// hook declared below answers here.
void TObjMapHooks::RemoveAllRemains() { korv::RemoveAllRemains(); }

} // namespace korv

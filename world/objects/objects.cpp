#include "world/objects/objects.h"
#include "world/geometry/hex.h"
#include "world/objects/face_human.h"

#include "world/rules/rulelinks.h"

namespace korv {

pjednotka ObjectTable[kMaxObjects] = {};
int32_t ObjectCount = 0;
tnegnode* NegativeObjects = nullptr;
bool ObjectsChanged = false;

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
    delete o;
    o = nullptr;
}

pjednotka GetObjectByNumber(int32_t n) {
    if (n < 1 || n > ObjectCount || n > kMaxObjects) return nullptr;
    return ObjectTable[n - 1];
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
    pjednotka o = NewObjectRecord(kind);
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
}

int32_t ObjectDistance(const tjednotka* a, const tjednotka* b) {
    return HexDistance(a->x, a->y, b->x, b->y);
}

} // namespace korv

/*
 * Picks the creature a tamer can work on and links the animal stages to their behaviour functions.
 * AnimalFindTarget walks the object table and leaves the question of who may tame what to
 * IsTameableBy. The TAnimalStages methods cast the general object and do nothing when it is of
 * another kind.
 */
#include <algorithm>

#include "behaviour/creatures/wild_animals.h"
#include "world/geometry/hex.h"
#include "world/units/queries.h"

namespace korv {
namespace {

bool IsTameableBy(const tclovek* tamer, const tjednotka* q) {
    if (q->placed == 0) return false;
    // Class 4 can take only class type 6 creatures of side 0. The rules below serve class 11, the
    // other class AnimalFindTarget lets through, which may also take creatures of another side.
    if (tamer->class_ == 4) return q->side == 0 && GetHumanClassType(q) == 6;
    if (q->side == tamer->side) return false;
    if (IsMountChassis(q)) return true;
    const tclovek* h = AsHuman(q);
    return h != nullptr && h->class_ == 14 && h->tamer == nullptr;
}

} // namespace

tjednotka* AnimalFindTarget(tjednotka* tamer, tjednotka* wanted) {
    const tclovek* h = AsHuman(tamer);
    if (h == nullptr || (h->class_ != 4 && h->class_ != 11)) return nullptr;
    // Sight counts up to 9 hexes: sight 5 reaches 473 pixels, sight 12 no more than 817.
    const int32_t reach = std::min(h->sight, 9) * 86 + 43;
    tjednotka* best = nullptr;
    int32_t best_distance = 0;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tjednotka* q = ObjectTable[i];
        if (q == nullptr || q == tamer || !IsTameableBy(h, q)) continue;
        const int32_t d = HexPixelDistance(q->x - h->x, q->y - h->y);
        // At equal distance the object found first stays.
        if (d > reach || (best != nullptr && d >= best_distance)) continue;
        best = q, best_distance = d;
        // The search ends once the wanted object becomes the best so far, so a nearer one later in
        // the table does not displace it.
        if (q == wanted) break;
    }
    return best;
}

void TAnimalStages::ApemanBehaviour(tjednotka* o) {
    // The korv:: prefix is needed: without it the name would find this method, and the call would
    // recurse without end.
    if (tclovek* h = AsHuman(o)) korv::ApemanBehaviour(h);
}
void TAnimalStages::MastodonBehaviour(tjednotka* o) {
    if (tvehicle* v = AsVehicle(o)) korv::MastodonBehaviour(v);
}
void TAnimalStages::TigerBehaviour(tjednotka* o) {
    if (tclovek* h = AsHuman(o)) korv::TigerBehaviour(h);
}
void TAnimalStages::BirdBehaviour(tjednotka* o) {
    if (tclovek* h = AsHuman(o)) korv::BirdBehaviour(h);
}

} // namespace korv

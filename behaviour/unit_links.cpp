/*
 * Keeps the links between units valid when one is replaced, removed or changes sides. Targets,
 * healers, tamers, goals and orders that point at the old object are turned to its replacement or
 * dropped. A side change also gives the object a new number, so references by number are looked up
 * under the old one. The adapters at the end pass the world's and object map's requests on to
 * these functions and to the order functions.
 */
#include "behaviour/unit_links.h"

#include <algorithm>
#include <vector>

#include "behaviour/orders.h"
#include "behaviour/search/search_layers.h"
#include "behaviour/unit_ai_hooks.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_makeway.h"
#include "behaviour/unit_mines.h"
#include "behaviour/unit_ops.h"
#include "behaviour/unit_pass.h"
#include "behaviour/unit_steps.h"
#include "world/economy/experience.h"
#include "world/economy/script_events.h"
#include "world/objects/objmap_hooks.h"
#include "world/sides/side_options.h"
#include "world/sides/sides.h"
#include "world/units/allegiance.h"
#include "world/units/queries.h"

namespace korv {
namespace {

// Orders whose target stays when the target is replaced by another object.
constexpr std::string_view kKeptOnReplace = "EOUXlr";

void RewriteOrders(tjednotka* x, int32_t old, tjednotka* repl, std::string_view kept) {
    // The search starts again from the head after each change, since a removal alters the list
    // being walked. It ends because a rewritten order no longer carries the old number.
    for (;;) {
        torder* found = nullptr;
        for (torder* o = x->orders; o != nullptr; o = o->next) {
            if (o->p3 != old) continue;
            if (repl != nullptr && kKeptOnReplace.find(o->code) != std::string_view::npos) continue;
            found = o;
            break;
        }
        if (found == nullptr) return;
        if (repl != nullptr) {
            found->p3 = repl->number;
            continue;
        }
        // A kept order ends the walk, leaving any later ones as they are; going on would find the
        // same order again without end.
        if (kept.find(found->code) != std::string_view::npos) return;
        RemoveOrder(x, found);
    }
}

int32_t FreeSlotFor(int32_t current) {
    // New numbers come from the end of the table while it has room: with 40 objects the answer is
    // 41 even if slot 7 is empty. Holes are used only when the count has reached the limit.
    if (ObjectCount < kMaxObjects) return ObjectCount + 1;
    for (int32_t n = 1; n <= kMaxObjects; ++n)
        if (ObjectTable[n - 1] == nullptr) return n;
    return current;
}

// The references of one placed object to `old`.
void ReplaceReferencesOf(tjednotka* x, tjednotka* old, int32_t old_number, tjednotka* repl, std::string_view kept) {
    if (x->action_target == old) x->action_target = repl;
    if (x->attack_target == old) x->attack_target = repl;
    if (x->transport == old) x->transport = repl;
    if (tclovek* h = AsHuman(x)) {
        // A healer is not handed on to the replacement, unlike the targets above.
        if (h->healer == old) h->healer = nullptr;
        // A human of class 14 accepts the replacement as tamer. Otherwise a living mount passes
        // the role to its driver. If neither applies, the tie is cut only when the old tamer is
        // dead, and the human is recoloured to his own side.
        if (h->tamer == old) {
            tvehicle* mount = AsVehicle(old);
            if (repl != nullptr && h->class_ == 14)
                h->tamer = repl;
            else if (mount != nullptr && IsMountChassis(mount) && mount->driver != nullptr && mount->life > 0)
                h->tamer = mount->driver;
            else if (old->life <= 0) {
                h->tamer = nullptr;
                ObjMapHooks().RecolourToSide(h, h->side);
            }
        }
    }
    // A goal_x of -1 marks goal_y as an object number. With no replacement the goal becomes the
    // unit's own hex, so it stops following.
    if (x->goal_x == -1 && x->goal_y == old_number) {
        if (repl != nullptr) {
            x->goal_y = repl->number;
        } else {
            x->goal_x = x->x;
            x->goal_y = x->y;
        }
    }
    RewriteOrders(x, old_number, repl, kept);
    // Parts of such a vehicle are reached through the vehicle, as the table walk does not visit
    // them as placed objects.
    if (tvehicle* v = AsVehicle(x); v != nullptr && v->vtype == 2)
        for (pjednotka p : v->parts)
            if (p != nullptr && p->attack_target == old) p->attack_target = repl;
}

bool PlacedInTable(const tjednotka* x) {
    // Numbers start at 1, so object n stands in slot n - 1.
    return x->placed != 0 && x->number >= 1 && x->number <= ObjectCount && ObjectTable[x->number - 1] == x;
}

// The placed objects of the table that may refer to `old`, in table order,
// taken from the record of who refers to whom; false when that record does
// not tell: an object follows another, an order names the number, or an
// object outside the placed table (a vehicle's part) targets `old`.
bool PlacedReferrers(const tjednotka* old, int32_t old_number, std::vector<tjednotka*>& out) {
    // Goals and orders refer by number, not by link, so with any follower or any order on this
    // number the caller has to walk the whole table.
    if (FollowerCount() != 0 || OrderTargetCount(old_number) != 0) return false;
    HeadReferrers(old, out);
    size_t n = 0;
    for (tjednotka* x : out) {
        // Placed referrers are packed to the front of the same vector. Others are dropped, unless
        // one has `old` as attack target: then only the full walk reaches it through its vehicle.
        if (PlacedInTable(x)) out[n++] = x;
        else if (x->attack_target == old) return false;
    }
    out.resize(n);
    // Sorting by number gives the order of the table walk, so both ways treat the units in the
    // same sequence and the simulation runs alike.
    std::sort(out.begin(), out.end(), [](const tjednotka* a, const tjednotka* b) { return a->number < b->number; });
    return true;
}

// The references to an object whose orders still name it by `old_number`.
void ReplaceReferences(tjednotka* old, int32_t old_number, tjednotka* repl, std::string_view kept) {
    std::vector<tjednotka*> referrers;
    if (PlacedReferrers(old, old_number, referrers)) {
        for (tjednotka* x : referrers) ReplaceReferencesOf(x, old, old_number, repl, kept);
    } else {
        for (int32_t i = 0; i < ObjectCount; ++i)
            if (tjednotka* x = ObjectTable[i]; x != nullptr && x->placed != 0)
                ReplaceReferencesOf(x, old, old_number, repl, kept);
    }
    for (int32_t side = 1; side < kSides; ++side) UnitInterfaceHooks().ReplaceInSideList(side, old, repl);
}

} // namespace

void ReplaceUnitReferences(tjednotka* old, tjednotka* repl, std::string_view kept) {
    if (old == nullptr || old == repl) return;
    ReplaceReferences(old, old->number, repl, kept);
}

// Moves an object to the owner's side, as in a capture. On the same side it only recolours; the
// number and the orders stay and no event is raised.
void ChangeUnitSide(tjednotka* owner, tjednotka* o, bool driving_experience) {
    if (owner == nullptr || o == nullptr) return;
    if (owner->side == o->side) {
        ObjMapHooks().RecolourToSide(o, o->side);
        return;
    }
    ObjectsChanged = true;
    o->unitmode = 1;
    const int32_t old_side = o->side;
    SetObjectSide(o, owner->side);
    const int32_t old_number = o->number;
    // A full table leaves the number as it is rather than writing past the table.
    const int32_t n = FreeSlotFor(old_number);
    // The object moves to its new slot before any reference is cleaned, so from here on old_number
    // is the only way to match orders and goals that still name it.
    if (n != old_number) {
        ObjectTable[old_number - 1] = nullptr;
        ObjectTable[n - 1] = o;
        if (n > ObjectCount) ObjectCount = n;
        o->number = static_cast<int16_t>(n);
        UnitInterfaceHooks().MovePortraitImage(old_number, n);
    }
    // Experience is given only for a vehicle taken from an enemy side, and only to a human owner.
    if (driving_experience && GetAttitude(old_side, o->side) == kEnemy)
        if (tclovek* h = AsHuman(owner)) GiveSkill3Experience(h, 1000);
    UnitInterfaceHooks().AddHistoryEvent(2, old_side, o->side);
    UnitInterfaceHooks().AddHistoryEvent(4, o->side, old_side);
    o->mc_task = 0;
    // Orders of others still name the captured object by its old number.
    ReplaceReferences(o, old_number, nullptr, {});
    ClearOrders(o);
    // The event carries both numbers, since scripts may still know the object by the old one.
    raise_event4(13, o->number, old_number, owner->number, old_side);
    ClearAttackMarks(o);
    // This asks for the owner's task; the captured object's own task was cleared above.
    if (owner->mc_task != 0) UnitAiHooks().NotifyRepairCapture(owner, o);
    ObjMapHooks().RecolourToSide(o, o->side);
}

bool TUnitWorldLinks::SearchLayerValue(int32_t layer, int32_t column, int32_t row, int32_t direction, int32_t& value) {
    // The korv:: prefix here and in the adapters below is needed: without it the name would find
    // the member itself and call it without end.
    return korv::SearchLayerValue(layer, column, row, direction, value);
}
bool TUnitWorldLinks::LocalSideSeesAll() { return LocalShowEverything != 0; }

// A side number out of range answers false or 0 and never indexes the table.
bool TUnitWorldLinks::SideHasAddon15(int32_t side) { return IsSideNumber(side) && SideFacts[side].addon15; }
int32_t TUnitWorldLinks::SideRemoteCount(int32_t side) { return IsSideNumber(side) ? SideFacts[side].remote_count : 0; }
int32_t TUnitWorldLinks::SideComputerCount(int32_t side) {
    return IsSideNumber(side) ? SideFacts[side].computer_count : 0;
}

bool TUnitWorldLinks::AttackWarningOption(int32_t side) { return GetSideGameOption(side, GO_RunAwayWounded); }
bool TUnitWorldLinks::WorkerWarningOption(int32_t side) { return GetSideGameOption(side, GO_RunAwayNonCombat); }
bool TUnitWorldLinks::VehicleWarningOption(int32_t side) { return GetSideGameOption(side, GO_RunAwayVehicles); }

void TUnitObjMapHooks::ReplaceUnitReferences(tjednotka* o) { korv::ReplaceUnitReferences(o, nullptr, {}); }
void TUnitObjMapHooks::ClearUnitLinks(tjednotka* o) { korv::ClearUnitLinks(o); }
void TUnitObjMapHooks::StartNextStep(tjednotka* o) { korv::StartNextStep(o); }
void TUnitObjMapHooks::RemoveMine(int32_t mark) { korv::RemoveMine(mark); }
void TUnitObjMapHooks::FinishOrder(tjednotka* o) { korv::FinishOrder(o, false); }
void TUnitObjMapHooks::ClearOrders(tjednotka* o) { korv::ClearOrders(o); }
void TUnitObjMapHooks::ReplaceOrdersBy(tjednotka* o, char code) {
    // The order is made with code 0 and gets its code only if one was returned.
    if (torder* order = korv::ReplaceOrders(o, 0)) order->code = code;
}
void TUnitObjMapHooks::InsertOrderFirst(tjednotka* o, char code) {
    if (torder* order = korv::InsertOrderFirst(o, 0)) order->code = code;
}
void TUnitObjMapHooks::ReplaceUnitReferencesExcept(tjednotka* o, const char* keep) {
    korv::ReplaceUnitReferences(o, nullptr, keep != nullptr ? std::string_view(keep) : std::string_view());
}
void TUnitObjMapHooks::FallToNeighbourHex(tclovek* h) { korv::FallToNeighbourHex(h); }
void TUnitObjMapHooks::ChangeUnitSide(tjednotka* owner, tjednotka* o) { korv::ChangeUnitSide(owner, o); }
bool TUnitObjMapHooks::OnlyAttackOrders(const tjednotka* o) {
    // A unit without orders answers false, so true means at least one order, each of them 'A' or
    // '|'.
    if (o == nullptr || o->orders == nullptr) return false;
    for (const torder* r = o->orders; r != nullptr; r = r->next)
        if (r->code != 'A' && r->code != '|') return false;
    return true;
}

} // namespace korv

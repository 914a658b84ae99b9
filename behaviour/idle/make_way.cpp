/*
 * Collects the hexes a requester needs free into a TMakeWayList and asks the units on them, or
 * lying across edges next to them, to move off. The entry points build a list from a planned path,
 * entrances, exit lanes or a footprint and pass it to ClearHexList, which visits the hexes in
 * order. Units that can yield all follow one link record holding a copy of the whole list, so they
 * share the same hexes to avoid. Others may be reported to the requester's mc_task as blockers.
 */
#include "behaviour/idle/make_way.h"

#include <algorithm>
#include <memory>
#include <string>

#include "behaviour/unit_ai_hooks.h"
#include "behaviour/unit_makeway.h"
#include "core/log.h"
#include "platform/error.h"
#include "world/geometry/hex.h"
#include "world/geometry/hexlist.h"
#include "world/map/mapgrid.h"
#include "world/rules/def_buildings.h"
#include "world/units/queries.h"

namespace korv {

bool TMakeWayList::Add(int32_t x, int32_t y) {
    // A full list refuses the hex and stays as it was; callers that ignore the result drop the
    // excess silently.
    if (count >= room) return false;
    hexes[count][0] = x;
    hexes[count][1] = y;
    ++count;
    return true;
}

namespace {

// The object follows the list's link, made on first use.
void Link(tjednotka* requester, tjednotka* x, const TMakeWayList& list, tunitlink*& link) {
    // The link goes back through the reference, so the first yielding unit of a request creates it
    // and later ones join the same record; with no such unit none is made.
    if (link == nullptr) {
        link = AddUnitLink(requester);
        // Copies every slot, so those past count carry the list's zeros; length below marks the
        // valid part, 8 for a list of 9 hexes.
        for (int32_t i = 0; i < kUnitLinkPath; ++i) {
            link->path[i][0] = list.hexes[i][0];
            link->path[i][1] = list.hexes[i][1];
        }
        // Readers take the first hex and `length` more.
        link->length = static_cast<uint8_t>(list.count > 0 ? list.count - 1 : 0);
    }
    FollowUnitLink(x, link);
}

void ReportBlocker(tjednotka* requester, tjednotka* x) {
    // Only a blocker in state 4 is passed on, and only when the requester has an mc_task;
    // otherwise nothing happens.
    if (x->state == 4 && requester->mc_task != 0) UnitAiHooks().McMoveHandleBlocker(requester->mc_task, requester, x);
}

bool IsHeadOrderObject(const tjednotka* requester, const tjednotka* x) {
    return requester->orders != nullptr && requester->orders->p3 != 0 && requester->orders->p3 == x->number;
}

// The objects lying across the edges marked on one hex.
void ClearEdges(tjednotka* requester, int32_t x, int32_t y, const TMakeWayList& list, tunitlink*& link) {
    // In near_dirs bit k stands for the neighbour in direction k; a marked edge with no unit
    // behind it is passed over.
    const thexcell* c = HexAt(x, y);
    if (c == nullptr) return;
    for (int32_t k = 0; k < 6; ++k) {
        if ((c->near_dirs & (1u << k)) == 0) continue;
        const thexcell* n = HexAt(x + HexDirX[k], y + HexDirY[k]);
        tjednotka* other = n != nullptr ? n->unit : nullptr;
        if (other == nullptr || other == requester) continue;
        // Stricter than the check on the hex itself: state 3 is required whatever the requester's
        // kind, and neutral units get no exception.
        if (other->state == 3 && other->serve_request == nullptr && !IsEnemyOf(other, requester))
            Link(requester, other, list, link);
        else
            ReportBlocker(requester, other);
    }
}

} // namespace

void ClearHexesOfUnits(tjednotka* r, int32_t x, int32_t y, bool ask_neutral, const TMakeWayList& list,
                       tunitlink*& link) {
    // Leaving here skips the edge checks further down as well.
    if (IsBlockedOrOutside(x, y)) return;
    tjednotka* other = Hex(x, y).unit;
    if (other != nullptr && other != r) {
        // A building asks units in state 4, any other requester units in state 3; with
        // ask_neutral, units of nation 0 qualify in any state.
        const uint8_t ready = r->kind == kKindBuilding ? 4 : 3;
        const bool willing = (ask_neutral && other->nation == 0) || (!IsEnemyOf(other, r) && other->state == ready);
        // A willing unit that has a serve_request, or is the object of the requester's head order,
        // is left alone: neither linked nor reported.
        if (willing && other->serve_request == nullptr && !IsHeadOrderObject(r, other)) Link(r, other, list, link);
        else if (!willing) ReportBlocker(r, other);
    }
    if (r->size == 3 || r->size == 4) {
        ClearEdges(r, x, y, list, link);
    } else if (r->size == 5) {
        // Size 5 checks the edges of the six hexes around this one, not those of this hex.
        for (int32_t k = 0; k < 6; ++k)
            if (HexAt(x + HexDirX[k], y + HexDirY[k]) != nullptr) ClearEdges(r, x + HexDirX[k], y + HexDirY[k], list, link);
    }
}

void ClearHexList(tjednotka* requester, bool ask_neutral, const TMakeWayList& list) {
    tunitlink* link = nullptr;
    for (int32_t i = 0; i < list.count; ++i)
        ClearHexesOfUnits(requester, list.hexes[i][0], list.hexes[i][1], ask_neutral, list, link);
}

TMakeWayList PlannedPathHexes(const tjednotka* o) {
    TMakeWayList list;
    if (o->size < 1 || o->size > 5 || o->plan == 0) return list;
    int32_t x = o->x, y = o->y;
    list.Add(x, y);
    int32_t run = o->dir % 6;
    // The plan packs eight 4-bit codes, lowest bits first. A 0 is skipped rather than ending the
    // path, and the result is at most nine hexes, start included.
    const uint32_t plan = static_cast<uint32_t>(o->plan);
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t c = static_cast<int32_t>((plan >> (4 * i)) & 15u);
        if (c == 0) continue;
        int32_t d = -1;
        if (o->size <= 2) {
            if (c <= 6) d = c - 1;
        } else {
            // Codes are relative to run: 2 goes straight on, 1 and 3 turn one direction down or
            // up. From run 0, code 5 gives (0 + 5 + 4) % 6 = 3, a step straight back, and the
            // reversal below then restores 0.
            run = (run + c + 4) % 6;
            if (c <= 6) d = run;
            // Backing up leaves the unit facing the other way, as the steps do.
            if (c >= 4 && c <= 6) run = (run + 3) % 6;
        }
        if (d < 0) continue;
        x += HexDirX[d];
        y += HexDirY[d];
        list.Add(x, y);
    }
    return list;
}

void ClearPlannedPath(tjednotka* o) { ClearHexList(o, false, PlannedPathHexes(o)); }

void vyklidit_vstupy(tjednotka* o) {
    if (o->kind == kKindVehicle) throw Error("Vehicle not supported in 'vyklidit_vstupy'");
    // A human asks for the building it is in but stays the requester, so ClearHexesOfUnits looks
    // for state 3, not the 4 a building would use.
    tjednotka* b = o;
    if (tclovek* h = AsHuman(o)) b = h->inside;
    tbuilding* bd = AsBuilding(b);
    if (bd == nullptr || bd->entrances == nullptr) return;
    TMakeWayList list;
    list.room = kUnitLinkPath - 1;
    const thexlist& e = *bd->entrances;
    const int32_t n = std::min<int32_t>(e.count, static_cast<int32_t>(e.hexes.size()));
    for (int32_t i = 0; i < n; ++i) {
        // Entrances are offsets from the building's place; the first one refused is logged once
        // and ends the loop.
        if (list.Add(bd->x + e[i].x, bd->y + e[i].y)) continue;
        DebugLog(1, "Building " + std::to_string(bd->number) + " has " + std::to_string(n) +
                        " entrances; the first " + std::to_string(kUnitLinkPath - 1) + " are cleared");
        break;
    }
    ClearHexList(o, true, list);
}

TMakeWayList BuildingExitHexes(const tjednotka* b, int32_t n) {
    if (b->kind != kKindBuilding) throw Error("Nikdo jiny nez budova nema vyjezd, aby ho vyklidil");
    TMakeWayList list;
    const int32_t f = b->dir % 6;
    // The lanes start at the building's own hex and at its neighbours two directions either side
    // of the facing. With n = 3 each lane takes steps 2, 3 and 4, nine hexes in all; when the list
    // fills up, the third lane loses hexes first.
    const int32_t starts[3][2] = {{b->x + HexDirX[(f + 4) % 6], b->y + HexDirY[(f + 4) % 6]},
                                  {b->x, b->y},
                                  {b->x + HexDirX[(f + 2) % 6], b->y + HexDirY[(f + 2) % 6]}};
    for (const auto& s : starts)
        for (int32_t step = 2; step <= n + 1; ++step)
            list.Add(s[0] + step * HexDirX[f], s[1] + step * HexDirY[f]);
    return list;
}

void ClearBuildingExit(tjednotka* b, int32_t n) { ClearHexList(b, true, BuildingExitHexes(b, n)); }

TMakeWayList BuildSiteHexes(int32_t kind, int32_t x, int32_t y, int32_t facing) {
    TMakeWayList list;
    list.room = kUnitLinkPath - 1;
    if (kind < 1 || kind > MaxBuildings) return list;
    // Any facing is first brought into 0 to 5, so -1 becomes 5. The turned shape is a separate
    // list, freed when this function returns.
    std::unique_ptr<thexlist> turned(RotateShape(&tdefbuildings.buildings[kind].shape, ((facing % 6) + 6) % 6));
    const int32_t n = std::min<int32_t>(turned->count, static_cast<int32_t>(turned->hexes.size()));
    for (int32_t i = 0; i < n && list.Add(x + (*turned)[i].x, y + (*turned)[i].y); ++i) {}
    return list;
}

void ClearBuildSite(tjednotka* worker, int32_t kind, int32_t x, int32_t y, int32_t facing) {
    ClearHexList(worker, true, BuildSiteHexes(kind, x, y, facing));
}

} // namespace korv

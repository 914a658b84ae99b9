/*
 * Moves a group of units along a path of waypoints. Creation stores the path and gives each member
 * a small state; every step then surveys the members, ends the task if all are done, deals with a
 * stuck member, and moves each member through its states: new, moving, held back, at a waypoint,
 * arrived, done. Member states are matched to the task's units by index, so a lost unit's entry is
 * set to 0 instead of closing the gap. A separate entry handles a unit in the way, and the whole
 * state can be saved and loaded.
 */
#include "ai/mc_move.h"

#include <algorithm>

#include "ai/mc_kind_common.h"
#include "ai/mc_save_helpers.h"
#include "ai/mc_tasks.h"
#include "behaviour/orders.h"
#include "platform/error.h"
#include "core/savestream.h"
#include "world/economy/script_events.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/units/allegiance.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// Save keywords of the move record, by their number in the keyword table.
constexpr uint8_t kKwPos = 18, kKwState = 23, kKwRestricts = 154, kKwDistance = 222, kKwPath = 231;

// Options count from 1 and are on only when positive: option 6 is params[5].
bool Opt(const tmctask& t, int32_t n) { return t.params[n - 1] > 0; }
char MoveCode(const tmctask& t) { return Opt(t, 6) ? 'a' : 'M'; }

bool InVehicle(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h != nullptr && AsVehicle(h->inside) != nullptr;
}
// Compares vision slots, not side numbers, so two sides that share a slot are one team.
bool SameTeam(const tjednotka* a, const tjednotka* b) { return GetVisionSlot(a->side) == GetVisionSlot(b->side); }
bool IsEmptyManual(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    return v != nullptr && v->control == 1 && v->driver == nullptr;
}
bool IsFreeHuman(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h != nullptr && h->inside == nullptr && GetHumanClassType(o) != 6;
}

// The hex of waypoint wp (1-based), held to the path.
void Waypoint(const tmcmove& m, int32_t wp, int32_t& x, int32_t& y) {
    // Waypoint 7 of a 5-waypoint path gives index 4, and 0 gives index 0. The path must not be
    // empty, as clamp needs its lower bound not above the upper; McMoveStep ends such a task
    // before it gets here.
    const int32_t i = std::clamp(wp, 1, static_cast<int32_t>(m.pathCount)) - 1;
    x = m.path[i][0];
    y = m.path[i][1];
}
int16_t DistanceTo(const tmcmove& m, const tjednotka* o, int32_t wp) {
    int32_t x, y;
    Waypoint(m, wp, x, y);
    return static_cast<int16_t>(HexDistance(o->x, o->y, x, y));
}
void MoveTo(const tmcmove& m, tjednotka* o, char code, int32_t wp) {
    int32_t x, y;
    Waypoint(m, wp, x, y);
    AppendMcMove(o, code, x, y);
}
// Looks through the whole order chain, not just the current order. For code 'a' a '^' order to the
// same hex counts too.
bool HasMoveTo(const tjednotka* o, char code, int32_t x, int32_t y) {
    for (const torder* p = o->orders; p != nullptr; p = p->next)
        if ((p->code == code || (code == 'a' && p->code == '^')) && p->p1 == x && p->p2 == y) return true;
    return false;
}

void Stop(tjednotka* o) {
    // Only a move in front is replaced, so a member that is entering or attacking carries on.
    if (o->orders == nullptr || (o->orders->code != 'M' && o->orders->code != 'a')) return;
    torder* r = ReplaceOrders(o, 1);
    r->code = '4';
    r->p4 = 0;
}

bool HasEnterOrder(const tmctask& t, const tjednotka* v) {
    for (int32_t i = 0; i < t.unitCount; ++i)
        if (const tjednotka* o = t.units[i] != 0 ? GetObjectByNumber(t.units[i]) : nullptr)
            if (HasOrderFor(o, v, 'E')) return true;
    return false;
}

// A member reached its waypoint: arrived at the last, else waiting there.
void Reach(const tmcmove& m, tmcmovemember& s, tjednotka* o) {
    // At the last waypoint the member is not stopped, so its move order can run on to the exact
    // hex although the distance already counted as reached.
    if (s.waypoint >= m.pathCount) {
        s.moveStep = kMoveArrived;
        return;
    }
    s.moveStep = kMoveAtWaypoint;
    s.atWaypoint = 1;
    Stop(o);
}

void AttackBlocker(tmctask& t, tjednotka* blocker) {
    bool first = true;
    for (int32_t i = 0; i < t.unitCount; ++i) {
        tjednotka* o = t.units[i] != 0 ? GetObjectByNumber(t.units[i]) : nullptr;
        // Skipping members that already have this attack order keeps repeated calls from stacking
        // orders.
        if (o == nullptr || HasOrderFor(o, blocker, 'A')) continue;
        torder* a = InsertOrderFirst(o, 1);
        a->code = 'A';
        a->p3 = blocker->number;
        // The mark is tried only with the first member that gets a new order; the side must be a
        // valid index.
        if (first && o->side < kSides) SetAttackMark(blocker, o->side, 0);
        first = false;
    }
}

// The first unit in a standing movement state of another team near the member.
tjednotka* FindBlocker(const tjednotka* s) {
    auto at = [&](int32_t x, int32_t y) -> tjednotka* {
        if (CurrentMap == nullptr || IsOutsideMap(x, y)) return nullptr;
        tjednotka* o = Hex(x, y).unit;
        return o != nullptr && o->state == 4 && !SameTeam(o, s) ? o : nullptr;
    };
    if (tjednotka* o = at(s->x, s->y)) return o;
    // Looks outward in six directions, up to three hexes each, and beside the line at steps 1 and
    // 2; for direction 0 the sides are 5 and 1. Step 3 leaves out the sides, so nothing farther
    // than three hexes is looked at. The first hit is not always the nearest, as one direction is
    // finished before the next begins.
    for (int32_t k = 0; k < 6; ++k) {
        for (int32_t l = 1; l <= 3; ++l) {
            const int32_t x = s->x + HexDirX[k] * l, y = s->y + HexDirY[k] * l;
            if (tjednotka* o = at(x, y)) return o;
            if (l == 3) continue;
            for (int32_t side : {(k + 5) % 6, (k + 1) % 6})
                if (tjednotka* o = at(x + HexDirX[side], y + HexDirY[side])) return o;
        }
    }
    return nullptr;
}

void HandleStuck(tmctask& t, tmcmove& m) {
    // Here moveState holds the number of the stuck member, which may have died or left the task
    // since it was set.
    tjednotka* s = GetObjectByNumber(m.moveState);
    if (s == nullptr || s->mc_task != t.id) return;
    const int32_t idx = [&] {
        for (int32_t i = 0; i < t.unitCount; ++i)
            if (t.units[i] == s->number) return i;
        return -1;
    }();
    if (idx < 0) return;
    tjednotka* b = FindBlocker(s);
    // A hostile blocker is attacked, and the waypoints stay as they are.
    if (b != nullptr && !IsAbleFriendOf(s, b)) {
        AttackBlocker(t, b);
        return;
    }
    // With option 7 the group keeps trying when no blocker is found. Otherwise the stuck member's
    // waypoint counts as reached for everyone.
    if (b == nullptr && Opt(t, 7)) return;
    tmcmovemember& st = m.memberState[idx];
    Reach(m, st, s);
    m.reachedWaypoint = st.waypoint;
    // Puts the whole group on the stuck member's state. If it was stuck on the way to waypoint 3
    // of 5, all now stand at 3, and without option 3 the same step sends them on to 4.
    for (int32_t i = 0; i < t.unitCount; ++i) {
        tjednotka* o = t.units[i] != 0 ? GetObjectByNumber(t.units[i]) : nullptr;
        if (o == nullptr) continue;
        tmcmovemember& e = m.memberState[i];
        e.moveStep = st.moveStep;
        e.atWaypoint = st.atWaypoint;
        if (e.moveStep != kMoveArrived) Stop(o);
        e.waypoint = m.reachedWaypoint;
    }
}

} // namespace

void McMoveCreate(int32_t slot, const std::vector<int32_t>& units,
                  const std::vector<std::pair<int32_t, int32_t>>& path) {
    if (path.size() > static_cast<size_t>(kMcMovePath)) throw Error("Mc error! Path longer than 200 waypoints");
    tmctask& t = McTaskTable[slot];
    t.moveData = std::make_unique<tmcmove>();
    tmcmove& m = *t.moveData;
    m.pathCount = static_cast<int16_t>(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        m.path[i][0] = static_cast<int16_t>(path[i].first);
        m.path[i][1] = static_cast<int16_t>(path[i].second);
    }
    // The path and the task's options must be in place by now, because SetupMoveMember reads both;
    // it would set waypoint 0 for an empty path.
    SetMcTaskUnits(slot, units, true);
    for (int32_t i = 0; i < t.unitCount; ++i) SetupMoveMember(slot, i);
}

void SetupMoveMember(int32_t slot, int32_t index) {
    tmctask& t = McTaskTable[slot];
    if (!t.moveData || index < 0 || index >= kMcUnits) return;
    tmcmove& m = *t.moveData;
    tmcmovemember& s = m.memberState[index];
    if (t.unitCount == 0 || m.pathCount == 0) {
        s.waypoint = 0;
    } else if (!Opt(t, 3)) {
        // Without option 3 a member joins at the farthest waypoint of the others: with others at 2
        // and 4 it gets 4. Passengers and driverless vehicles do not count.
        int16_t best = 0;
        for (int32_t i = 0; i < t.unitCount; ++i) {
            if (i == index || t.units[i] == 0) continue;
            const tjednotka* o = GetObjectByNumber(t.units[i]);
            if (o == nullptr || InVehicle(o) || IsDriverlessVehicle(o)) continue;
            best = std::max(best, m.memberState[i].waypoint);
        }
        s.waypoint = best > 0 ? best : 1;
    } else {
        // With option 3 the first member sets the waypoint for the rest, so it has to be set up
        // before them.
        s.waypoint = index == 0 ? 1 : m.memberState[0].waypoint;
    }
    s.moveStep = kMoveNew;
    s.distance = 0;
    s.atWaypoint = 1;
}

void AddMoveMember(int32_t slot, int32_t number, int32_t from) {
    tmctask& t = McTaskTable[slot];
    // A full task or a bad source index adds nothing, and a number already listed is not added
    // twice.
    if (!t.moveData || t.unitCount >= kMcUnits || from < 0 || from >= t.unitCount) return;
    for (int32_t i = 0; i < t.unitCount; ++i)
        if (t.units[i] == number) return;
    tmcmovemember& s = t.moveData->memberState[t.unitCount];
    s = tmcmovemember{t.moveData->memberState[from].waypoint, kMoveNew, 0, 1};
    t.units[t.unitCount++] = static_cast<int16_t>(number);
    // The new member carries the task, so that it can be let go again.
    if (tjednotka* o = GetObjectByNumber(number); o != nullptr && o->mc_task == 0) o->mc_task = t.id;
}

void McMoveStep(int32_t slot) {
    tmctask& t = McTaskTable[slot];
    if (!t.moveData) return;
    tmcmove& m = *t.moveData;
    const char code = MoveCode(t);
    // A value of 1 just turns waiting on, with a gap of 4; a larger value is the gap itself.
    if (Opt(t, 1)) m.waitGap = t.params[0] == 1 ? 4 : t.params[0];
    if (m.pathCount == 0 || t.unitCount == 0) {
        // The id is copied because killing the task may clear the slot that t and m refer to;
        // neither is used afterwards.
        const int32_t id = t.id;
        raise_event2(kEvMcDone, id, 0);
        KillMcTask(id);
        return;
    }
    // Survey.
    bool all_waiting = true, all_done = true, all_held = true;
    // The flags start true and any counted member can clear them. Passengers, driverless vehicles
    // and lost units have no say, so with nobody left to count all_done stays true and the task
    // ends.
    for (int32_t i = 0; i < t.unitCount; ++i) {
        if (t.units[i] == 0) continue;
        tjednotka* o = GetObjectByNumber(t.units[i]);
        if (o == nullptr || !IsReadyForOrders(o)) {
            if (o != nullptr) o->mc_task = 0;
            t.units[i] = 0;
            continue;
        }
        if (InVehicle(o)) continue;
        if (IsDriverlessVehicle(o)) {
            // A driverless vehicle stays only while some member has an order to enter it.
            if (!HasEnterOrder(t, o)) {
                o->mc_task = 0;
                t.units[i] = 0;
            }
            continue;
        }
        tmcmovemember& s = m.memberState[i];
        all_waiting = all_waiting && s.atWaypoint != 0;
        all_done = all_done && s.moveStep == kMoveDone;
        all_held = all_held && (s.moveStep == kMoveHeld || s.moveStep == kMoveAtWaypoint);
        if (s.moveStep == kMoveMoving || s.moveStep == kMoveHeld) s.distance = DistanceTo(m, o, s.waypoint);
    }
    const bool wait = Opt(t, 1);
    int32_t farthest = 0;
    if (wait) {
        bool any = false;
        for (int32_t i = 0; i < t.unitCount; ++i) {
            const tjednotka* o = t.units[i] != 0 ? GetObjectByNumber(t.units[i]) : nullptr;
            if (o == nullptr || InVehicle(o) || IsDriverlessVehicle(o)) continue;
            // The largest remaining distance belongs to the rearmost member, against which the
            // others are measured below.
            farthest = any ? std::max<int32_t>(farthest, m.memberState[i].distance) : m.memberState[i].distance;
            any = true;
        }
        if (!any) all_done = true;
    }
    if (all_done) {
        const int32_t id = t.id;
        raise_event2(kEvMcDone, id, t.unitCount < 1 ? 0 : 1);
        KillMcTask(id);
        return;
    }
    // Runs after the survey, so the flags used below still describe the members as they were
    // before any change made here.
    if (m.moveState != 0) HandleStuck(t, m);
    // Advance.
    std::vector<int32_t> release;
    for (int32_t i = 0; i < t.unitCount; ++i) {
        tjednotka* o = t.units[i] != 0 ? GetObjectByNumber(t.units[i]) : nullptr;
        if (o == nullptr) continue;
        tmcmovemember& s = m.memberState[i];
        if (InVehicle(o)) {
            // A passenger is reset to new at the group's waypoint, so once it gets out the next
            // step gives it a fresh move order.
            s.moveStep = kMoveNew;
            s.waypoint = m.reachedWaypoint;
            s.atWaypoint = 0;
            continue;
        }
        if (IsDriverlessVehicle(o)) continue;
        switch (s.moveStep) {
        case kMoveNew:
            s.moveStep = kMoveMoving;
            s.atWaypoint = 0;
            s.distance = DistanceTo(m, o, s.waypoint);
            MoveTo(m, o, code, s.waypoint);
            break;
        case kMoveMoving: {
            // With the rearmost at 20 and a gap of 4, a member at 15 is held because 5 > 4, while
            // one at 16 goes on.
            if (wait && farthest - s.distance > m.waitGap) {
                s.moveStep = kMoveHeld;
                Stop(o);
                break;
            }
            // Option 2 asks for the exact hex. Otherwise a distance of 5 is enough for a vehicle
            // but not for a human, who needs 3 or less.
            const bool reached = Opt(t, 2) ? s.distance == 0 : s.distance < (AsVehicle(o) != nullptr ? 6 : 4);
            if (reached) {
                Reach(m, s, o);
            } else {
                int32_t x, y;
                Waypoint(m, s.waypoint, x, y);
                // Renews the move if other orders replaced it, without piling up copies.
                if (!HasMoveTo(o, code, x, y)) AppendMcMove(o, code, x, y);
            }
            break;
        }
        case kMoveArrived: {
            s.moveStep = kMoveDone;
            release.push_back(o->number);
            const int32_t driver = GetDriverOf(o);
            if (driver > 0) release.push_back(driver);
            break;
        }
        case kMoveHeld:
            // When everyone is held or waiting, nobody would move to close the gap. One held
            // member is then counted as having reached its waypoint, and clearing the flag keeps
            // it to one per step.
            if (all_held) {
                s.distance = static_cast<int16_t>(farthest);
                all_held = false;
                // The resume limit is well below the default gap of 4, so a held member does not
                // switch between stopping and going at every small change.
                Reach(m, s, o);
            } else if (farthest - s.distance < 2) {
                s.moveStep = kMoveMoving;
                MoveTo(m, o, code, s.waypoint);
            }
            break;
        case kMoveAtWaypoint:
            // With option 3 all counted members must have been waiting at the survey; one that
            // arrives during this step counts from the next.
            if (!Opt(t, 3) || all_waiting) {
                s.moveStep = kMoveMoving;
                s.atWaypoint = 0;
                s.waypoint = static_cast<int16_t>(std::min<int32_t>(s.waypoint + 1, m.pathCount));
                s.distance = DistanceTo(m, o, s.waypoint);
                MoveTo(m, o, code, s.waypoint);
                // This value only grows here, so a straggler cannot pull passengers back to an
                // earlier waypoint.
                m.reachedWaypoint = std::max(m.reachedWaypoint, s.waypoint);
            }
            break;
        case kMoveDone: release.push_back(o->number); break;
        default: break;
        }
    }
    // Members are released after the loop, since removing them inside it could upset the unit list
    // being walked.
    for (int32_t n : release) RemoveMcTaskUnit(slot, n, 0);
    // Each report of a stuck member is handled once and must be set again if the member stays
    // stuck.
    m.moveState = 0;
}

void McMoveHandleBlocker(int32_t task_id, tjednotka* member, tjednotka* blocker) {
    const int32_t slot = LiveMcSlot(task_id, kMcMove);
    // A task that is no longer live, and a blocker from the member's own task, are ignored.
    if (slot < 0 || member == nullptr || blocker == nullptr || member->mc_task == blocker->mc_task) return;
    tmctask& t = McTaskTable[slot];
    if (!t.moveData) return;
    // Own and friendly blockers get a '4' order, the same code Stop gives; others are attacked
    // unless option 4 is on.
    if (!IsEmptyManual(blocker)) {
        if (SameTeam(member, blocker) || IsAbleFriendOf(member, blocker)) InsertOrderFirst(blocker, 1)->code = '4';
        else if (!Opt(t, 4)) AttackBlocker(t, blocker);
        return;
    }
    if (Opt(t, 5)) return;
    for (int32_t i = 0; i < t.unitCount; ++i) {
        tjednotka* o = t.units[i] != 0 ? GetObjectByNumber(t.units[i]) : nullptr;
        if (o == nullptr || !IsFreeHuman(o)) continue;
        // The vehicle joins at the human's waypoint, and the enter order keeps McMoveStep from
        // dropping it while it has no driver. If the first free human already has the order,
        // nobody else is sent.
        if (!HasOrderFor(o, blocker, 'E')) {
            torder* e = InsertOrderFirst(o, 1);
            e->code = 'E';
            e->p3 = blocker->number;
            AddMoveMember(slot, blocker->number, i);
        }
        return;
    }
    // No free human was found to take the empty vehicle, so it is treated as an obstacle.
    if (!Opt(t, 4)) AttackBlocker(t, blocker);
}

// Writes no end keyword, yet McMoveLoad reads until END_OF_SPECS, so the caller has to add it.
// ACTIVE and kKwDistance each have two meanings: within a member they are its waypoint and
// distance, outside the group's reached waypoint and waiting gap.
void McMoveSave(const tmcmove& m, int32_t unit_count) {
    using namespace mckw;
    SaveWriteKeyword(UNITS);
    SaveWriteInt(unit_count);
    SaveNewLine();
    SaveIndent();
    for (int32_t i = 0; i < unit_count; ++i) {
        const tmcmovemember& s = m.memberState[i];
        SaveWriteKeyword(ACTIVE);
        SaveWriteInt(s.waypoint);
        SaveWriteKeyword(kKwState);
        SaveWriteInt(s.moveStep);
        SaveWriteKeyword(kKwPos);
        SaveWriteBool(s.atWaypoint != 0);
        SaveWriteKeyword(kKwDistance);
        SaveWriteInt(s.distance);
        SaveNewLine();
    }
    SaveUnindent();
    SaveWriteKeyword(kKwPath);
    SaveWriteInt(m.pathCount);
    SaveNewLine();
    SaveIndent();
    for (int32_t i = 0; i < m.pathCount; ++i) {
        SaveWriteInt(m.path[i][0]);
        SaveWriteInt(m.path[i][1]);
        SaveNewLine();
    }
    SaveUnindent();
    SaveKeywordInt(ACTIVE, m.reachedWaypoint);
    SaveKeywordInt(kKwDistance, m.waitGap);
    if (m.moveState != 0) SaveKeywordInt(kKwRestricts, m.moveState);
}

std::unique_ptr<tmcmove> McMoveLoad() {
    using namespace mckw;
    auto m = std::make_unique<tmcmove>();
    // Members without a saved record start afresh at waypoint 1.
    for (auto& s : m->memberState) s = tmcmovemember{1, kMoveNew, 0, 1};
    for (;;) {
        const uint8_t k = LoadReadKeyword();
        switch (k) {
        case END_OF_SPECS: return m;
        case UNITS: {
            const int32_t n = LoadCount();
            for (int32_t i = 0; i < n; ++i) {
                tmcmovemember& s = m->memberState[i];
                // The four fields may come in any order, but there must be exactly four keywords
                // per member.
                for (int32_t f = 0; f < 4; ++f) {
                    const uint8_t fk = LoadReadKeyword();
                    if (fk == kKwPos) s.atWaypoint = LoadReadBool() ? 1 : 0;
                    else if (fk == kKwState) s.moveStep = static_cast<uint8_t>(LoadIntIn(0, kMoveDone));
                    else if (fk == ACTIVE) s.waypoint = static_cast<int16_t>(LoadIntIn(0, kMcMovePath));
                    else if (fk == kKwDistance) s.distance = static_cast<int16_t>(LoadIntIn(0, 32767));
                    else if (fk == 0) RaiseUnknownKeyword();
                    else RaiseUnexpectedKeyword(fk);
                }
            }
            break;
        }
        case ACTIVE: m->reachedWaypoint = static_cast<int16_t>(LoadIntIn(0, kMcMovePath)); break;
        case kKwDistance: m->waitGap = static_cast<int16_t>(LoadIntIn(-128, 127)); break;
        case kKwRestricts: m->moveState = LoadIntIn(0, 32767); break;
        case kKwPath: {
            const int32_t n = LoadIntIn(0, kMcMovePath);
            for (int32_t i = 0; i < n; ++i) {
                m->path[i][0] = static_cast<int16_t>(LoadIntIn(-32768, 32767));
                m->path[i][1] = static_cast<int16_t>(LoadIntIn(-32768, 32767));
            }
            m->pathCount = static_cast<int16_t>(n);
            break;
        }
        case 0: RaiseUnknownKeyword();
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

// Drops the path and member states; the step and the member functions check for this and do
// nothing afterwards.
void McMoveFree(int32_t slot) { McTaskTable[slot].moveData.reset(); }

} // namespace korv

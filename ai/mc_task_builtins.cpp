// Task-creating built-ins: each takes a slot of the task table, stores id,
// kind and importance, and fills the kind's record from the script's lists.
#include "ai/mc_task_builtins.h"

#include <string>

#include "ai/mc_attack.h"
#include "ai/mc_base.h"
#include "ai/mc_defend.h"
#include "ai/mc_move.h"
#include "ai/mc_patrol.h"
#include "ai/mc_registry.h"
#include "ai/mc_repair.h"
#include "ai/mc_script_values.h"
#include "ai/mc_skirmish.h"
#include "ai/mc_skirmish_builtins.h"
#include "ai/mc_tasks.h"
#include "ai/mc_withdraw.h"
#include "behaviour/orders.h"
#include "platform/error.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "world/objects/objects.h"

namespace korv {

namespace {

// Option keys of the skirmish, repair and withdrawal tasks.
constexpr int32_t kMcsPosList = 1, kMcsStrategy = 2, kMcsParking = 3;
// These numbers are the keys scripts write, so they must stay fixed. Key 3 carries its value in
// its sign, 3 for on and -3 for off, and needs no second element.
constexpr int32_t kMcrHumArea = 1, kMcrVehArea = 2, kMcrAreaOnly = 3, kMcrHumLimit = 4, kMcrVehLimit = 5,
                  kMcrBuiLimit = 6, kMcrSafety = 7, kMcrRepvArea = 8, kMcrCapvArea = 9, kMcrRepbArea = 10,
                  kMcrCapbArea = 11;
// Keys 1, 2 and 8 describe areas; 4 to 7 set the low and high limits. Key 3 is unused and draws
// the format warning.
constexpr int32_t kMcwHumArea = 1, kMcwVehArea = 2, kMcwHumLo = 4, kMcwHumHi = 5, kMcwVehLo = 6, kMcwVehHi = 7,
                  kMcwCorpseArea = 8;

void Warn(const char* message) { runtime_error_text(builtin_caller, message); }

// Takes a slot for a new task of the kind, gives the script its id and runs
// fill on the slot. A full table is a script failure that touches nothing;
// a fault while filling ends the half-made task before it is passed on.
template <typename Fill>
void Create(tvar& r, uint8_t kind, int32_t priority, Fill fill) {
    const int32_t id = AllocMcTask();
    if (id == -1) throw Error("Mc error!");
    set_var_int(r, id);
    // Started before fill runs, because the fill functions work on the slot and read the task's
    // own fields, as McSkirmishCreate does with the id.
    StartMcTask(id, kind, 0);
    const int32_t slot = McSlotOf(id);
    // Only the low 8 bits are kept, as a signed value: 300 is stored as 44 and 200 as -56. A
    // registry gets no importance here.
    if (kind != kMcRegistry) McTaskTable[slot].importance = static_cast<int8_t>(priority & 0xff);
    try {
        fill(slot);
    } catch (...) {
        // Without this a failed fill would leave a half-filled task holding its slot. The bare
        // throw passes on the original exception.
        KillMcTask(id);
        throw;
    }
}

// LiveMcSlot also checks the kind, so the id of a living task of another kind is refused.
bool IsLiveRegistry(int32_t id) { return LiveMcSlot(id, kMcRegistry) >= 0; }

// Needs the skirmish record to exist, since the setters drop their values without one. A malformed
// element is reported and passed over; the others still apply.
void SkirmishOptions(int32_t slot, const tvar& options) {
    for (const tvar* element : McElements(options)) {
        const std::vector<const tvar*> e = McElements(*element);
        if (element->kind != vk_list || e.empty()) {
            Warn("McSkirmish options list format error.");
            continue;
        }
        const int32_t key = var_to_int(*e[0]);
        // Positions and strategy need a list as second element, so [2, 5] falls through to the
        // warning.
        const bool listed = e.size() > 1 && e[1]->kind == vk_list;
        if (key == kMcsPosList && listed) {
            SetSkirmishPosList(slot, McsValue(*e[1]));
        } else if (key == kMcsStrategy && listed) {
            SetSkirmishStrategy(slot, McsValue(*e[1]));
        } else if (key == kMcsParking && e.size() > 1) {
            // Parking takes a plain number, and a negative one clears the area.
            SetSkirmishParkingArea(slot, var_to_int(*e[1]));
        } else {
            Warn("McSkirmish options list format error.");
        }
    }
}

// The 16-bit field of a repair option key, null for the others.
int16_t* RepairField(tmcrepair& d, int32_t key) {
    switch (key) {
    case kMcrHumArea: return &d.humArea;
    case kMcrVehArea: return &d.vehArea;
    case kMcrHumLimit: return &d.humLimit;
    case kMcrVehLimit: return &d.vehLimit;
    case kMcrBuiLimit: return &d.buiLimit;
    case kMcrRepvArea: return &d.repvArea;
    case kMcrCapvArea: return &d.capvArea;
    case kMcrRepbArea: return &d.repbArea;
    case kMcrCapbArea: return &d.capbArea;
    // The area-only and safety options are not 16-bit fields, so RepairOptions handles them
    // itself.
    default: return nullptr;
    }
}

// Accepts [key, value] pairs and, for the area-only key, also [3], [-3] or the bare number. Each
// element starts as bad and must prove itself, so whatever matches no branch is reported once.
void RepairOptions(tmcrepair& d, const tvar& options) {
    for (const tvar* element : McElements(options)) {
        bool ok = false;
        if (element->kind == vk_list) {
            const std::vector<const tvar*> e = McElements(*element);
            // An empty element gets key 0, which matches no option and so ends in the warning.
            const int32_t key = e.empty() ? 0 : var_to_int(*e[0]);
            // Tested before the length, because this key is complete without a value.
            if (key == kMcrAreaOnly || key == -kMcrAreaOnly) {
                d.areaOnly = key > 0 ? 1 : 0;
                ok = true;
            } else if (e.size() > 1) {
                const int32_t value = var_to_int(*e[1]);
                if (int16_t* field = RepairField(d, key)) {
                    *field = static_cast<int16_t>(value);
                    ok = true;
                } else if (key == kMcrSafety) {
                    // Keeps the low 8 bits: 300 would be stored as 44.
                    d.safety = static_cast<uint8_t>(value);
                    ok = true;
                }
            }
        } else if (element->kind != vk_string && element->kind != vk_none) {
            // Strings and empty values are kept away from the conversion to a number.
            const int32_t key = var_to_int(*element);
            if (key == kMcrAreaOnly || key == -kMcrAreaOnly) {
                d.areaOnly = key > 0 ? 1 : 0;
                ok = true;
            }
        }
        if (!ok) Warn("McRepair options list format error.");
    }
}

void WithdrawOptions(tmcwithdraw& d, const tvar& options) {
    for (const tvar* element : McElements(options)) {
        const std::vector<const tvar*> e = McElements(*element);
        bool ok = false;
        if (element->kind == vk_list && e.size() > 1) {
            const int32_t value = var_to_int(*e[1]);
            // Taken as good in advance; only an unknown key sets it back.
            ok = true;
            switch (var_to_int(*e[0])) {
            case kMcwHumHi: d.humHi = static_cast<int16_t>(value); break;
            case kMcwHumLo: d.humLo = static_cast<int16_t>(value); break;
            case kMcwVehHi: d.vehHi = static_cast<int16_t>(value); break;
            case kMcwVehLo: d.vehLo = static_cast<int16_t>(value); break;
            // The area cases hand over the whole element, key included, instead of the single
            // number read above.
            case kMcwHumArea: ParseAreaSpec(d.humArea, McOption(*element)); break;
            case kMcwVehArea: ParseAreaSpec(d.vehArea, McOption(*element)); break;
            case kMcwCorpseArea: ParseAreaSpec(d.corpseArea, McOption(*element)); break;
            default: ok = false; break;
            }
        }
        if (!ok) Warn("McWithdraw options list format error.");
    }
}

// The arguments are importance, units, parameters, an unread list, technologies and buildings; the
// calls below take them in a different order.
void mc_base(tvar& r, TBuiltinArgs& a) {
    Create(r, kMcBase, a.Int(1), [&](int32_t slot) {
        SetMcTaskUnits(slot, McInts(a.List(2)), false);
        SetBaseBuildList(slot, McRows(a.List(6)));
        SetBaseTechList(slot, McInts(a.List(5)));
        // The fourth list is read by no task: it keeps nothing.
        SetMcTaskParams(slot, McRows(a.List(3)));
        // The task starts without jobs. This line reads baseData unchecked, so the record must
        // exist by now.
        McTaskTable[slot].baseData->jobList.clear();
    });
}

void mc_move(tvar& r, TBuiltinArgs& a) {
    Create(r, kMcMove, a.Int(1), [&](int32_t slot) {
        std::vector<std::pair<int32_t, int32_t>> path;
        // A missing coordinate becomes 0: [5] gives (5, 0) and an empty row gives (0, 0). The row
        // is kept, so the waypoints after it keep their numbers.
        for (const std::vector<int32_t>& p : McRows(a.List(3)))
            path.emplace_back(p.empty() ? 0 : p[0], p.size() < 2 ? 0 : p[1]);
        McMoveCreate(slot, McInts(a.List(2)), path);
        SetMcTaskParams(slot, McRows(a.List(4)));
        tmctask& t = McTaskTable[slot];
        // Must follow SetMcTaskParams, as it reads the first parameter just stored and overrides
        // the third.
        if (t.params[0] > 0) t.params[2] = 1;
        t.moveData->moveState = 0;
        // Every member starts at the first waypoint, counted as there, with
        // its old orders gone.
        for (int32_t i = 0; i < t.unitCount; ++i) {
            tmcmovemember& m = t.moveData->memberState[i];
            m = tmcmovemember{};
            m.waypoint = 1;
            m.atWaypoint = 1;
            if (tjednotka* o = GetObjectByNumber(t.units[i])) ClearOrders(o);
        }
    });
}

void mc_registry(tvar& r, TBuiltinArgs& a) {
    // The first argument is passed to the registry itself, not used as importance; Create ignores
    // the 0 for this kind.
    Create(r, kMcRegistry, 0, [&](int32_t slot) { McRegistryCreate(slot, a.Int(1), McOptions(a.List(2))); });
}

// Gives 1 when the options were applied and 0 for an id that is no live registry, without raising
// an error.
void mc_registry_change_options(tvar& r, TBuiltinArgs& a) {
    const int32_t slot = LiveMcSlot(a.Int(1), kMcRegistry);
    const bool live = slot >= 0 && McTaskTable[slot].registryData;
    if (live) SetRegistryOptions(*McTaskTable[slot].registryData, McOptions(a.List(2)));
    set_var_int(r, live ? 1 : 0);
}

// McDefend, McAttack and McPatrol: bound to a live registry, or nothing.
template <typename CreateOp>
void RegistryBound(tvar& r, TBuiltinArgs& a, uint8_t kind, bool set_units, CreateOp op) {
    // Checked before Create, so a bad registry id costs no task slot and returns -1, unlike a full
    // table, which throws.
    const int32_t reg = a.Int(2);
    if (!IsLiveRegistry(reg)) {
        set_var_int(r, -1);
        return;
    }
    Create(r, kind, a.Int(1), [&](int32_t slot) {
        const tintlist units = McInts(a.List(3));
        // McDefendCreate gets the units only as an argument, while attack and patrol also have
        // them entered in the task beforehand.
        if (set_units) SetMcTaskUnits(slot, units, false);
        op(slot, units, reg, McOptions(a.List(4)));
    });
}

void mc_defend(tvar& r, TBuiltinArgs& a) { RegistryBound(r, a, kMcDefend, false, McDefendCreate); }
void mc_attack(tvar& r, TBuiltinArgs& a) { RegistryBound(r, a, kMcAttack, true, McAttackCreate); }
void mc_patrol(tvar& r, TBuiltinArgs& a) { RegistryBound(r, a, kMcPatrol, true, McPatrolCreate); }

void mc_skirmish(tvar& r, TBuiltinArgs& a) {
    Create(r, kMcSkirmish, a.Int(1), [&](int32_t slot) {
        SetMcTaskUnits(slot, McInts(a.List(2)), false);
        // Has to stand before the options: without the record SetSkirmishPosList and the other
        // setters return without storing anything.
        McSkirmishCreate(slot);
        SkirmishOptions(slot, a.List(3));
    });
}

void mc_repair(tvar& r, TBuiltinArgs& a) {
    Create(r, kMcRepair, a.Int(1), [&](int32_t slot) {
        McRepairCreate(slot, McInts(a.List(2)), McInts(a.List(3)));
        // Dereferences the record, so McRepairCreate must have run first; the withdrawal below
        // depends on the same order.
        RepairOptions(*McTaskTable[slot].repairData, a.List(4));
    });
}

void mc_withdraw(tvar& r, TBuiltinArgs& a) {
    Create(r, kMcWithdraw, a.Int(1), [&](int32_t slot) {
        // Here the second argument is a number and the units list is the third, the reverse of
        // what the other tasks might suggest.
        McWithdrawCreate(slot, McInts(a.List(3)), a.Int(2));
        WithdrawOptions(*McTaskTable[slot].withdrawData, a.List(4));
    });
}

void mc_custom(tvar& r, TBuiltinArgs& a) {
    // A custom task gets units and importance only; no record is filled for it here.
    Create(r, kMcCustom, a.Int(1), [&](int32_t slot) { SetMcTaskUnits(slot, McInts(a.List(2)), false); });
}

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

// Each script name is looked up and tied to its function; the remaining skirmish built-ins
// register themselves through the last call.
void RegisterMcTaskBuiltins() {
    Bind("McBase", mc_base);
    Bind("McMove", mc_move);
    Bind("McRegistry", mc_registry);
    Bind("McRegistryChangeOptions", mc_registry_change_options);
    Bind("McDefend", mc_defend);
    Bind("McAttack", mc_attack);
    Bind("McPatrol", mc_patrol);
    Bind("McSkirmish", mc_skirmish);
    Bind("McRepair", mc_repair);
    Bind("McWithdraw", mc_withdraw);
    Bind("McCustom", mc_custom);
    RegisterMcSkirmishBuiltins();
}

} // namespace korv

/*
 * Writes the task table as one save section and reads it back. A task becomes an IDENT record with
 * its id and kind, then its common fields and the data of its kind, closed by LAST. The kind
 * steers both directions, so the writer and the reader have to agree on what each kind holds.
 * Loading fills the live table as it goes, and a failure part way empties it before the error is
 * passed on.
 */
#include "ai/mc_commands.h"

#include "ai/mc_attack.h"
#include "ai/mc_base.h"
#include "ai/mc_defend.h"
#include "ai/mc_kind_common.h"
#include "ai/mc_move.h"
#include "ai/mc_patrol.h"
#include "ai/mc_registry.h"
#include "ai/mc_repair.h"
#include "ai/mc_skirmish.h"
#include "ai/mc_save_helpers.h"
#include "ai/mc_tasks.h"
#include "ai/mc_withdraw.h"
#include "core/savestream.h"

#include <string>

namespace korv {

namespace {

void SaveArray(uint8_t keyword, const int16_t* values, int32_t count) {
    // An empty list is not written. The count must not exceed kMcUnits, the size of the buffer
    // that widens the values.
    if (count <= 0) return;
    int32_t v[kMcUnits];
    for (int32_t i = 0; i < count; ++i) v[i] = values[i];
    SaveWriteKeyword(keyword);
    SaveIntValues(v, count);
}

void LoadArray(int16_t* values, int16_t& count) {
    const int32_t n = LoadCount();
    for (int32_t i = 0; i < n; ++i) values[i] = static_cast<int16_t>(LoadIntIn(-32768, 32767));
    count = static_cast<int16_t>(n);
}

void SaveSpecs(const tmctask& t) {
    // Found out first, so that a task without data writes neither SPECS nor END_OF_SPECS. A new
    // kind has to be added to both switches here and to the one in LoadMcTask; missing from this
    // one, its data would be left out of the save.
    bool has = false;
    switch (t.kind) {
    case kMcRegistry: has = t.registryData != nullptr; break;
    case kMcDefend: has = t.defendData != nullptr; break;
    case kMcAttack: has = t.attackData != nullptr; break;
    case kMcPatrol: has = t.patrolData != nullptr; break;
    case kMcMove: has = t.moveData != nullptr; break;
    case kMcBase: has = t.baseData != nullptr; break;
    case kMcWithdraw: has = t.withdrawData != nullptr; break;
    case kMcRepair: has = t.repairData != nullptr; break;
    case kMcSkirmish: has = t.skirmishData != nullptr; break;
    default: break;
    }
    if (!has) return;
    SaveWriteKeywordLn(mckw::SPECS);
    SaveIndent();
    switch (t.kind) {
    case kMcRegistry: McRegistrySave(*t.registryData); break;
    case kMcDefend: McDefendSave(*t.defendData); break;
    case kMcAttack: McAttackSave(*t.attackData); break;
    case kMcPatrol: McPatrolSave(*t.patrolData); break;
    case kMcMove: McMoveSave(*t.moveData, t.unitCount); break;
    case kMcBase: McBaseSave(*t.baseData); break;
    case kMcWithdraw: McWithdrawSave(*t.withdrawData); break;
    case kMcRepair: McRepairSave(*t.repairData); break;
    case kMcSkirmish: McSkirmishSave(*t.skirmishData); break;
    default: break;
    }
    SaveUnindent();
    SaveWriteKeywordLn(mckw::END_OF_SPECS);
}

void SaveIdent(int32_t slot) {
    const tmctask& t = McTaskTable[slot];
    SaveWriteKeyword(mckw::IDENT);
    SaveWriteInt(t.id);
    SaveWriteInt(t.kind);
    SaveNewLine();
    // A free slot ends after its id and kind, without LAST. LoadMcCommands likewise does not call
    // LoadMcTask for it, and the two must stay in step.
    if (t.kind != kMcFree) SaveMcTask(slot);
}

} // namespace

void SaveMcTask(int32_t slot) {
    using namespace mckw;
    const tmctask& t = McTaskTable[slot];
    if (t.importance != 0) SaveKeywordInt(IMPORTANCE, t.importance);
    SaveArray(UNITS, t.units, t.unitCount);
    SaveArray(REMEMBER, t.remembered, t.rememberedCount);
    // Parameters are written up to the last one that is not 0: 0, 3, 0, 0 gives n = 2 and the
    // values 0 and 3. The zeros between have to be kept, since a value is known by its place.
    int32_t n = 0;
    for (int32_t i = 0; i < 10; ++i)
        if (t.params[i] != 0) n = i + 1;
    if (n > 0) {
        SaveWriteKeyword(PARAMS);
        SaveWriteInt(n);
        SaveNewLine();
        for (int32_t i = 0; i < n; ++i) SaveWriteInt(t.params[i]);
        SaveNewLine();
    }
    SaveSpecs(t);
    SaveWriteKeywordLn(LAST);
}

void SaveMcCommands() {
    SaveWriteKeywordLn(mckw::MC_COMMANDS);
    SaveIndent();
    // Registries go first because an attack task is bound to its registry while its own record is
    // read, and so needs that one loaded before it.
    for (int32_t s = 0; s < kMcSlots; ++s)
        if (McTaskTable[s].kind == kMcRegistry) SaveIdent(s);
    for (int32_t s = 0; s < kMcSlots; ++s) {
        const tmctask& t = McTaskTable[s];
        // A free slot whose id is above 0 is still written, so that the id survives the save.
        if (t.kind != kMcRegistry && (t.kind != kMcFree || t.id > 0)) SaveIdent(s);
    }
    SaveUnindent();
    SaveWriteKeywordLn(mckw::END_OF_MC_COMMANDS);
}

void LoadMcTask(int32_t slot) {
    using namespace mckw;
    // The caller must have set the kind already: it decides which unit lists are accepted and
    // which loader reads SPECS.
    tmctask& t = McTaskTable[slot];
    for (;;) {
        const uint8_t k = LoadReadKeyword();
        switch (k) {
        case LAST: return;
        case IMPORTANCE: t.importance = static_cast<int8_t>(LoadIntIn(-128, 127)); break;
        case UNITS:
            if (t.kind == kMcRegistry) RaiseUnexpectedKeyword(k);
            LoadArray(t.units, t.unitCount);
            break;
        case REMEMBER:
            if (t.kind == kMcRegistry || t.kind == kMcDefend || t.kind == kMcRepair || t.kind == kMcWithdraw)
                RaiseUnexpectedKeyword(k);
            LoadArray(t.remembered, t.rememberedCount);
            break;
        case PARAMS: {
            const int32_t n = LoadIntIn(0, 10);
            for (int32_t i = 0; i < n; ++i) t.params[i] = static_cast<int8_t>(LoadIntIn(-128, 127));
            break;
        }
        case SPECS:
            // The loader takes over the stream up to END_OF_SPECS, and this loop then goes on
            // until LAST.
            switch (t.kind) {
            case kMcRegistry: t.registryData = McRegistryLoad(); break;
            case kMcDefend: t.defendData = McDefendLoad(); break;
            case kMcAttack: t.attackData = McAttackLoad(); break;
            case kMcPatrol: t.patrolData = McPatrolLoad(); break;
            case kMcMove: t.moveData = McMoveLoad(); break;
            case kMcBase: t.baseData = McBaseLoad(); break;
            case kMcWithdraw: t.withdrawData = McWithdrawLoad(); break;
            case kMcRepair: t.repairData = McRepairLoad(); break;
            case kMcSkirmish: t.skirmishData = McSkirmishLoad(); break;
            default: RaiseUnexpectedKeyword(k); // kinds whose data this build does not hold
            }
            break;
        case 0: RaiseUnknownKeyword();
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

void LoadMcCommands() {
    try {
        for (;;) {
            const uint8_t k = LoadReadKeyword();
            if (k == mckw::END_OF_MC_COMMANDS) return;
            if (k == 0) RaiseUnknownKeyword();
            if (k != mckw::IDENT) RaiseUnexpectedKeyword(k);
            const int32_t id = LoadReadInt();
            // Kinds above kMcWithdraw are refused, so adding one with a higher number means
            // raising this limit.
            const int32_t kind = LoadIntIn(0, kMcWithdraw);
            const int32_t slot = McSlotOf(id);
            // Checked before the slot is used as an index. The id 0 is accepted for a free slot
            // alone.
            if (id < 0 || slot >= kMcSlots || (id == 0 && kind != kMcFree)) RaiseSaveError("Task slot " + std::to_string(slot) + " outside 0..127");
            tmctask& t = McTaskTable[slot];
            // A slot named twice would leave the tasks bound to its first record without it.
            if (t.kind != kMcFree || t.id != 0) RaiseSaveError("Task slot " + std::to_string(slot) + " named twice");
            t.id = id;
            t.kind = static_cast<uint8_t>(kind);
            // The mark is one past the highest slot loaded: slot 5 makes it at least 6.
            if (slot + 1 > McTaskHighWater) McTaskHighWater = slot + 1;
            if (kind != kMcFree) LoadMcTask(slot);
        }
    } catch (...) {
        // Clears the records already read as well, so the caller is not left with half a table.
        ResetMcTasks();
        throw;
    }
}

} // namespace korv

/*
 * Holds the state and the small helpers that the game-state stream's section readers and writers
 * share: the installed hook, the one reading context, range-checked reads and short writing calls.
 * Object references arrive as numbers, possibly before their objects exist, so they are parked in
 * the context with the address they belong to. ResolveFixups later turns them into pointers, and
 * has to run after the objects have been made.
 */
#include "platform/codepage.h"
#include "platform/error.h"
#include "script/builtins/objectives.h"
#include "session/stream/stream_hooks.h"
#include "session/stream/stream_internal.h"
#include "world/objects/objects.h"

namespace korv::session {

namespace {
TStreamHooks g_noHooks;
// Stays non-null because SetStreamHooks swaps null for the default object, so StreamHooks can
// dereference it unchecked.
TStreamHooks* g_hooks = &g_noHooks;
} // namespace

std::array<int32_t, 3> TStreamHooks::GetSmokeIntensity(const tvehicle* v) {
    return {v->smoke_state[0], v->smoke_state[1], v->smoke_state[2]};
}

std::vector<TStreamObjective> TStreamHooks::GetObjectives() {
    std::vector<TStreamObjective> out;
    out.reserve(MissionObjectives.size());
    for (const TObjective& o : MissionObjectives)
        out.push_back({platform::Utf16ToCp1252(o.text), o.params.type, o.params.key, std::string(1, o.params.state)});
    return out;
}

// A list read without states (the short record) shows its entries as old ones.
void TStreamHooks::SetObjectives(const std::vector<TStreamObjective>& list, const std::vector<std::string>& display) {
    MissionObjectives.clear();
    for (const TStreamObjective& o : list) {
        TObjective e;
        e.text = platform::Cp1252ToUtf16(o.text);
        e.params.type = o.kind;
        e.params.key = o.ident;
        // Only the first letter of the state is kept.
        e.params.state = o.state.empty() ? kObjectiveOld : o.state[0];
        MissionObjectives.push_back(std::move(e));
    }
    ObjectivesDisplay.clear();
    for (const std::string& line : display) ObjectivesDisplay.push_back(platform::Cp1252ToUtf16(line));
}

TStreamHooks& StreamHooks() { return *g_hooks; }
// The pointer is kept without taking ownership, so a hook must outlive its installation or be
// replaced with null first.
void SetStreamHooks(TStreamHooks* hooks) { g_hooks = hooks != nullptr ? hooks : &g_noHooks; }

namespace stream {

TReadContext& Ctx() {
    static TReadContext ctx;
    return ctx;
}

namespace {
void PushFixup(int32_t n, TRefPlace place, tbuilding** building) {
    TReadContext& c = Ctx();
    // Tested before the range, so a discarded reference raises no error even when its number is
    // out of range.
    if (c.discard || n == 0) return;
    if (n < -kMaxObjects || n > kMaxObjects) RaiseSaveError("Object number " + std::to_string(n) + " out of range");
    if (static_cast<int32_t>(c.fixups.size()) >= kMaxFixups) RaiseSaveError("Too many object references");
    c.fixups.push_back({n, place, building});
}

// Positive numbers are looked up directly; negative ones need a walk along their own list, which
// ends in null when the number is absent.
pjednotka FindObject(int32_t n) {
    if (n > 0) return GetObjectByNumber(n);
    for (tnegnode* p = NegativeObjects; p != nullptr; p = p->next)
        if (p->obj->number == n) return p->obj;
    return nullptr;
}
} // namespace

// Cleared first, so the place is already null when no fix-up gets stored and until ResolveFixups
// runs.
void AddFixup(int32_t n, TRefPlace place) {
    place.Set(nullptr);
    PushFixup(n, place, nullptr);
}

void AddBuildingFixup(int32_t n, tbuilding** place) {
    *place = nullptr;
    // The empty TRefPlace is what makes ResolveFixups take the building branch.
    PushFixup(n, {}, place);
}

// Places are raw addresses, so the records that contain them must not move or be freed between
// reading and this call.
void ResolveFixups() {
    TReadContext& c = Ctx();
    for (const TFixup& f : c.fixups) {
        pjednotka o = FindObject(f.number);
        if (f.place) f.place.Set(o);
        else *f.building = AsBuilding(o);
    }
    c.fixups.clear();
    c.fixups.shrink_to_fit();
}

int32_t ReadIntIn(int32_t lo, int32_t hi, const char* what) {
    const int32_t v = LoadReadInt();
    if (v < lo || v > hi)
        RaiseSaveError(std::string(what) + " " + std::to_string(v) + " outside " + std::to_string(lo) + ".." +
                       std::to_string(hi));
    return v;
}

uint8_t ReadByteValue(const char* what) { return static_cast<uint8_t>(ReadIntIn(0, 255, what)); }

int32_t ReadCount(int32_t max, const char* what) { return ReadIntIn(0, max, what); }

void ReadRef(TRefPlace place) { AddFixup(LoadReadInt(), place); }

uint8_t NextKeyword() {
    const uint8_t k = LoadReadKeyword();
    // Zero is the keyword reader's answer for a word outside the table, so callers can switch on
    // the result without a case for it.
    if (k == 0) RaiseUnknownKeyword();
    return k;
}

void ExpectKeyword(uint8_t k) {
    const uint8_t got = LoadReadKeyword();
    if (got != k) RaiseKeywordExpected(SaveKeywordTable[k]);
}

void CountError(const std::string& text) { throw Error(text); }

int32_t RefNumber(const tjednotka* o) { return o != nullptr ? o->number : 0; }

void WriteKwInt(uint8_t k, int32_t v) {
    SaveWriteKeyword(k);
    SaveWriteInt(v);
    SaveNewLine();
}

void WriteKwInts(uint8_t k, const int32_t* v, int32_t n) {
    SaveWriteKeyword(k);
    for (int32_t i = 0; i < n; ++i) SaveWriteInt(v[i]);
    SaveNewLine();
}

void WriteKw(uint8_t k) { SaveWriteKeywordLn(k); }

} // namespace stream
} // namespace korv::session

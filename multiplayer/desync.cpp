/*
 * Boils the world down to one number for comparison between machines and keeps a readable record
 * of largely the same facts. Gather, Excluded and SideFlag feed both the sum and the snapshot, so
 * a change to what counts belongs there and has to be the same on every machine. DesyncTick runs
 * the two, and the snapshot's lines go through TLineText into one ring shared by the whole
 * program. A dump reads that ring from its oldest line and leaves it empty.
 */
#include "multiplayer/desync.h"

#include "behaviour/command_queue.h"
#include "behaviour/unit_pass.h"
#include "core/log.h"
#include "core/random.h"
#include "session/lockstep_hooks.h"
#include "session/mission_end.h"
#include "world/economy/bases.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace korv::multiplayer {

namespace {

// A length of 0 marks an unused slot. The text has no terminating zero, and the one-byte length
// limits kDesyncLineMax to 255.
struct TLine {
    uint8_t length = 0;
    char text[kDesyncLineMax];
};

// Preallocated once for the whole program.
std::vector<TLine>& Ring() {
    static std::vector<TLine> ring(kDesyncRingLines);
    return ring;
}
// The slot the next line goes to; once the ring is full, that is also the oldest line.
int32_t g_head = 0;

bool Excluded(int32_t stream) { return stream == 2 || stream == 7 || stream == 9 || (stream >= 17 && stream <= 20); }

// The four flags of a side that count: allied victory, artefact research,
// humans killed, restrictions set.
bool SideFlag(int32_t flag, int32_t side) {
    switch (flag) {
    case 0: return AlliedVictory[side] != 0;
    case 1: return ArtifactResearch[side] != 0;
    case 2: return HumansKilled[side] > 0;
    default: return Restrictions[0][side] != 0;
    }
}
// Set and clear add different numbers, so a flipped flag shows in the sum: with weight 3, flag 0
// adds 21 when set and 39 when clear.
constexpr int32_t kFlagSet[4] = {7, 5, 17, 19}, kFlagClear[4] = {13, 3, 23, 1};
constexpr const char* kFlagNames[4] = {" HF ", " RW ", " RN ", " RV "};

// What the check and the snapshot read of one placed object.
struct TObjectFacts {
    uint8_t kind = 0;
    // What a and b hold depends on the kind: class and summed skills of a human, fuel and weapon
    // of a vehicle, type and level of a building.
    int32_t number = 0, a = 0, b = 0, side = 0, nation = 0;
    int32_t container = 0; // humans inside another object
    int32_t x = 0, y = 0, dir = 0, life = 0, z = 0;
    int32_t activity = 0, p2 = 0, p1 = 0, target = 0, closing = 0;
    std::array<char, 64> orders{};
    int32_t orderCount = 0;
};

bool Gather(tjednotka* o, TObjectFacts& f) {
    if (o == nullptr || o->placed == 0) return false;
    // The callers reuse one record for all objects; without this reset a building would keep the
    // container of a human gathered before it.
    f = TObjectFacts{};
    f.kind = o->kind;
    f.number = o->number;
    f.side = o->side, f.nation = o->nation;
    f.x = o->x, f.y = o->y, f.dir = o->dir, f.life = o->life, f.z = o->state;
    if (tclovek* h = AsHuman(o)) {
        f.a = h->class_;
        f.b = h->skill[0] + h->skill[1] + h->skill[2] + h->skill[3];
        f.container = h->inside != nullptr ? h->inside->number : 0;
    } else if (tvehicle* v = AsVehicle(o)) {
        f.a = v->fuel, f.b = v->weapon;
    } else if (tbuilding* b = AsBuilding(o)) {
        f.a = b->btype, f.b = b->level;
    }
    f.activity = o->activity, f.p2 = o->act_p2, f.p1 = o->act_p1;
    f.target = o->attack_target != nullptr ? o->attack_target->number : 0;
    // Orders beyond the 64th are neither summed nor shown.
    for (const torder* r = o->orders; r != nullptr && f.orderCount < int32_t(f.orders.size()); r = r->next)
        f.orders[size_t(f.orderCount++)] = r->code;
    f.closing = o->plan;
    return true;
}

// The weights depend on position, so the order of these calls is part of the result. Leaving out
// an optional value also shifts what follows: the next value then takes weight 5 instead of 6, for
// example.
void AddFacts(TCheckAccumulator& acc, const TObjectFacts& f) {
    acc.Add(f.kind);
    acc.Add(f.number);
    if (f.kind == kKindCrate || f.kind < kKindHuman || f.kind > kKindCrate) {
        acc.Add(f.x), acc.Add(f.y);
        return;
    }
    acc.Add(f.a), acc.Add(f.b), acc.Add(f.side), acc.Add(f.nation);
    // Zero means not inside anything. A human inside another object is counted by its container
    // and life, not by its own position.
    if (f.container != 0) {
        acc.Add(f.container), acc.Add(f.life);
    } else {
        acc.Add(f.x), acc.Add(f.y), acc.Add(f.dir), acc.Add(f.life), acc.Add(f.z);
    }
    acc.Add(f.activity);
    if (f.activity > 0) acc.Add(f.p2), acc.Add(f.p1);
    if (f.target != 0) acc.Add(f.target);
    for (int32_t i = 0; i < f.orderCount; ++i) acc.Add(f.orders[size_t(i)]);
    acc.Add(f.closing);
}

// A line under construction in a stack buffer: nothing is allocated and no
// format string is parsed (the snapshot writes thousands of lines a tick).
class TLineText {
public:
    TLineText() { Int(GameTick).Str(": "); }
    TLineText& Str(const char* t) {
        while (*t != 0 && n_ < kDesyncLineMax) buf_[n_++] = *t++;
        return *this;
    }
    TLineText& Chr(char c) {
        if (n_ < kDesyncLineMax) buf_[n_++] = c;
        return *this;
    }
    TLineText& Int(int64_t v) {
        char digits[24];
        int k = 0;
        // Negating v directly would overflow for the smallest 64-bit value, so it is done one step
        // closer to zero: -5 becomes 4, then 5.
        uint64_t u = v < 0 ? uint64_t(-(v + 1)) + 1 : uint64_t(v);
        do {
            digits[k++] = char('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (v < 0) Chr('-');
        while (k > 0) Chr(digits[--k]);
        return *this;
    }
    void Add() const { AddDesyncLine(std::string_view(buf_, size_t(n_))); }

private:
    char buf_[kDesyncLineMax];
    int32_t n_ = 0;
};

void SnapshotObject(const TObjectFacts& f) {
    TLineText l;
    const char* name = f.kind == kKindHuman ? "Human " : f.kind == kKindVehicle ? "Vehicle " : "Building ";
    if (f.kind < kKindHuman || f.kind > kKindBuilding) {
        l.Str("Crates ").Int(f.number).Str("; XY:").Int(f.x).Chr(',').Int(f.y).Add();
        return;
    }
    l.Str(name).Int(f.number).Str(" (").Int(f.a).Chr(';').Int(f.b).Str(") /").Int(f.side).Chr('/').Int(f.nation).Str("; ");
    if (f.container != 0) l.Str("inside ").Int(f.container).Str("; L").Int(f.life);
    else l.Str("XYS:").Int(f.x).Chr(',').Int(f.y).Chr(',').Int(f.dir).Str(f.kind == kKindBuilding ? " L" : "; L")
             .Int(f.life).Str(" z").Int(f.z);
    l.Add();
    // The second line holds what the object is doing: activity 3 with p2 7, p1 2 and target 14
    // gives "3.7.2 P14" before the order codes.
    TLineText t;
    t.Chr(' ').Int(f.activity).Chr('.');
    if (f.activity > 0) t.Int(f.p2).Chr('.').Int(f.p1);
    if (f.target != 0) t.Str(" P").Int(f.target);
    for (int32_t i = 0; i < f.orderCount; ++i) t.Chr(f.orders[size_t(i)]);
    t.Str(" |").Int(f.closing).Add();
}

} // namespace

int32_t ComputeCheckValue() {
    TCheckAccumulator acc;
    for (int32_t s = 1; s <= kRandomStreamCount; ++s)
        if (!Excluded(s)) acc.Add(StreamSeed(s));
    acc.Add(Searchcredits);
    acc.Add(FirstUnitSlot);
    acc.Add(NextFirstUnitSlot);
    acc.Add(int16_t(Bases.size()));
    // Checks fall on ticks 5, 25 and so on, so 85 is the last one without the flags and 105 the
    // first with them.
    if (GameTick > kCheckSideFlagsAfter) {
        for (int32_t s = 1; s < kSides; ++s)
            if (PlayedSides[s] != 0) acc.Add(s);
        for (int32_t flag = 0; flag < 4; ++flag)
            for (int32_t s = 1; s < kSides; ++s)
                if (PlayedSides[s] != 0) acc.Add(SideFlag(flag, s) ? kFlagSet[flag] : kFlagClear[flag]);
    }
    TObjectFacts f;
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (Gather(ObjectTable[i], f)) AddFacts(acc, f);
    // Only the type changes: SendCheckValue turns the value back into unsigned, so a sum of
    // 4000000000 is sent as that number, not as a negative one.
    return int32_t(acc.Sum());
}

std::string CheckCommandLine(int32_t tick, int32_t slot, uint32_t value) {
    char text[64];
    // Tick 25, slot 2 and value 1234 give "000025>:000025,0002,0000001234".
    std::snprintf(text, sizeof text, "%06d>:%06d,%04d,%010" PRIu32, tick, tick, slot, value);
    return text;
}

void SendCheckValue() {
    PostCommand(tcommandstring::From(
        CheckCommandLine(GameTick, session::LocalPlayerSlot, uint32_t(ComputeCheckValue()))));
}

void AddDesyncLine(std::string_view text) {
    TLine& l = Ring()[size_t(g_head)];
    // Longer text is cut to 160 bytes; an empty text gives length 0 and so counts as an unused
    // slot.
    l.length = uint8_t(std::min<size_t>(text.size(), kDesyncLineMax));
    std::memcpy(l.text, text.data(), l.length);
    g_head = (g_head + 1) % kDesyncRingLines;
}

std::vector<std::string> DesyncLines() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < kDesyncRingLines; ++i) {
        // Starting at the head works for a part-filled ring too: after three lines the head is 3,
        // slots 3 to 9999 are skipped, and 0 to 2 follow in order.
        const TLine& l = Ring()[size_t((g_head + i) % kDesyncRingLines)];
        if (l.length > 0) out.emplace_back(l.text, l.length);
    }
    return out;
}

void ClearDesyncRing() {
    for (TLine& l : Ring()) l.length = 0;
    g_head = 0;
}

void WriteStateSnapshot() {
    {
        TLineText l;
        l.Str("Rand");
        for (int32_t s = 1; s <= kRandomStreamCount; ++s) {
            // The placeholder keeps the later seeds at their place in the list, so the lines of
            // two machines still match up.
            if (Excluded(s)) l.Str(" +");
            else l.Chr(' ').Int(StreamSeed(s));
        }
        l.Add();
    }
    TLineText()
        .Str("Searchcredits ").Int(Searchcredits).Str(", first ").Int(FirstUnitSlot).Str(",  specs ")
        .Int(NextFirstUnitSlot).Str(",  bases ").Int(int16_t(Bases.size()))
        .Add();
    {
        TLineText l;
        l.Str("LS");
        for (int32_t s = 1; s < kSides; ++s)
            if (PlayedSides[s] != 0) l.Chr(' ').Int(s);
        for (int32_t flag = 0; flag < 4; ++flag) {
            l.Str(kFlagNames[flag]);
            for (int32_t s = 1; s < kSides; ++s)
                if (PlayedSides[s] != 0) l.Chr(SideFlag(flag, s) ? '+' : '-');
        }
        l.Add();
    }
    TObjectFacts f;
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (Gather(ObjectTable[i], f)) SnapshotObject(f);
}

namespace {
int32_t g_testDesyncTick = 0;
} // namespace

void ChangeOneCountedField() {
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (tjednotka* o = ObjectTable[i]; o != nullptr && o->placed != 0) {
            ++o->life;
            std::printf("KorvFull: test setting: life of object %d changed on this machine before tick %d\n",
                        o->number, GameTick + 1);
            std::fflush(stdout);
            return;
        }
}

void SetTestDesyncTick(int32_t tick) { g_testDesyncTick = tick; }

void DesyncTick() {
    if (MultiplayerGame == 0) return;
    if (GameTick % kCheckEveryTicks == kCheckAtTick) SendCheckValue();
    WriteStateSnapshot();
    // This comes last, so the check and the snapshot of this tick still show the unchanged world.
    // With 100 set, the change is made at the end of tick 99.
    if (g_testDesyncTick > 0 && GameTick + 1 == g_testDesyncTick) ChangeOneCountedField();
}

void DumpDesyncLogTo(const std::function<void(const std::string&)>& line) {
    const std::string dashes(68, '-');
    char stamp[64] = "";
    const std::time_t now = std::time(nullptr);
    if (const std::tm* t = std::localtime(&now)) std::strftime(stamp, sizeof stamp, "%H:%M:%S %d.%m.%Y", t);
    line("");
    line("");
    line(dashes);
    line(std::string("DUMPED: ") + stamp);
    line(dashes);
    line("");
    for (int32_t i = 0; i < kDesyncRingLines; ++i) {
        // The head stays fixed during the loop, so the writer must not add lines to the ring
        // itself.
        TLine& l = Ring()[size_t((g_head + i) % kDesyncRingLines)];
        if (l.length == 0) continue;
        line(std::string(l.text, l.length));
        l.length = 0;
    }
    line(dashes);
    line("");
    line("");
    g_head = 0;
}

void DumpDesyncLog() {
    DumpDesyncLogTo([](const std::string& text) { DebugLog(kDesyncLogChannel, text); });
    FlushDebugLogs();
}

void InstallDesyncHooks(bool on) {
    session::OnDesyncTick = on ? std::function<void()>(DesyncTick) : nullptr;
    // Cleared in either case, so that with on false both hooks end up empty.
    session::OnDumpDesyncLog = nullptr;
    if (!on) return;
    // The dump says where the snapshot went: the players compare the files of their machines.
    session::OnDumpDesyncLog = [] {
        DumpDesyncLog();
        std::printf("KorvFull: desync log dumped at tick %d to %s_%d_.txt\n", GameTick,
                    DebugLogFileName(kDesyncLogChannel).c_str(), LogFileNumber);
        std::fflush(stdout);
    };
}

} // namespace korv::multiplayer

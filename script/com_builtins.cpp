// Unit command built-ins. Each composes one command line and queues it; what
// the line does to the units is the command interpreter's business. The
// AddCom twin of a built-in posts the same line in append mode.
#include "script/com_builtins.h"

#include <utility>

#include "script/builtin_call.h"
#include "script/command_encoders.h"
#include "script/game_state.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

constexpr int32_t kFirstCom = 111;
constexpr int32_t kComCount = 60;

// The tail layouts of the plain rows; the others are written out below.
enum class TShape : uint8_t { None, Hex, Unit, Field, Special };

struct TComRow {
    uint8_t command;
    TShape shape;
    const char* field; // named-field rows
};

// Rows 111..170 in number order.
constexpr TComRow kRows[kComCount] = {
    {'M', TShape::Hex, nullptr},        // 111 ComMoveXY
    {'m', TShape::Unit, nullptr},       // 112 ComMoveUnit
    {'k', TShape::Unit, nullptr},       // 113 ComMoveToArea
    {'a', TShape::Hex, nullptr},        // 114 ComAgressiveMove
    {'A', TShape::Special, nullptr},    // 115 ComAttackUnit
    {124, TShape::Hex, nullptr},        // 116 ComAttackPlace
    {'c', TShape::Hex, nullptr},        // 117 ComCollect
    {'/', TShape::Hex, nullptr},        // 118 ComTurnXY
    {92, TShape::Unit, nullptr},        // 119 ComTurnUnit
    {'E', TShape::Special, nullptr},    // 120 ComEnterUnit
    {'U', TShape::None, nullptr},       // 121 ComExitVehicle
    {'u', TShape::None, nullptr},       // 122 ComExitBuilding
    {'P', TShape::Field, " prof:"},     // 123 ComChangeProfession
    {'i', TShape::Field, " tech:"},     // 124 ComResearch
    {'j', TShape::Special, nullptr},    // 125 ComConstruct
    {'_', TShape::None, nullptr},       // 126 ComPause
    {'x', TShape::None, nullptr},       // 127 ComCancel
    {'L', TShape::Unit, nullptr},       // 128 ComHeal
    {'R', TShape::Unit, nullptr},       // 129 ComRepairVehicle
    {'r', TShape::Unit, nullptr},       // 130 ComRepairBuilding
    {'T', TShape::Special, nullptr},    // 131 ComTameXY
    {'p', TShape::Special, nullptr},    // 132 ComPlaceDelayedCharge
    {'p', TShape::Special, nullptr},    // 133 ComPlaceRemoteCharge
    {'*', TShape::None, nullptr},       // 134 ComFireExplosives
    {'l', TShape::Special, nullptr},    // 135 ComLinkTo
    {'n', TShape::None, nullptr},       // 136 ComUnlink
    {'C', TShape::None, nullptr},       // 137 ComCrawl
    {'W', TShape::None, nullptr},       // 138 ComWalk
    {'F', TShape::None, nullptr},       // 139 ComFree
    {'H', TShape::None, nullptr},       // 140 ComHold
    {'S', TShape::None, nullptr},       // 141 ComStop
    {'s', TShape::Field, " wait:"},     // 142 ComWait
    {64, TShape::None, nullptr},        // 143 ComRemember
    {'#', TShape::None, nullptr},       // 144 ComReturn
    {'B', TShape::Special, nullptr},    // 145 ComBuild
    {'b', TShape::Special, nullptr},    // 146 ComUpgrade
    {'b', TShape::Field, " unitcr:"},   // 147 ComUpgradeLab
    {'w', TShape::Field, " weapon:"},   // 148 ComPlaceWeapon
    {'-', TShape::Field, " a_type:"},   // 149 ComAnim
    {'O', TShape::Unit, nullptr},       // 150 ComRefuel
    {'<', TShape::Special, nullptr},    // 151 ComTransport
    {'I', TShape::None, nullptr},       // 152 ComInvisible
    {'%', TShape::Hex, nullptr},        // 153 ComSpaceShift
    {'&', TShape::Hex, nullptr},        // 154 ComTimeShift
    {'h', TShape::Unit, nullptr},       // 155 ComHack
    {'e', TShape::Special, nullptr},    // 156 ComTeleportExit
    {'g', TShape::Hex, nullptr},        // 157 ComHiddenCamera
    {'G', TShape::Hex, nullptr},        // 158 ComContaminate
    {'J', TShape::None, nullptr},       // 159 ComUnload
    {'N', TShape::Hex, nullptr},        // 160 ComGet
    {'v', TShape::Unit, nullptr},       // 161 ComGive
    {'Z', TShape::None, nullptr},       // 162 ComCarabine
    {'z', TShape::None, nullptr},       // 163 ComSabre
    {';', TShape::Field, " sail:"},     // 164 ComSailEvent
    {'4', TShape::None, nullptr},       // 165 ComStand
    {'t', TShape::Unit, nullptr},       // 166 ComAttackSoporific
    {'Y', TShape::Unit, nullptr},       // 167 ComDismantle
    {'Q', TShape::Unit, nullptr},       // 168 ComRecycle
    {']', TShape::Unit, nullptr},       // 169 ComLinkToBase
    {'X', TShape::Special, nullptr},    // 170 ComBuildBehemoth
};

std::string Units(TBuiltinArgs& a) { return ScriptUnitListText(a.List(1)); }

// The building classes whose garrison fights in their place.
bool IsGarrisonClass(int32_t cls) { return cls == 4 || cls == 5 || cls == 31 || cls == 35; }

// The attackers of ComAttackUnit: a placed garrison building stands for its
// occupants, each added once unless the given list names it already.
void ExpandAttackers(const tvar& given, tvar& out) {
    set_var_empty_list(out);
    const tvar* items = list_items(given);
    for (int32_t i = 0; i < given.small; ++i) {
        const int32_t n = var_to_int(items[i]);
        if (n < 1 || n > kMaxObjects) continue;
        const tjednotka* o = GetObjectByNumber(n);
        if (o == nullptr) continue;
        const tbuilding* b = AsBuilding(o);
        if (o->placed == 0 || b == nullptr || !IsGarrisonClass(GetBuildingClass(b->btype))) {
            list_append_int(out, n);
            continue;
        }
        for (int32_t k = 0; k < b->occupant_count && k < 16; ++k) {
            if (b->occupants[k] == nullptr) continue;
            tlocalvar number;
            set_var_int(number, b->occupants[k]->number);
            if (!var_in_list(number, given)) list_append_int(out, b->occupants[k]->number);
        }
    }
}

// ComBuild and ComBuildBehemoth: the number the building will take, 0 when
// nothing was posted.
int32_t Build(uint8_t command, TBuiltinArgs& a) {
    const int32_t cls = a.Int(2), x = a.Int(3), y = a.Int(4), d = a.Int(5);
    if (!CheckCommandHex(x, y)) return 0;
    const std::string units = Units(a);
    if (units.empty()) return 0;
    const tvar& list = a.List(1);
    tjednotka* first = GetObjectByNumber(var_to_int(list_items(list)[0]));
    if (first == nullptr) return 0;
    const int32_t kind = FindBuildingKind(cls, first->nation);
    if (kind == 0) return 0;
    tclovek* human = AsHuman(first);
    if (human == nullptr) return 0;
    TScriptLine line(command);
    if (command == 'B')
        line.Text(" to:").Num(x).Text(",").Num(y).Text(" unitcr:").Num(kind).Text(",").Num(d).Text(" ");
    else
        line.Hex(x, y).Text(" par:").Num(d).Text(" ");
    if (!line.NumbersValid()) {
        ReportCommandNumberFault();
        return 0;
    }
    int32_t result = ObjectCount;
    if (MultiplayerGame == 0) {
        const int32_t r = human->order_number;
        if (r <= 0 || r > ObjectCount || ObjectTable[r - 1] != nullptr) {
            if (ObjectCount >= kMaxObjects) {
                result = 0; // every number is in use: nothing to reserve
            } else {
                ++ObjectCount;
                ObjectTable[ObjectCount - 1] = nullptr;
                human->order_number = ObjectCount;
                result = ObjectCount;
            }
        }
    }
    line.Post(units);
    return result;
}

void RunCom(int32_t number, tvar& result, TBuiltinArgs& a) {
    const TComRow& row = kRows[number - kFirstCom];
    TScriptLine line(row.command);
    switch (row.shape) {
    case TShape::None: line.Post(Units(a)); return;
    case TShape::Hex:
        if (CheckCommandHex(a.Int(2), a.Int(3))) line.Hex(a.Int(2), a.Int(3)).Post(Units(a));
        return;
    case TShape::Unit: line.Unit(a.Int(2)).Post(Units(a)); return;
    case TShape::Field: line.Field(row.field, a.Int(2)).Post(Units(a)); return;
    case TShape::Special: break;
    }
    switch (number) {
    case 115: { // ComAttackUnit
        tlocalvar attackers;
        ExpandAttackers(a.List(1), attackers);
        line.Unit(a.Int(2)).Post(ScriptUnitListText(attackers));
        return;
    }
    case 120: { // ComEnterUnit
        const tjednotka* target = GetObjectByNumber(a.Int(2));
        if (target == nullptr) return;
        TScriptLine enter(target->kind == kKindVehicle ? 'E' : 'm');
        enter.Unit(a.Int(2)).Post(Units(a));
        return;
    }
    case 125: // ComConstruct
        line.Text(" comb:").Num(a.Int(2)).Text(" ").Num(a.Int(3)).Text(" ").Num(a.Int(4)).Text(" ");
        line.Num(a.Int(5)).Text(" ").Post(Units(a));
        return;
    case 131: // ComTameXY
        if (CheckCommandHex(a.Int(2), a.Int(3))) line.Unit(0).Hex(a.Int(2), a.Int(3)).Post(Units(a));
        return;
    case 132: // ComPlaceDelayedCharge
    case 133: // ComPlaceRemoteCharge
        if (!CheckCommandHex(a.Int(2), a.Int(3))) return;
        line.Unit(a.Int(4)).Text(" x:").Num(a.Int(2)).Text(" ").Text(" y:").Num(a.Int(3)).Text(" ");
        line.Text(number == 132 ? "0 " : "1 ").Post(Units(a));
        return;
    case 135: { // ComLinkTo
        const int32_t target = a.Int(2);
        const tjednotka* o = target > 0 ? GetObjectByNumber(target) : nullptr;
        const tjednotka* controller = o != nullptr ? FindFreeController(o) : nullptr;
        if (controller != nullptr) line.Unit(controller->number).Post(Units(a));
        return;
    }
    case 145: // ComBuild
    case 170: // ComBuildBehemoth
        set_var_int(result, Build(row.command, a));
        return;
    case 146: line.Field(" unitcr:", 0).Post(Units(a)); return; // ComUpgrade
    case 151: // ComTransport
        line.Unit(a.Int(2)).Text(" par:").Num(a.Int(3)).Text(" ").Post(Units(a));
        return;
    case 156: // ComTeleportExit
        if (CheckCommandHex(a.Int(2), a.Int(3)))
            line.Hex(a.Int(2), a.Int(3)).Text(" par:").Num(a.Int(4)).Text(" ").Post(Units(a));
        return;
    default: return;
    }
}

template <int32_t N> void Com(tvar& result, TBuiltinArgs& a) {
    if constexpr (N == 145 || N == 170) set_var_int(result, 0);
    RunCom(N, result, a);
}

// The twin keeps com_queue as it found it.
template <int32_t N> void AddCom(tvar& result, TBuiltinArgs& a) {
    const bool saved = ScriptGameState.com_queue;
    ScriptGameState.com_queue = true;
    Com<N>(result, a);
    ScriptGameState.com_queue = saved;
}

template <int32_t... I> void RegisterAll(std::integer_sequence<int32_t, I...>) {
    (RegisterBuiltin(kFirstCom + I, Com<kFirstCom + I>), ...);
    (RegisterBuiltin(kFirstCom + kComCount + I, AddCom<kFirstCom + I>), ...);
}

} // namespace

void RegisterComBuiltins() { RegisterAll(std::make_integer_sequence<int32_t, kComCount>{}); }

} // namespace korv

#pragma once
// The world of the command tests: the sample rule set and a small map with
// a handful of objects under fixed numbers, recording doubles of the
// script event and interface hooks, the byte-exact fixture lines written by
// tests/data/make_lines.py, and a compact text form of order lists.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "behaviour/command_hooks.h"
#include "behaviour/command_interpreter.h"
#include "behaviour/command_line.h"
#include "behaviour/command_queue.h"
#include "behaviour/orders.h"
#include "behaviour/sync_check.h"
#include "world/economy/script_events.h"
#include "world/rules/rulelinks.h"
#include "world/sides/side_options.h"
#include "world/state/statehash.h"
#include "world/tests/objmap_fixture.h"
#include "world/units/queries.h"

namespace korv {

// Object numbers; make_lines.py uses the same.
constexpr int32_t kHumanA = 3, kHumanC = 4, kHumanB = 7, kFoe = 9, kFactory = 12, kLab = 13, kDepot = 14,
                  kVehicle = 15, kCrate = 16, kFoe2 = 17, kFoeVehicle = 18;

struct TEventRecorder : TScriptEventHook {
    std::vector<std::pair<int32_t, int32_t>> events; // (event, first argument)
    void RaiseEvent(int32_t event, const int32_t* args, int32_t count) override {
        events.emplace_back(event, count > 0 ? args[0] : -1);
    }
};

struct THooksRecorder : TCommandHooks {
    std::vector<std::string> calls;
    void PlayExclamation(const tjednotka* unit, int32_t kind, char code) override {
        calls.push_back("bark " + std::to_string(unit->number) + " " + std::to_string(kind) + " " + code);
    }
    void ShowGameHint(int32_t text_id, int32_t duration, int32_t kind, int32_t unit) override {
        calls.push_back("hint " + std::to_string(text_id) + " " + std::to_string(duration) + " " +
                        std::to_string(kind) + " " + std::to_string(unit));
    }
    void RefreshPanel(int32_t panel) override { calls.push_back("panel " + std::to_string(panel)); }
    uint32_t Milliseconds() override { return 5000; }
    int32_t NamedAreaCount() override { return 3; }
};

// The fixture lines by name.
inline const std::map<std::string, tcommandstring>& FixtureLines() {
    static const std::map<std::string, tcommandstring> lines = [] {
        std::map<std::string, tcommandstring> m;
        std::ifstream in(std::string(KORV_TEST_DATA_DIR) + "/command_lines.txt", std::ios::binary);
        std::string row;
        while (std::getline(in, row)) {
            const size_t tab = row.find('\t');
            if (tab != std::string::npos) m[row.substr(0, tab)] = tcommandstring::From(row.substr(tab + 1));
        }
        return m;
    }();
    return lines;
}

inline tcommandstring Fixture(const std::string& name) {
    const auto& lines = FixtureLines();
    const auto it = lines.find(name);
    if (it == lines.end()) ADD_FAILURE() << "no fixture line " << name;
    return it != lines.end() ? it->second : tcommandstring{};
}

// An order as "code:p1,p2,p3,p4,p5", with "*" when it loops; codes that
// are not printable by themselves as "#" and their number.
inline std::string OrderText(const torder& o) {
    const auto c = static_cast<uint8_t>(o.code);
    std::string s = c > 32 && c < 127 ? std::string(1, o.code) : "#" + std::to_string(c);
    s += ":" + std::to_string(o.p1) + "," + std::to_string(o.p2) + "," + std::to_string(o.p3) + "," +
         std::to_string(o.p4) + "," + std::to_string(o.p5);
    if (o.repeat != 0) s += "*";
    return s;
}

inline std::string OrdersText(const tjednotka* u) {
    std::string s;
    for (const torder* p = u != nullptr ? u->orders : nullptr; p != nullptr; p = p->next) {
        if (!s.empty()) s += " ";
        s += OrderText(*p);
    }
    return s;
}

// A building kind of the sample rules with that class, 0 when none.
inline int32_t KindOfClass(int32_t cls) {
    for (int32_t k = 1; k <= 100; ++k)
        if (RuleBuildingClass(k) == cls) return k;
    return 0;
}

class CommandWorld : public ObjMapWorld {
protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        SetScriptEventHook(&events_);
        SetCommandHooks(&hooks_);
        ClearCommandQueue();
        ResetSyncCheck();
        Make(kHumanA, kKindHuman, 5, 5, 1, true);
        Make(kHumanC, kKindHuman, 6, 5, 1, true);
        Make(kHumanB, kKindHuman, 7, 5, 1, true);
        Make(kFoe, kKindHuman, 9, 9, 2, true);
        Make(kFactory, kKindBuilding, 12, 12, 1, false, KindOfClass(2));
        Make(kLab, kKindBuilding, 14, 12, 1, false, KindOfClass(6));
        Make(kDepot, kKindBuilding, 30, 5, 1, true, KindOfClass(0));
        Make(kVehicle, kKindVehicle, 16, 16, 1, true);
        Make(kCrate, kKindCrate, 20, 10, 0, true)->crate_type = 2;
        tjednotka* inside = Make(kFoe2, kKindHuman, 22, 22, 2, false);
        tjednotka* carrier = Make(kFoeVehicle, kKindVehicle, 22, 22, 2, true);
        static_cast<tclovek*>(inside)->inside = carrier;
        static_cast<tvehicle*>(carrier)->driver = inside;
        inside->placed = 1; // so that the attack on it passes the target check
    }
    void TearDown() override {
        SetScriptEventHook(nullptr);
        SetCommandHooks(nullptr);
        SetCommandNetHook(nullptr);
        ClearCommandQueue();
        ResetSyncCheck();
        ActiveObject = nullptr;
        ObjMapWorld::TearDown();
    }

    // An object under a fixed number; `on_map` also enters it in its hex.
    static tjednotka* Make(int32_t number, uint8_t kind, int32_t x, int32_t y, int32_t side, bool on_map,
                           int32_t btype = 0) {
        tcreateparams p;
        p.x = x;
        p.y = y;
        p.side = side;
        p.life = 1000;
        tjednotka* o = AllocObject(p, kind, number);
        o->size = 1;
        o->unitmode = kind == kKindBuilding ? 0 : 1;
        for (auto& m : o->unsuitable) m = -1;
        if (tbuilding* b = AsBuilding(o)) b->btype = static_cast<uint8_t>(btype);
        o->placed = 1;
        if (on_map) PlaceUnitOnMap(o, false);
        return o;
    }

    static tjednotka* Obj(int32_t n) { return GetObjectByNumber(n); }

    // The command events raised so far, as their first arguments.
    std::vector<int32_t> CommandEvents() const {
        std::vector<int32_t> out;
        for (const auto& e : events_.events)
            if (e.first == kCommandEvent) out.push_back(e.second);
        return out;
    }

    TEventRecorder events_;
    THooksRecorder hooks_;
};

} // namespace korv

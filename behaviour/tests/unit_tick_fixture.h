/*
 * Runs unit code with its outward calls caught in memory. SetUp builds the base world, installs
 * the unit behaviour and then points its four hooks at recorders that are members of the test; a
 * test places units, adds orders, runs a pass or a single update and reads what the recorders
 * kept. Numbers are handed out in order of creation, which the expected call texts rely on.
 * TearDown must unhook the recorders before they die with the test.
 */
#pragma once
// The world of the unit tick tests: the unit behaviour installed over the
// object-map test world, with recording doubles of the stage, interface,
// AI and script event hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/game_loop.h"
#include "behaviour/orders.h"
#include "behaviour/unit_ai_hooks.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_pass.h"
#include "world/economy/script_events.h"
#include "world/objects/worldlinks.h"
#include "world/rules/def_constants.h"
#include "world/tests/objmap_fixture.h"

namespace korv {

// weapons and choose grow together, so entry i of one belongs to entry i of the other.
struct TStageRecorder : TUnitStageHooks {
    std::vector<int32_t> updated, weapons;
    std::vector<bool> choose;
    // Object numbers start at 1, so 0 matches none.
    int32_t destroy_in_finish = 0;
    bool AdvanceObjectTime(tjednotka* o, int32_t) override {
        updated.push_back(o->number);
        return true;
    }
    void FinishActivity(tjednotka* o) override {
        if (o->number == destroy_in_finish) {
            // Destroying the object under update is put off until its update ends, and both this
            // lookup and the read of o after the call depend on that.
            destroy_unit(o, false, false);
            still_there = GetObjectByNumber(o->number) != nullptr;
        }
    }
    void WeaponStep(tjednotka* o, bool c) override {
        weapons.push_back(o->number);
        choose.push_back(c);
    }
    bool still_there = false;
};

struct TInterfaceRecorder : TUnitInterfaceHooks {
    std::vector<std::string> calls;
    void PlayExclamation(const tjednotka* o, int32_t ex, int32_t ev, bool say, char letter) override {
        calls.push_back("bark " + std::to_string(o->number) + " " + std::to_string(ex) + " " + std::to_string(ev) +
                        (say ? " say" : "") + (letter != 0 ? std::string(" ") + letter : ""));
    }
    void AddLogMessage(int32_t kind, int32_t, int32_t, int32_t text, const std::string& name) override {
        calls.push_back("log " + std::to_string(kind) + " " + std::to_string(text) + " " + name);
    }
    std::string CharacterName(const tjednotka*) override { return "Ada"; }
    void AddHistoryEvent(int32_t kind, int32_t side, int32_t value) override {
        calls.push_back("history " + std::to_string(kind) + " " + std::to_string(side) + " " + std::to_string(value));
    }
    void MovePortraitImage(int32_t from, int32_t to) override {
        calls.push_back("portrait " + std::to_string(from) + " " + std::to_string(to));
    }
    // Calls for sides other than 1 leave no entry, which keeps the expected lists short.
    void ReplaceInSideList(int32_t side, const tjednotka*, const tjednotka* repl) override {
        if (side == 1) calls.push_back(std::string("side lists ") + (repl != nullptr ? "replace" : "remove"));
    }
};

struct TAiRecorder : TUnitAiHooks {
    std::vector<std::string> calls;
    void NotifyRepairCapture(tjednotka* owner, tjednotka* captured) override {
        calls.push_back("capture " + std::to_string(owner->number) + " " + std::to_string(captured->number));
    }
    void McMoveHandleBlocker(int32_t task_id, tjednotka* member, tjednotka* blocker) override {
        calls.push_back("blocker " + std::to_string(task_id) + " " + std::to_string(member->number) + " " +
                        std::to_string(blocker->number));
    }
};

// Stores an event as one flat list, the code first and its n arguments after it: {13, 4, 2, 1, 0}
// is event 13 with four arguments.
struct TEvents : TScriptEventHook {
    std::vector<std::vector<int32_t>> raised;
    void RaiseEvent(int32_t e, const int32_t* a, int32_t n) override {
        std::vector<int32_t> r{e};
        r.insert(r.end(), a, a + n);
        raised.push_back(r);
    }
};

class UnitTick : public ObjMapWorld {
protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        InstallUnitBehaviour();
        SetUnitStageHooks(&stages_);
        SetUnitInterfaceHooks(&ui_);
        SetScriptEventHook(&events_);
        SetUnitAiHooks(&ai_);
        ResetSearchCredits();
        DialogueMode = false;
        ActionStopped = false;
        // Fixed waits and nervousness steps let tests state exact figures, such as the
        // act_duration of 7 after a step blocked by another unit.
        micrologic.nervousness_base = 0;
        micrologic.nervousness_incr = 1;
        micrologic.wait_someone = 7;
        micrologic.wait_cannot = 5;
    }
    void TearDown() override {
        SetUnitStageHooks(nullptr);
        SetUnitInterfaceHooks(nullptr);
        SetScriptEventHook(nullptr);
        SetUnitAiHooks(nullptr);
        SetWorldLinks(nullptr);
        ObjMapWorld::TearDown();
    }
    static tjednotka* Human(int32_t x, int32_t y, int32_t side = 1) {
        tjednotka* o = Placed(kKindHuman, 1, x, y, 0, side);
        o->speed = 7;
        return o;
    }
    // Adds at the end of the queue; the target number goes into p3.
    static torder* Order(tjednotka* o, char code, int32_t target = 0) {
        torder* t = AppendOrder(o, 0);
        t->code = code;
        t->p3 = target;
        return t;
    }
    static std::string Codes(const tjednotka* o) {
        std::string s;
        for (const torder* t = o->orders; t != nullptr; t = t->next) s += t->code;
        return s;
    }

    TStageRecorder stages_;
    TInterfaceRecorder ui_;
    TEvents events_;
    TAiRecorder ai_;
};

} // namespace korv

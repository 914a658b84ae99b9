#pragma once
// References between units and the side change of a captured object: the
// rewriting of every reference to an object, the change of side with its
// new number, and what the unit behaviour answers through the world
// model's seams (the side facts of the unit pass, dropping references).
#include <string_view>

#include "world/economy/base_services.h"
#include "world/objects/objects.h"

namespace korv {

// Every reference of a placed object to `old` is rewritten to `repl`; without
// a replacement, orders aimed at `old` are removed up to the first one whose
// code is in `kept`.
void ReplaceUnitReferences(tjednotka* old, tjednotka* repl, std::string_view kept);

// The object changes to the owner's side and takes a new last number. With
// every slot of the table in use it takes the lowest free slot, or keeps
// its number when no slot is free. A human owner taking it from an enemy
// learns driving from it, unless the capture rewards another skill (a
// scientist's hack gives research experience instead).
void ChangeUnitSide(tjednotka* owner, tjednotka* o, bool driving_experience = true);

class TUnitWorldLinks : public TBaseWorldLinks {
public:
    bool SideHasAddon15(int32_t side) override;
    // While the script shows the local player everything.
    bool LocalSideSeesAll() override;
    int32_t SideRemoteCount(int32_t side) override;
    int32_t SideComputerCount(int32_t side) override;
    // The warnings read the run-away options of the side option table,
    // which command lines set alike on every machine.
    bool AttackWarningOption(int32_t side) override;
    bool WorkerWarningOption(int32_t side) override;
    bool VehicleWarningOption(int32_t side) override;
    // The debug map layers of the path search's grids.
    bool SearchLayerValue(int32_t layer, int32_t column, int32_t row, int32_t direction, int32_t& value) override;
};

class TUnitObjMapHooks : public TBaseObjMapHooks {
public:
    void ReplaceUnitReferences(tjednotka* o) override;
    void ClearUnitLinks(tjednotka* o) override;
    void StartNextStep(tjednotka* o) override;
    void RemoveMine(int32_t mark) override;
    // The order primitives the combat rules use.
    void FinishOrder(tjednotka* o) override;
    void ClearOrders(tjednotka* o) override;
    void ReplaceOrdersBy(tjednotka* o, char code) override;
    void InsertOrderFirst(tjednotka* o, char code) override;
    void ReplaceUnitReferencesExcept(tjednotka* o, const char* keep) override;
    void FallToNeighbourHex(tclovek* h) override;
    void ChangeUnitSide(tjednotka* owner, tjednotka* o) override;
    bool OnlyAttackOrders(const tjednotka* o) override;
};

} // namespace korv

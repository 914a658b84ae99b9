#pragma once
// Answers the object queries need from parts built on top of this layer:
// bases and their stores, map marks, the per-side facts of the unit pass,
// the remembered buildings and crates of the fog, the interface's per-side
// options and the mission description. Those parts install their own
// answers; with nothing installed every answer is the "none" answer.
#include <cstdint>

namespace korv {

// The running mission's number (the second number of its CAMPAIGN entry, 0
// for none) and whether its description names a campaign; the mission's
// load sets both. Campaign missions take the experience rules of a campaign.
extern int32_t MissionNumber;
extern bool MissionOfCampaign;

struct tjednotka;

class TWorldLinks {
public:
    virtual ~TWorldLinks() = default;

    // Bases: whether the base has power (its store's potential above 0),
    // a store value (resource 1 cans, 2 oil, 3 siberium), whether building
    // b may join the base of building a.
    virtual bool BaseHasPower(int32_t /*base*/) { return false; }
    virtual int32_t BaseStore(int32_t /*base*/, int32_t /*resource*/) { return 0; }
    virtual bool CanJoinBase(const tjednotka* /*a*/, const tjednotka* /*b*/) { return false; }
    // A building of classes 16..25 with a stock to refuel from.
    virtual bool HasFuelStock(const tjednotka* /*b*/) { return false; }

    // Map marks: the kind of the first mark at the hex, -1 when none; with
    // a side other than -1 only a mark visible to that side counts.
    virtual int32_t MapMarkKindAt(int32_t /*x*/, int32_t /*y*/, int32_t /*side*/) { return -1; }

    // Per-side facts of the unit pass.
    virtual bool SideHasAddon15(int32_t /*side*/) { return false; }
    virtual int32_t SideRemoteCount(int32_t /*side*/) { return 0; }
    virtual int32_t SideComputerCount(int32_t /*side*/) { return 0; }

    // Remembered buildings and crates of the fog (records outside the table).
    virtual int32_t RememberedCount() { return 0; }
    virtual const tjednotka* Remembered(int32_t /*i*/) { return nullptr; }

    // Options of the interface per side.
    virtual bool IdleMarkOption(int32_t /*side*/) { return false; }
    virtual bool AttackWarningOption(int32_t /*side*/) { return false; }
    virtual bool WorkerWarningOption(int32_t /*side*/) { return false; }
    virtual bool VehicleWarningOption(int32_t /*side*/) { return false; }
    // Whether the local side sees everything.
    virtual bool LocalSideSeesAll() { return false; }

    // Whether the mission description names a campaign (the world's MissionOfCampaign).
    virtual bool MissionNamesCampaign();

    // The debug map layers read from the path search's grids (5, 6, 14,
    // 15): the value of the hex's layer in the direction, false when the
    // layer leaves the hex's value as it is.
    virtual bool SearchLayerValue(int32_t /*layer*/, int32_t /*column*/, int32_t /*row*/, int32_t /*direction*/,
                                  int32_t& /*value*/) {
        return false;
    }
};

// The installed links (never nil: a default answering "none" stands in).
TWorldLinks& WorldLinks();
// Installs links; nil goes back to the default. The caller keeps ownership.
void SetWorldLinks(TWorldLinks* links);

} // namespace korv

#pragma once
// What the minimap needs of the game that the world model does not keep:
// per-object presentation values (blink counter, lighter colour, footprint
// kind), the green flag of environment kinds and the footprints of elements,
// the wear level of a node's ground, the detection abilities of a side and
// the events whose circles it draws, and the session's view calls for a
// click. The game installs the answers; with nothing installed no object
// blinks or is lightened, every object shows on its own hex only, the ground
// is unworn, nothing is detected, no circle is drawn and clicks go nowhere.
#include <cstdint>
#include <vector>

namespace korv {

struct tjednotka;
struct tenvelement;

struct TMinimapCountdown {
    int32_t col = 0, row = 0;
    int32_t due_tick = 0;
    int32_t offset_col = 0, offset_row = 0; // the marker offset, in hexes
    bool held_human = false;                // a human that is not placed
    bool may_see = false;                   // the local side may see the hex
};
struct TMinimapImpact {
    int32_t col = 0, row = 0;
    int32_t time_value = 0;
};
struct TMinimapAreaObject {
    int32_t kind = 0; // 1: a side's hexes, 2: one hex of a colour kind
    int32_t side = 0, colour_kind = 0;
    std::vector<std::pair<int32_t, int32_t>> hexes;
};

class TMinimapSources {
public:
    virtual ~TMinimapSources() = default;
    virtual int32_t BlinkCounter(const tjednotka* /*o*/) { return 0; }
    virtual bool LighterColour(const tjednotka* /*o*/) { return false; }
    // 1..5; kinds 1 and 2 own hex, 3 and 4 within 1, 5 within 2.
    virtual int32_t FootprintKind(const tjednotka* /*o*/) { return 1; }
    virtual bool GreenElement(const tenvelement* /*e*/) { return false; }
    virtual bool UnderElementFootprint(int32_t /*col*/, int32_t /*row*/) { return false; }
    // The wear level 0..15 of the node's ground (already halved where it applies).
    virtual int32_t GroundLevel(int32_t /*gx*/, int32_t /*gy*/) { return 0; }
    // Abilities of a side: radar (2) and detector (1), and the detector's upgrade.
    virtual bool HasRadar(int32_t /*side*/) { return false; }
    virtual bool HasDetector(int32_t /*side*/) { return false; }
    virtual bool RadarFinds(const tjednotka* /*o*/) { return false; }
    virtual bool DetectorFinds(const tjednotka* /*o*/, int32_t /*side*/) { return false; }
    // Side flags and research of the local side that the circles ask for.
    virtual bool SideFlag(int32_t /*side*/, int32_t /*flag*/) { return false; }
    virtual bool Researched(int32_t /*side*/, int32_t /*tech*/) { return false; }
    virtual std::vector<TMinimapCountdown> Countdowns() { return {}; }
    virtual std::vector<TMinimapImpact> Impacts() { return {}; }
    virtual std::vector<TMinimapAreaObject> AreaObjects() { return {}; }
    // Click steps of the session: cancel a scripted scroll, and a mouse event at a view point.
    virtual void CancelScriptedScroll() {}
    virtual void GameMouseEvent(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/) {}
};
TMinimapSources& MinimapSources();
void SetMinimapSources(TMinimapSources* sources);

} // namespace korv

#pragma once
// The minimap's answers from the game: the footprints and the green trees
// of the map, the wear of the ground, the detections a side's research and
// laboratory wings give it (radar, detector), the countdown and impact
// circles of what is about to happen, the remembered buildings and crates
// of the fog, and the session's view calls for a click. Everything is read;
// nothing of the game changes, except that a click cancels the scripted
// camera move (presentation, never part of the simulation).
#include "view/overlays/minimap_sources.h"

namespace korv {

class TGameMinimapSources : public TMinimapSources {
public:
    int32_t FootprintKind(const tjednotka* o) override;
    bool GreenElement(const tenvelement* e) override;
    bool UnderElementFootprint(int32_t col, int32_t row) override;
    int32_t GroundLevel(int32_t gx, int32_t gy) override;
    bool HasRadar(int32_t side) override;
    bool HasDetector(int32_t side) override;
    bool RadarFinds(const tjednotka* o) override;
    bool DetectorFinds(const tjednotka* o, int32_t side) override;
    bool SideFlag(int32_t side, int32_t flag) override;
    bool Researched(int32_t side, int32_t tech) override;
    std::vector<TMinimapCountdown> Countdowns() override;
    std::vector<TMinimapImpact> Impacts() override;
    std::vector<TMinimapAreaObject> AreaObjects() override;
    void CancelScriptedScroll() override;
    void GameMouseEvent(int32_t x, int32_t y, uint32_t flags) override;
};

TGameMinimapSources& GameMinimapSources();

} // namespace korv

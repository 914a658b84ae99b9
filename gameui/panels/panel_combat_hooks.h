#pragma once
// The interface's answers to the combat rules, over the view's: a unit that
// falls or breaks down while it leads the selection gives way to a new
// leader, an object the blast wave destroyed goes into the side history, a
// hint at a hex joins the hint queue, a hit marks the info panel's changing
// parts and stamps the unit's bar timer and its face's hit flash with the
// interface clock. Interface state only: nothing here is simulation state.
#include <cstdint>

namespace korv {
struct tjednotka;
}

namespace korv::gameui {

// The face flashes a hit, a finished work and a refused order light (0-based
// among the four event stamps after the bar timer).
inline constexpr int32_t kHitFlash = 0;
inline constexpr int32_t kFinishedFlash = 1;
inline constexpr int32_t kRefusalFlash = 3;
// A failed payment's stamp lies this far ahead, so that it flashes a
// second longer than another refusal.
inline constexpr int32_t kUnpaidAheadMs = 1000;

void DropLeaderUnit(const tjednotka* o);
void RecordBlastVictimEvent(const tjednotka* o);
void ShowHintAtHex(int32_t text_id, int32_t x, int32_t y, int32_t ms, int32_t kind);
void MarkInfoPanelChanged();
void StampHit(tjednotka* o);
void StampRefusal(tjednotka* o);
void StampUnpaid(tjednotka* o);
void StampFinished(tjednotka* o);

template <typename Base> class TPanelCombatHooksOver : public Base {
public:
    void DropActiveUnit(const tjednotka* o) override { DropLeaderUnit(o); }
    void RecordBlastVictim(const tjednotka* o) override { RecordBlastVictimEvent(o); }
    void ShowHexHint(int32_t text, int32_t x, int32_t y, int32_t ms, int32_t kind) override {
        ShowHintAtHex(text, x, y, ms, kind);
    }
    void InfoPanelDirty() override { MarkInfoPanelChanged(); }
    void HitShown(tjednotka* o) override { StampHit(o); }
};

} // namespace korv::gameui

#pragma once
// The view's answer to the combat rules' remains and battle flags: a record
// made in the world is reported to the view's picture records, and forgotten
// when the world frees it. Only the view's records change; the world's
// records are read, never written.
#include <cstdint>

#include "view/effects/effect_hooks.h"
#include "view/view_focus.h"
#include "world/combat/combat_hooks.h"

namespace korv {

// The remains record (a world `tremains`) appears in the view, or goes.
void ViewRemainsMade(const void* record);
void ViewRemainsFreed(const void* record);
// Battle flag k (1-based in the world's flag array) appears, or goes.
void ViewBattleFlagMade(int32_t k);
void ViewBattleFlagFreed(int32_t k);
// The view's id of a reported remains record (0 when it has none).
int32_t ViewRemainsId(const void* record);
// Forgets every reported remains record and flag.
void ForgetReportedDecorations();

template <typename Base> class TViewCombatHooksOver : public Base {
public:
    void MakeRemainsPictures(void* record) override { ViewRemainsMade(record); }
    void FreeRemainsPictures(void* record) override { ViewRemainsFreed(record); }
    void MakeBattleFlagPictures(int32_t k) override { ViewBattleFlagMade(k); }
    void FreeBattleFlagPictures(int32_t k) override { ViewBattleFlagFreed(k); }
};

// With the effect lists' answers (projectiles and explosions) and the
// blast's flag and centring.
using TViewCombatHooks = TEffectCombatHooksOver<TViewCombatHooksOver<TBlastViewCombatHooksOver<TCombatHooks>>>;

} // namespace korv

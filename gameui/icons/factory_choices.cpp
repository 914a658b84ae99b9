/*
 * Filters the part definitions down to what one building may use and remembers the player's pick
 * for it. All state sits in one shared record: the lists serve only the prepared building, while
 * the kept picks are stored by building number. List positions are 1-based and shift as more parts
 * qualify, so picks are kept as part numbers and turned back into positions at each rebuild.
 * PrepareFactoryChoices must run before StoreFactoryChoices, which does nothing without a prepared
 * building.
 */
#include "gameui/icons/factory_choices.h"

#include "core/lang.h"
#include "core/log.h"
#include "world/economy/bases.h"
#include "world/economy/extensions.h"
#include "world/objects/objects.h"
#include "world/rules/def_vehicles.h"
#include "world/rules/definition_readers.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

TFactoryChoices g_choices;

// Technology 0 marks a part that needs no research.
bool Researched(int32_t technology, int32_t side) { return technology == 0 || HasResearched(side, technology); }

// Characters from 256 up do not fit a byte and become question marks.
std::string Narrow(const std::u16string& s) {
    std::string r;
    for (char16_t c : s) r += c < 256 ? static_cast<char>(c) : '?';
    return r;
}

// Appends a qualifying part; past the list's length the part is logged, not offered.
void Offer(int32_t list, int32_t part, const std::string& label, int32_t chosen) {
    TFactoryChoices& f = g_choices;
    // Checked before writing, since the list is a fixed array of 15.
    if (f.count[list] >= kFactoryListLength) {
        DebugLog(1, "Factory choices: more than 15 parts of list " + std::to_string(list + 1) +
                                            " qualify; part " + std::to_string(part) + " is not offered");
        return;
    }
    // A negative number marks the placeholder, whose text is used as it stands.
    f.lists[list][f.count[list]] = {part < 0 ? label : ExtractBracketText(label), part};
    ++f.count[list];
    // The count was just raised, so it equals this part's 1-based position: the third part offered
    // gives 3. If the kept part is never offered, the position stays at the 1 set by BeginLists.
    if (part == chosen) f.current[list] = f.count[list];
}

void SetSignals(uint8_t v) {
    for (uint8_t& s : g_choices.signal) s = v;
}

// Signals go up for all five lists, but only the lists from first to last are emptied. Old entries
// stay in the arrays, and the zero count hides them.
void BeginLists(tbuilding* b, int32_t first, int32_t last) {
    SetSignals(1);
    g_choices.prepared = b;
    for (int32_t l = first; l <= last; ++l) g_choices.count[l] = 0, g_choices.current[l] = 1;
}

} // namespace

TFactoryChoices& FactoryChoices() { return g_choices; }

void ResetFactoryChoices() { g_choices = TFactoryChoices{}; }

TChosenParts ChosenPartsOf(const tjednotka* b) {
    if (b == nullptr) return {};
    // Uses find, not the index operator, so asking about a building adds no entry for it.
    const auto it = g_choices.kept.find(b->number);
    return it == g_choices.kept.end() ? TChosenParts{} : it->second;
}

void PrepareFactoryChoices(tjednotka* o) {
    tbuilding* b = AsBuilding(o);
    const int32_t cls = b != nullptr ? BuildingClassOf(b) : -1;
    if (cls == 2 || cls == 3) {
        // Repeated calls for the same building must not rebuild the lists, or a position changed
        // but not yet stored would be lost.
        if (g_choices.prepared == b) return;
        BeginLists(b, kListChassis, kListWeapon);
        const int32_t s = b->side, n = b->nation;
        const TChosenParts kept = ChosenPartsOf(b);
        auto here = [&](int32_t produced_in) { return FactoryHasExtensionClass(b, produced_in); };
        // Part numbers start at 1, which leaves 0 free to mean no part.
        for (int32_t i = 1; i <= max_chassis && i <= MaxChassis; ++i) {
            const tdefchassis& c = tdefvehicles.chassis[i];
            if (c.nation == n && Researched(c.technology, s) && here(c.produced_in))
                Offer(kListChassis, i, c.name, kept.part[0]);
        }
        for (int32_t i = 1; i <= max_engine && i <= MaxEngines; ++i) {
            const tdefengine& e = tdefvehicles.engines[i];
            // Engines are not tied to a nation, unlike chassis and weapons.
            if (Researched(e.technology, s) && here(e.produced_in)) Offer(kListEngine, i, e.name, kept.part[1]);
        }
        // The placeholder makes the list non-empty, so the stored engine becomes -1 rather than 0.
        if (g_choices.count[kListEngine] == 0) Offer(kListEngine, -1, Narrow(TextById(kNoEngineText)), kept.part[1]);
        for (int32_t i = 1; i <= max_control && i <= MaxControls; ++i) {
            const tdefcontrol& c = tdefvehicles.controls[i];
            // Controls with technology 3 are offered to nation 2 only.
            if (Researched(c.technology, s) && here(c.produced_in) && (c.technology != 3 || n == 2))
                Offer(kListControl, i, c.name, kept.part[2]);
        }
        for (int32_t i = 1; i <= max_weapon && i <= MaxWeapons; ++i) {
            const tdefweapon& w = tdefvehicles.weapons[i];
            if (w.nation == n && Researched(w.technology, s) && here(w.produced_in) &&
                (w.technology != 25 || FactoryHasExtensionClass(b, 18)))
                Offer(kListWeapon, i, w.name, kept.part[3]);
        }
        // Stores at once, so ChosenPartsOf agrees with the lists before the player touches them. A
        // kept part that no longer qualifies is replaced by the first one offered.
        StoreFactoryChoices();
        return;
    }
    if (cls == 32 || cls == 33) {
        if (g_choices.prepared == b) return;
        BeginLists(b, kListTurret, kListTurret);
        const int32_t base = FindBaseOfBuilding(b);
        const TChosenParts kept = ChosenPartsOf(b);
        for (int32_t i = 1; i <= max_weapon && i <= MaxWeapons; ++i) {
            const tdefweapon& w = tdefvehicles.weapons[i];
            // Leaves out weapons whose attack range is 1 or less, unless their sight is negative.
            // The producing factory is looked for in the whole base, as the turret itself builds
            // nothing.
            if (w.nation == b->nation && ((w.has_attack && w.attack.range > 1) || w.sight < 0) &&
                Researched(w.technology, b->side) && BaseHasFactoryFor(base, w.produced_in, b->nation))
                Offer(kListTurret, i, w.name, kept.part[3]);
        }
        StoreFactoryChoices();
        return;
    }
    // Signals drop only on the change from a prepared building to none. The kept picks stay, so
    // selecting the building again restores them.
    if (g_choices.prepared != nullptr) {
        SetSignals(0);
        g_choices.prepared = nullptr;
    }
}

void StoreFactoryChoices() {
    tbuilding* b = g_choices.prepared;
    if (b == nullptr) return;
    // An empty list keeps 0 (no part) as the choice.
    auto pick = [](int32_t list) {
        const TFactoryChoices& f = g_choices;
        const int32_t i = f.current[list];
        return i >= 1 && i <= f.count[list] ? f.lists[list][i - 1].part : 0;
    };
    TChosenParts& p = g_choices.kept[b->number];
    const int32_t cls = BuildingClassOf(b);
    if (cls == 2 || cls == 3) {
        // List numbers 0 to 3 match the part slots, so one index serves both.
        for (int32_t k = 0; k < 4; ++k) p.part[k] = pick(k);
    } else {
        // The turret list is number 4 but shares the weapon slot 3; the other three slots are left
        // alone.
        p.part[3] = pick(kListTurret);
    }
}

} // namespace korv

// Unit identifiers and area names for the compiler.
#include "script/world_names.h"

#include <memory>

#include "script/areas.h"
#include "script/name_index.h"
#include "world/objects/objects.h"

namespace korv {

namespace {
// Looks up unit identifiers and area names through one installed hook, which is held as a plain
// pointer and not owned. Unit identifiers are copied into an index by build_unit_ident_list or
// restore_unit_ident_list and searched there, so a later change of the units shows only after
// another build. Area names are asked from the hook at every search.
TScriptWorldNames* world_names = nullptr;
std::unique_ptr<TNameIndex> unit_idents;

class TWorldScriptNames : public TScriptWorldNames {
public:
    int32_t ObjectCount() override { return korv::ObjectCount; }
    std::string ObjectIdent(int32_t number) override {
        const tjednotka* o = GetObjectByNumber(number);
        return o ? o->ident : std::string();
    }
    int32_t AreaCount() override { return korv::AreaCount; }
    std::string AreaName(int32_t number) override {
        const tarea* a = GetArea(number);
        return a ? a->name : std::string();
    }
};
TWorldScriptNames world_script_names;
} // namespace

void InstallWorldScriptNames() { world_names = &world_script_names; }

void SetScriptWorldNames(TScriptWorldNames* names) { world_names = names; }

// With no hook installed the list still comes into being, only empty, so unit_ident_list_exists
// answers true afterwards.
void build_unit_ident_list() {
    if (!unit_idents) unit_idents = std::make_unique<TNameIndex>();
    unit_idents->Clear();
    if (!world_names) return;
    int32_t count = world_names->ObjectCount();
    // Ascending numbers settle duplicates: of units 3 and 7 with one identifier, 3 is kept.
    for (int32_t n = 1; n <= count; ++n) {
        std::string ident = world_names->ObjectIdent(n);
        if (!ident.empty()) unit_idents->Add(ident, n); // a later equal name is not added
    }
}

void free_unit_ident_list() { unit_idents.reset(); }

bool unit_ident_list_exists() { return unit_idents != nullptr; }

std::vector<std::pair<std::string, int32_t>> unit_ident_entries() {
    if (!unit_idents) return {};
    return unit_idents->Entries();
}

// Needs no hook: the numbers are taken as saved, not checked against the object table.
void restore_unit_ident_list(const std::vector<std::pair<std::string, int32_t>>& entries) {
    unit_idents = std::make_unique<TNameIndex>();
    for (const auto& [name, number] : entries) unit_idents->Add(name, number);
}

bool find_unit_ident(const std::string& word, int32_t& number) {
    return unit_idents && unit_idents->Find(word, number);
}

bool find_area_name(const std::string& word, int32_t& number) {
    if (!world_names) return false;
    int32_t count = world_names->AreaCount();
    // Areas past 50 are never matched; number stays untouched when nothing is found.
    if (count > 50) count = 50;
    std::string key = ScriptUpperCase(word);
    for (int32_t n = 1; n <= count; ++n) {
        if (ScriptUpperCase(world_names->AreaName(n)) == key) {
            number = n;
            return true;
        }
    }
    return false;
}

} // namespace korv

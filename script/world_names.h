#pragma once
// Names the world gives the compiler: the identifiers of the units placed on
// the map and the names of the named map areas. The world model installs a
// hook; with none installed there are no units and no areas.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korv {

class TScriptWorldNames {
public:
    virtual ~TScriptWorldNames() = default;
    // The number of entries in the object table; identifiers are asked for
    // numbers 1..ObjectCount() and are empty for empty slots.
    virtual int32_t ObjectCount() = 0;
    virtual std::string ObjectIdent(int32_t number) = 0;
    virtual int32_t AreaCount() = 0;
    virtual std::string AreaName(int32_t number) = 0;
};
void SetScriptWorldNames(TScriptWorldNames* names);
// Installs the names of the world's object table and of the named areas.
void InstallWorldScriptNames();

// The sorted unit identifier list: the lower object number wins a name
// written twice.
void build_unit_ident_list();
void free_unit_ident_list();
bool unit_ident_list_exists();
bool find_unit_ident(const std::string& word, int32_t& number);
// The list's entries (sorted), and a list made anew from saved entries
// (the old list is freed first).
std::vector<std::pair<std::string, int32_t>> unit_ident_entries();
void restore_unit_ident_list(const std::vector<std::pair<std::string, int32_t>>& entries);
// The first named area (1..50) whose upper-cased name equals the word's.
bool find_area_name(const std::string& word, int32_t& number);

} // namespace korv

// Lookup of script event names.
#include "script/event_table.h"
#include "script/name_index.h"

namespace korv {

// Turns an event name into its number through an index built at the first call, leaving out the
// placeholder row 0.
bool find_event(const std::string& name, int32_t& number) {
    static TNameIndex index = [] {
        TNameIndex l;
        for (int32_t i = 1; i <= kEventCount; ++i) l.Add(event_table[i].name, i);
        return l;
    }();
    return index.Find(name, number);
}

} // namespace korv

#pragma once
// The resource panel at the top right of the game screen: one line per
// store of the player's bases with its three materials and its energy, the
// line of the selected building's base marked; a click on a line selects
// that base's depot.
#include <cstdint>
#include <vector>

#include "toolkit/control.h"

namespace korv {
class TSurf;
struct tjednotka;
} // namespace korv

namespace korv::gameui {

inline constexpr int32_t kResourceLines = 256;

class TResourcePanel : public TDXControl {
public:
    using TDXControl::TDXControl;
    TSurf* picture = nullptr; // five rows: first marked, first, empty, further marked, further; not owned
    int32_t marked = -1;
    std::vector<int32_t> lines; // store numbers (1-based)
    int32_t hint_id = 0;
    // Row height R (the picture's fifth).
    int32_t RowHeight() const;
    // Rebuilds the lines from the stores of the local side; true when the height changed.
    bool UpdateLines(const tjednotka* leader);
    void Paint() override;
    bool HandleEvent(uievent& event) override;
};

// The picture row of line i (-1 for the empty panel).
int32_t ResourceRow(int32_t line, bool marked, bool empty);
// The text colour of a line by interface kind (-1: the colour entry's own).
int32_t ResourceTextColour(int32_t interface_kind, bool marked);

// What a click on a line does with the base's depot.
extern void (*ResourceClickHook)(tjednotka* depot, uint8_t flags);

} // namespace korv::gameui

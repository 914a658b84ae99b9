#pragma once
// The dispatcher from a command kind (the default order of the cursor or
// the kind chosen with a command icon) with its target to command lines,
// and the commands that icons and their hot keys post directly.
#include <cstdint>
#include <string_view>

namespace korv {

// Posts the lines of command kind `kind` aimed at object `target` (0 or
// below: none) and hex (x, y), in the mode and for the units that
// OrderFlags say, then asks for the confirmation marker. Nothing while
// orders are locked, for a kind it does not know, or when the kind's
// condition fails. Returns whether a line was posted.
bool ExecuteOrder(int32_t kind, int32_t target, int32_t x, int32_t y);

// The line of a command icon that acts at once (no target to point at),
// by the icon's name; `flags` are the key's or click's shift flags.
// Returns false for an icon that is not of that kind.
bool PostIconCommand(std::string_view icon, uint8_t flags);

} // namespace korv

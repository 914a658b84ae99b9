#pragma once
// The address a player types to join a game: four dotted numbers and an
// optional ":" and port, which must print back exactly as typed. "test"
// stands for the first line of test.txt beside the program.
#include "platform/net_address.h"

#include <functional>
#include <string>

namespace korv::multiplayer {

// True with the address in `address` when the text is valid; false leaves
// `address` cleared. testLine reads the line "test" stands for.
bool ParseEnteredAddress(const std::string& text, const std::function<std::string()>& testLine,
                         platform::NetAddress& address);

} // namespace korv::multiplayer

#pragma once
// Where a player's migration server listens during a host change: on the
// player's own address, at the port after the player's (the one before for
// the last port). Every machine knows each player's address from the players
// list, so a candidate announce is taken only from the address of the slot it
// names; the wire format carries no address for it.
#include "platform/net_address.h"

#include <cstdint>

namespace korv::multiplayer {

uint16_t MigrationServerPort(uint16_t playerPort);
platform::NetAddress MigrationServerAddress(const platform::NetAddress& player);

} // namespace korv::multiplayer

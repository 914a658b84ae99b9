/*
 * Computes a migration server's address by copying the player's and changing only the port: 5000
 * gives 5001, and 65535 gives 65534 instead of wrapping to 0.
 */
#include "multiplayer/migration_address.h"

namespace korv::multiplayer {

uint16_t MigrationServerPort(uint16_t playerPort) {
    return playerPort < 65535 ? uint16_t(playerPort + 1) : uint16_t(playerPort - 1);
}

platform::NetAddress MigrationServerAddress(const platform::NetAddress& player) {
    if (!player.IsIp()) return platform::NetAddress{};
    platform::NetAddress a = player;
    a.SetPort(MigrationServerPort(player.Port()));
    return a;
}

} // namespace korv::multiplayer

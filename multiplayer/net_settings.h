#pragma once
// Where the game's sockets bind and broadcast, and the server port. The
// program reads them from its settings; tests bind 127.0.0.1 and point the
// broadcast address at a loopback server.
#include <cstdint>

namespace korv::multiplayer {

struct NetSettings {
    uint32_t bindIpv4 = 0;               // 0.0.0.0
    uint16_t serverPort = 27963;
    uint32_t broadcastIpv4 = 0xFFFFFFFF; // 255.255.255.255
};

} // namespace korv::multiplayer

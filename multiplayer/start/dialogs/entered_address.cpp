/*
 * Turns the typed join address into a NetAddress, with the parser's TCommandLineError converted
 * into a false result.
 */
#include "multiplayer/start/dialogs/entered_address.h"

#include "frontend/command_line.h"

#include <cstring>

namespace korv::multiplayer {

bool ParseEnteredAddress(const std::string& text, const std::function<std::string()>& testLine,
                         platform::NetAddress& address) {
    // Cleared before parsing, so that a throw leaves no earlier address behind.
    address = platform::NetAddress{};
    try {
        const std::array<uint8_t, 16> a = ParseJoinAddress(text, testLine);
        std::memcpy(address.bytes, a.data(), a.size());
        return true;
    } catch (const TCommandLineError&) {
        return false;
    }
}

} // namespace korv::multiplayer

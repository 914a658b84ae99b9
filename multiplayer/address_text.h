#pragma once
// Texts of socket addresses for log lines, the lobby and the player records.
#include "platform/net_address.h"

#include <string>

namespace korv::multiplayer {

// "IPX/SPX" for family 6, "TCP/IP" for family 2; other families leave `name`.
void AddressFamilyName(const platform::NetAddress& address, std::string& name);
// IP: dotted decimal; IPX: the node as twelve upper-case hex digits; with
// `withPort`, ":" and the port. The empty address gives ""; another family
// leaves `text` as it was.
void AddressToText(const platform::NetAddress& address, bool withPort, std::string& text);
std::string AddressText(const platform::NetAddress& address, bool withPort);
// The join screen's masked form: the text cut after its first dot and "***"
// (192.168.1.5 gives "192.***").
std::string MaskedAddressText(const platform::NetAddress& address);

} // namespace korv::multiplayer

#pragma once
// A non-blocking UDP socket with broadcast, and host name lookup. A second
// bind of a port in use fails (no address reuse). While the loopback guard is
// on, the socket binds and sends only to 127.x.x.x, so nothing leaves the
// machine; tests run with it on (the environment variable
// KORV_NET_LOOPBACK_ONLY set to anything but "0" turns it on at start).
#include "platform/net_address.h"

#include <cstdint>
#include <string>

namespace korv::platform {

void SetLoopbackOnly(bool on);
bool LoopbackOnly();
// Whether the guard lets an address through: always when it is off, else only
// IP addresses 127.x.x.x.
bool AddressAllowed(const NetAddress& address);

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket() { Close(); }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Opens, enables broadcast and binds to ipv4:port (port 0: the system
    // chooses). False, with the socket closed, when any step fails or the
    // guard refuses the bind address.
    bool Open(uint32_t ipv4, uint16_t port);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    // The port the system bound, host order.
    uint16_t BoundPort() const { return boundPort_; }

    // Sends one datagram; false when it was not sent (closed socket, not an
    // IP address, refused by the guard, or a send error).
    bool SendTo(const NetAddress& to, const void* data, int32_t length);
    // Reads one waiting datagram of at most `capacity` bytes. Returns its
    // length, -1 for a datagram longer than capacity (it is discarded), or -2
    // when none is waiting. The sender comes back normalised.
    int32_t Receive(NetAddress& from, void* buffer, int32_t capacity);

private:
    int fd_ = -1;
    uint16_t boundPort_ = 0;
};

// Looks a host name or dotted address up and fills an IP address with the
// first IPv4 address found and the port. False (address empty) when none.
bool ResolveHost(const std::string& name, uint16_t port, NetAddress& address);

} // namespace korv::platform

/*
 * Opens IPv4 UDP sockets, moves single datagrams through them and turns host names into addresses.
 * Addresses and ports are held in host byte order and swapped at the system calls. One
 * process-wide guard flag decides which addresses Open may bind and SendTo may reach. Until Open
 * succeeds, SendTo returns false and Receive returns -2.
 */
#include "platform/net_socket.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korv::platform {

namespace {

bool GuardFromEnvironment() {
    const char* v = std::getenv("KORV_NET_LOOPBACK_ONLY");
    // An unset variable leaves the guard off; one set to an empty text turns it on.
    return v != nullptr && std::strcmp(v, "0") != 0;
}

std::atomic<bool>& Guard() {
    // The environment is read once, on first use; later changes go through SetLoopbackOnly.
    static std::atomic<bool> guard{GuardFromEnvironment()};
    return guard;
}

sockaddr_in ToSockaddr(const NetAddress& a) {
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_port = htons(a.Port());
    s.sin_addr.s_addr = htonl(a.Ipv4());
    return s;
}

} // namespace

void SetLoopbackOnly(bool on) { Guard().store(on); }
bool LoopbackOnly() { return Guard().load(); }

bool AddressAllowed(const NetAddress& address) {
    if (!LoopbackOnly()) {
        return true;
    }
    return address.IsIp() && (address.Ipv4() >> 24) == 127;
}

bool UdpSocket::Open(uint32_t ipv4, uint16_t port) {
    Close();
    if (!AddressAllowed(MakeIpAddress(ipv4, port))) {
        return false;
    }
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) {
        return false;
    }
    int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(ipv4);
    if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return false;
    }
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len) != 0) {
        ::close(fd);
        return false;
    }
    // The descriptor stays local until each step has worked, so a failed Open leaves the object
    // closed.
    fd_ = fd;
    boundPort_ = ntohs(bound.sin_port);
    return true;
}

void UdpSocket::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    boundPort_ = 0;
}

bool UdpSocket::SendTo(const NetAddress& to, const void* data, int32_t length) {
    if (fd_ < 0 || !to.IsIp() || length < 0 || !AddressAllowed(to)) {
        return false;
    }
    sockaddr_in s = ToSockaddr(to);
    ssize_t n;
    do {
        n = ::sendto(fd_, data, size_t(length), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&s), sizeof s);
    } while (n < 0 && errno == EINTR);
    return n == length;
}

int32_t UdpSocket::Receive(NetAddress& from, void* buffer, int32_t capacity) {
    from = NetAddress{};
    if (fd_ < 0) {
        return -2;
    }
    sockaddr_in s{};
    socklen_t len = sizeof s;
    ssize_t n;
    do {
        // MSG_TRUNC returns the datagram's full length even when the buffer is smaller: 2100 bytes
        // read with a capacity of 2000 give n = 2100, hence -1 below.
        n = ::recvfrom(fd_, buffer, size_t(capacity), MSG_TRUNC, reinterpret_cast<sockaddr*>(&s), &len);
    } while (n < 0 && errno == EINTR);
    // A read error leaves `from` empty, while an oversized datagram fills it in; DrainSocket
    // relies on this to tell them apart.
    if (n < 0) {
        // EAGAIN: nothing waiting; other errors (an ICMP refusal reported on
        // the socket) are taken as no datagram as well.
        return errno == EAGAIN || errno == EWOULDBLOCK ? -2 : -1;
    }
    if (s.sin_family == AF_INET && len >= socklen_t(sizeof s)) {
        from = MakeIpAddress(ntohl(s.sin_addr.s_addr), ntohs(s.sin_port));
    }
    return n > capacity ? -1 : int32_t(n);
}

bool ResolveHost(const std::string& name, uint16_t port, NetAddress& address) {
    address = NetAddress{};
    uint32_t ipv4 = 0;
    if (ParseIpv4(name.c_str(), ipv4)) {
        address = MakeIpAddress(ipv4, port);
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (name.empty() || ::getaddrinfo(name.c_str(), nullptr, &hints, &result) != 0 || result == nullptr) {
        return false;
    }
    const auto* s = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
    // The AF_INET hint makes the cast valid. No service was passed, so the port comes from the
    // argument.
    address = MakeIpAddress(ntohl(s->sin_addr.s_addr), port);
    ::freeaddrinfo(result);
    return true;
}

} // namespace korv::platform

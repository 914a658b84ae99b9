/*
 * Moves bytes over a socket and cuts what arrives into text lines. Connect, ConnectPair and
 * TcpListener::Accept close the stream's old descriptor, reset the line buffer and store the new
 * descriptor last, so the other methods find it only when the rest is ready. Send takes a lock per
 * message, while ReadLine keeps unfinished input between calls and so belongs to one thread.
 * Shutdown ends the traffic but leaves the descriptor in place; Close gives it up.
 */
#include "platform/tcp_stream.h"

#include "platform/net_address.h"
#include "platform/net_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korv::platform {

namespace {

sockaddr_in ToSockaddr(uint32_t ipv4, uint16_t port) {
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_port = htons(port);
    s.sin_addr.s_addr = htonl(ipv4);
    return s;
}

} // namespace

bool TcpStream::Connect(const std::string& host, uint16_t port, int32_t timeoutMs, std::string& error) {
    Close();
    NetAddress a;
    if (!ResolveHost(host, port, a)) {
        error = "Host not found";
        return false;
    }
    // The check is on the resolved address, not the name, and comes before any socket exists, so a
    // refused host sees no connection attempt.
    if (!AddressAllowed(a)) {
        error = "Host not allowed";
        return false;
    }
    // Non-blocking, so that connect returns at once with EINPROGRESS and the wait can be limited
    // by poll.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    sockaddr_in s = ToSockaddr(a.Ipv4(), port);
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&s), sizeof s);
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        rc = ::poll(&p, 1, timeoutMs) == 1 ? 0 : -1;
        // A writable socket only means that the attempt is over. SO_ERROR tells how it went: a
        // refused connection yields ECONNREFUSED here, which goes into errno for the message
        // below.
        int soError = 0;
        socklen_t len = sizeof soError;
        if (rc == 0 && (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError != 0)) {
            errno = soError;
            rc = -1;
        } else if (rc != 0) {
            errno = ETIMEDOUT;
        }
    }
    if (rc != 0) {
        // Taken before close, which may change errno.
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Back to blocking: reads wait in poll, writes block until sent.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Bytes left from an earlier connection would otherwise be joined to the first line of this
    // one.
    pending_.clear();
    pendingStart_ = 0;
    discarding_ = false;
    fd_.store(fd);
    return true;
}

bool TcpStream::Send(const std::string& bytes) {
    // Held for the whole loop: send may take only part of the bytes, and another writer's message
    // could then land in the middle of this one.
    std::lock_guard<std::mutex> l(sendLock_);
    int fd = fd_.load();
    size_t done = 0;
    while (fd >= 0 && done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a broken connection into an error return; without it
        // SIGPIPE would by default end the process.
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += size_t(n);
    }
    return fd >= 0;
}

// Each pass first tries to answer from the buffer and polls only when no line can be given. The
// timeout starts anew with each poll, so a line that comes in pieces may take longer than
// timeoutMs in total.
int TcpStream::ReadLine(std::string& line, size_t maxLength, int32_t timeoutMs) {
    for (;;) {
        // The lines of what was read are taken from pendingStart_ on; the
        // taken part is dropped once, before more is read.
        size_t lf = pending_.find('\n', pendingStart_);
        // The LF that ends an overlong line is found; normal reading resumes right after it.
        if (discarding_ && lf != std::string::npos) {
            pendingStart_ = lf + 1;
            discarding_ = false;
            continue;
        }
        if (discarding_) {
            pending_.clear();
            pendingStart_ = 0;
        } else if (lf != std::string::npos) {
            line.assign(pending_, pendingStart_, lf - pendingStart_);
            pendingStart_ = lf + 1;
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            // The LF is already consumed here, so a plain cut is enough and nothing is left to
            // discard.
            if (line.size() > maxLength) {
                line.resize(maxLength);
            }
            return 1;
        } else if (pending_.size() - pendingStart_ > maxLength) {
            // The line is too long and its end has not arrived. With maxLength 4 and "abcdefgh"
            // buffered, "abcd" is returned now; if "ij\nxy\n" follows, the next call skips "ij"
            // and returns "xy".
            line.assign(pending_, pendingStart_, maxLength);
            pending_.clear();
            pendingStart_ = 0;
            discarding_ = true;
            return 1;
        }
        pending_.erase(0, pendingStart_);
        pendingStart_ = 0;
        int fd = fd_.load();
        if (fd < 0) {
            return -1;
        }
        pollfd p{fd, POLLIN, 0};
        int rc = ::poll(&p, 1, timeoutMs);
        if (rc == 0) {
            return 0;
        }
        if (rc < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        char buffer[2048];
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero is the peer's orderly end or the effect of Shutdown.
        if (n <= 0) {
            return -1;
        }
        pending_.append(buffer, size_t(n));
    }
}

void TcpStream::Shutdown() {
    // The descriptor is not closed here: its number could be given to another file while the
    // reader still polls it.
    int fd = fd_.load();
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
    }
}

void TcpStream::Close() {
    // The exchange hands the descriptor to one caller only, so repeated or simultaneous calls
    // close it once.
    int fd = fd_.exchange(-1);
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}

bool TcpStream::ConnectPair(TcpStream& a, TcpStream& b) {
    a.Close();
    b.Close();
    int fds[2];
    // A local socket pair needs no port and no address, so the guard plays no part.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        return false;
    }
    for (TcpStream* s : {&a, &b}) {
        s->pending_.clear();
        s->pendingStart_ = 0;
        s->discarding_ = false;
    }
    a.fd_.store(fds[0]);
    b.fd_.store(fds[1]);
    return true;
}

bool TcpListener::Open(uint32_t ipv4, uint16_t port) {
    Close();
    if (!AddressAllowed(MakeIpAddress(ipv4, port))) {
        return false;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        return false;
    }
    // Lets bind succeed while old connections on the same port are still in TIME_WAIT.
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in s = ToSockaddr(ipv4, port);
    socklen_t len = sizeof s;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&s), sizeof s) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&s), &len) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    // For port 0 the system has picked one by now, and getsockname has written it to s in network
    // order.
    port_ = ntohs(s.sin_port);
    return true;
}

bool TcpListener::Accept(TcpStream& stream, int32_t timeoutMs) {
    if (fd_ < 0) {
        return false;
    }
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1) {
        return false;
    }
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // The stream is touched only once a connection is there; after a timeout it still has its old
    // one.
    stream.Close();
    stream.pending_.clear();
    stream.pendingStart_ = 0;
    stream.discarding_ = false;
    stream.fd_.store(fd);
    return true;
}

void TcpListener::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace korv::platform

#pragma once
// A TCP connection that carries text lines (the lobby chat). One thread may
// read while others write; Shutdown, from any thread, wakes a blocked reader.
// While the loopback guard of net_socket.h is on, only 127.x.x.x is reached.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace korv::platform {

class TcpStream {
public:
    TcpStream() = default;
    ~TcpStream() { Close(); }
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;

    // Resolves the host and connects within timeoutMs. False, with the
    // reason in `error`, on any failure or when the guard refuses the address.
    bool Connect(const std::string& host, uint16_t port, int32_t timeoutMs, std::string& error);
    bool IsOpen() const { return fd_.load() >= 0; }
    // Writes all bytes; false when the connection is gone.
    bool Send(const std::string& bytes);
    // Reads one line ending with LF (a CR before it is dropped). Lines longer
    // than maxLength are cut to maxLength and the rest up to the LF is thrown
    // away. 1: a line; 0: nothing within timeoutMs (-1 waits until data or
    // Shutdown); -1: the connection ended.
    int ReadLine(std::string& line, size_t maxLength, int32_t timeoutMs);
    // Ends both directions; a blocked ReadLine returns -1.
    void Shutdown();
    void Close();

    // Connects two streams of this process to each other, for a test or a
    // fuzz target that plays the other end; false when the system refuses.
    static bool ConnectPair(TcpStream& a, TcpStream& b);

private:
    friend class TcpListener;
    std::atomic<int> fd_{-1};
    std::mutex sendLock_;
    std::string pending_; // read but not yet returned from pendingStart_ on (reader thread only)
    size_t pendingStart_ = 0;
    bool discarding_ = false;
};

// A listening TCP socket for a small local service (the ident answerer).
class TcpListener {
public:
    TcpListener() = default;
    ~TcpListener() { Close(); }
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;
    // Listens on ipv4:port (port 0: the system chooses); guarded like Connect.
    bool Open(uint32_t ipv4, uint16_t port);
    uint16_t BoundPort() const { return port_; }
    // Waits up to timeoutMs for a connection and hands it to `stream`.
    bool Accept(TcpStream& stream, int32_t timeoutMs);
    void Close();

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

} // namespace korv::platform

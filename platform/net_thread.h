#pragma once
// A thread that owns one UDP socket: one poll loop waits on the socket, a stop
// event, a wake event and the clock's event, reads every waiting datagram
// without blocking and runs a periodic timer on the injected millisecond
// clock. All handler calls run on this thread, one at a time.
#include "platform/net_clock.h"
#include "platform/net_socket.h"

#include <atomic>
#include <string>
#include <thread>

namespace korv::platform {

// Datagrams sent by the threads of this process and not yet handled by their
// receiver, and a signal every thread notifies whenever it goes to wait. Tests
// wait on both for a quiet network before they move their clock on; the
// count means nothing when a peer is outside the process.
int64_t DatagramsInFlight();
ActivitySignal& NetActivity();
// Whether every running thread of this process has gone to wait at clock
// reading `now` (a multi-process test waits for it before it marks the
// process idle).
bool NetThreadsSettled(uint32_t now);

class DatagramHandler {
public:
    virtual ~DatagramHandler() = default;
    // The socket is open; before the first pass of the loop.
    virtual void OnStart() {}
    // One datagram arrived; length is negative for one that did not fit the
    // receive buffer (its bytes are gone).
    virtual void OnDatagram(const NetAddress& from, const uint8_t* data, int32_t length) = 0;
    virtual void OnTimer() {}
    // The loop has ended; the socket is still open.
    virtual void OnStop() {}
    // A handler call threw: the loop has ended with this text (an allocation
    // failure included) and waits only for Stop. Runs on the thread.
    virtual void OnFailure(const std::string& /*text*/) {}
};

class DatagramThread {
public:
    static constexpr int32_t kReceiveCapacity = 2000;

    DatagramThread(DatagramHandler& handler, MsClock& clock) : handler_(handler), clock_(clock) {}
    ~DatagramThread() { Stop(); }
    DatagramThread(const DatagramThread&) = delete;
    DatagramThread& operator=(const DatagramThread&) = delete;

    // Binds ipv4:port (0: any port) and starts the loop. False, with no
    // thread, when the socket cannot be opened.
    bool Start(uint32_t ipv4, uint16_t port, int32_t timerMs);
    // Ends the loop (OnStop runs on the thread) and waits for it.
    void Stop();
    // Runs the timer at once and restarts its interval.
    void Wake();
    void SetTimerInterval(int32_t ms) { timerMs_.store(ms); }
    int32_t TimerInterval() const { return timerMs_.load(); }
    bool Running() const { return thread_.joinable(); }
    // The loop ended on a handler's exception (OnFailure has run).
    bool Failed() const { return failed_.load(); }

    // Sends from any thread.
    bool SendTo(const NetAddress& to, const void* data, int32_t length);
    uint16_t BoundPort() const { return socket_.BoundPort(); }
    // Notified after every handler call; tests wait on it.
    ActivitySignal& Activity() { return activity_; }
    // CPU time the thread has used so far, in nanoseconds (0 when not running).
    int64_t CpuTimeNs();
    // The clock reading at which the loop last went to wait with no timer due.
    uint32_t ClockSeen() const { return clockSeen_.load(); }

private:
    void Run();
    void Loop();
    void DrainSocket();

    DatagramHandler& handler_;
    MsClock& clock_;
    UdpSocket socket_;
    std::thread thread_;
    int stopFd_ = -1, wakeFd_ = -1, clockFd_ = -1;
    int clockToken_ = 0;
    std::atomic<int32_t> timerMs_{100};
    std::atomic<uint32_t> clockSeen_{0};
    std::atomic<bool> failed_{false};
    ActivitySignal activity_;
};

} // namespace korv::platform

#include "platform/net_thread.h"

#include <algorithm>
#include <exception>
#include <new>
#include <mutex>
#include <vector>

#include <cerrno>
#include <poll.h>
#include <pthread.h>
#include <time.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace korv::platform {

namespace {

void Signal(int fd) {
    uint64_t one = 1;
    ssize_t r = ::write(fd, &one, sizeof one);
    (void)r; // a full counter is still signalled
}

// Clears an event; true when it was signalled.
bool Consume(int fd) {
    uint64_t value = 0;
    return ::read(fd, &value, sizeof value) == ssize_t(sizeof value);
}

std::atomic<int64_t> g_inFlight{0};

// The running threads of this process, for NetThreadsSettled.
std::mutex g_threadsLock;
std::vector<const DatagramThread*> g_threads;
// The ports bound by this process's threads. A datagram counts as in flight
// only when it goes to one of them: one to a socket already closed is never
// read and would keep a settling test waiting for ever. Sends, and a
// thread's last read and close, take g_portsLock, so every counted datagram
// is either read or dropped from the count when its socket closes.
std::mutex g_portsLock;
std::vector<uint16_t> g_ports;

void CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

int64_t DatagramsInFlight() { return g_inFlight.load(); }

bool NetThreadsSettled(uint32_t now) {
    std::lock_guard<std::mutex> l(g_threadsLock);
    for (const DatagramThread* t : g_threads) {
        if (t->ClockSeen() != now) {
            return false;
        }
    }
    return true;
}

ActivitySignal& NetActivity() {
    static ActivitySignal signal;
    return signal;
}

bool DatagramThread::SendTo(const NetAddress& to, const void* data, int32_t length) {
    std::lock_guard<std::mutex> l(g_portsLock);
    const bool counted = std::find(g_ports.begin(), g_ports.end(), to.Port()) != g_ports.end();
    if (counted) {
        g_inFlight.fetch_add(1);
    }
    if (socket_.SendTo(to, data, length)) {
        return true;
    }
    if (counted) {
        g_inFlight.fetch_sub(1);
    }
    return false;
}

bool DatagramThread::Start(uint32_t ipv4, uint16_t port, int32_t timerMs) {
    if (Running() || !socket_.Open(ipv4, port)) {
        return false;
    }
    stopFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    clockFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (stopFd_ < 0 || wakeFd_ < 0 || clockFd_ < 0) {
        CloseFd(stopFd_), CloseFd(wakeFd_), CloseFd(clockFd_);
        socket_.Close();
        return false;
    }
    timerMs_.store(timerMs);
    int fd = clockFd_;
    clockToken_ = clock_.AddWaiter([fd] { Signal(fd); });
    {
        std::lock_guard<std::mutex> l(g_portsLock);
        g_ports.push_back(socket_.BoundPort());
    }
    thread_ = std::thread([this] { Run(); });
    {
        std::lock_guard<std::mutex> l(g_threadsLock);
        g_threads.push_back(this);
    }
    return true;
}

void DatagramThread::Stop() {
    if (!thread_.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> l(g_threadsLock);
        std::erase(g_threads, this);
    }
    Signal(stopFd_);
    thread_.join();
    clock_.RemoveWaiter(clockToken_);
    {
        // Datagrams that reached the socket but were never read leave the
        // count of those in flight with the socket.
        std::lock_guard<std::mutex> l(g_portsLock);
        uint8_t buffer[kReceiveCapacity];
        for (;;) {
            NetAddress from;
            if (socket_.Receive(from, buffer, kReceiveCapacity) == -2) {
                break;
            }
            if (!from.IsNone()) {
                g_inFlight.fetch_sub(1);
            }
        }
        auto at = std::find(g_ports.begin(), g_ports.end(), socket_.BoundPort());
        if (at != g_ports.end()) {
            g_ports.erase(at);
        }
        socket_.Close();
    }
    CloseFd(stopFd_), CloseFd(wakeFd_), CloseFd(clockFd_);
    socket_.Close();
}

int64_t DatagramThread::CpuTimeNs() {
    clockid_t cid;
    timespec ts{};
    if (!thread_.joinable() || pthread_getcpuclockid(thread_.native_handle(), &cid) != 0 ||
        clock_gettime(cid, &ts) != 0) {
        return 0;
    }
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void DatagramThread::Wake() {
    if (wakeFd_ >= 0) {
        Signal(wakeFd_);
    }
}

void DatagramThread::DrainSocket() {
    // A bounded number per pass keeps the timer running under a flood.
    uint8_t buffer[kReceiveCapacity];
    for (int i = 0; i < 256; ++i) {
        NetAddress from;
        int32_t n = socket_.Receive(from, buffer, kReceiveCapacity);
        if (n == -2) {
            return;
        }
        if (!from.IsNone()) {
            // Handled, or dropped with the handler's exception.
            struct Done {
                ~Done() { g_inFlight.fetch_sub(1); }
            } done;
            handler_.OnDatagram(from, buffer, n);
            activity_.Notify();
        }
    }
}

void DatagramThread::Run() {
    // Whatever a handler throws ends the loop and reaches the owner's error
    // report as text; nothing leaves the thread.
    std::string failure;
    try {
        Loop();
        return;
    } catch (const std::bad_alloc&) {
        failure = "out of memory";
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown exception";
    }
    failed_.store(true);
    try {
        handler_.OnFailure(failure);
    } catch (...) {
    }
    activity_.Notify();
    // The thread stays until Stop, so that the owner's Stop finds it.
    pollfd stop = {stopFd_, POLLIN, 0};
    while (::poll(&stop, 1, -1) < 0 && errno == EINTR) {
    }
}

void DatagramThread::Loop() {
    handler_.OnStart();
    activity_.Notify();
    bool first = true;
    uint32_t lastTimer = 0;
    for (;;) {
        int32_t wait = 0;
        uint32_t now = clock_.Now();
        if (!first) {
            uint32_t since = now - lastTimer;
            wait = since >= uint32_t(INT32_MAX) ? -1 : timerMs_.load() - int32_t(since);
        }
        bool due = first || wait <= 0;
        pollfd fds[4] = {{stopFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}, {clockFd_, POLLIN, 0}, {socket_.Fd(), POLLIN, 0}};
        if (!due) {
            clockSeen_.store(now);
            NetActivity().Notify();
            int r = ::poll(fds, 4, clock_.PollTimeout(wait));
            if (r < 0 && errno != EINTR) {
                break;
            }
            if (r == 0) {
                due = true; // the interval passed
            }
        }
        if (fds[0].revents & POLLIN) {
            break;
        }
        if (fds[2].revents & POLLIN) {
            Consume(clockFd_); // the clock moved: the next pass measures again
        }
        if ((fds[1].revents & POLLIN) && Consume(wakeFd_)) {
            due = true;
        }
        if (fds[3].revents & POLLIN) {
            DrainSocket();
        }
        if (due) {
            first = false;
            lastTimer = clock_.Now();
            handler_.OnTimer();
            activity_.Notify();
        }
    }
    handler_.OnStop();
    activity_.Notify();
}

} // namespace korv::platform

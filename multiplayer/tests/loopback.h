#pragma once
// A host and guests on real loopback sockets, driven by a manual clock: the
// clock moves only when the network is quiet (every datagram handled, every
// thread waiting), so each step runs the same way however busy the machine is.
#include "multiplayer/session.h"

#include <memory>
#include <vector>

namespace korv::multiplayer::testing {

inline NetSettings LoopbackSettings() {
    NetSettings s;
    s.bindIpv4 = platform::kLoopbackIpv4;
    s.serverPort = 0; // the system chooses
    s.broadcastIpv4 = platform::kLoopbackIpv4;
    return s;
}

class LoopbackNet {
public:
    platform::ManualMsClock clock;
    std::vector<TSockThread*> threads;
    // Datagrams of earlier tests that went to sockets closed since.
    int64_t lost = platform::DatagramsInFlight();

    bool Quiet() {
        if (platform::DatagramsInFlight() != lost) {
            return false;
        }
        uint32_t now = clock.Now();
        for (TSockThread* t : threads) {
            if (t->ClockSeen() != now) {
                return false;
            }
        }
        return true;
    }
    bool Settle() {
        return platform::NetActivity().WaitUntil([&] { return Quiet(); });
    }
    // Moves the clock in steps of `stepMs` until pred holds.
    template <class Pred>
    bool Drive(Pred pred, int steps = 400, uint32_t stepMs = 100) {
        for (int i = 0; i < steps; ++i) {
            if (!Settle()) {
                return false;
            }
            if (pred()) {
                return true;
            }
            clock.Advance(stepMs);
        }
        return Settle() && pred();
    }
};

} // namespace korv::multiplayer::testing

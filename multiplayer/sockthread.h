#pragma once
// The socket thread under the game server and the session's client: one UDP
// socket on the server port or a port the system chooses, a periodic timer,
// and sending of raw bytes and sealed packets. The protocol logic lives in a
// TSockHandler whose operations all run on the socket thread. IPX is not
// offered on this platform: an IPX address is never sent to.
#include "core/packet.h"
#include "multiplayer/net_settings.h"
#include "platform/net_thread.h"

#include <atomic>

namespace korv::multiplayer {

using platform::NetAddress;

// What the protocol logic uses to reach the network; the socket thread is the
// real one, tests use a recording double.
class TNetPort {
public:
    virtual ~TNetPort() = default;
    virtual void SendRaw(const NetAddress& to, const uint8_t* data, int32_t length) = 0;
    virtual void BroadcastRaw(const uint8_t* data, int32_t length) = 0;
    virtual void SetTimerInterval(int32_t ms) = 0;
    virtual int32_t TimerInterval() const = 0;
    // Seals the packet and sends its 8 + length bytes.
    void SendPacket(const NetAddress& to, tmultipacket& packet);
    void BroadcastPacket(tmultipacket& packet);
};

class TSockHandler {
public:
    virtual ~TSockHandler() = default;
    virtual void DoReceive(const NetAddress& from, const uint8_t* data, int32_t length) = 0;
    virtual void DoTimer() {}
    virtual void DoStart() {}
    virtual void DoStop() {}
};

class TSockThread final : public TNetPort, private platform::DatagramHandler {
public:
    TSockThread(TSockHandler& handler, platform::MsClock& clock, const NetSettings& settings);
    ~TSockThread() override { Stop(); }

    // Opens the socket (the server port with `fixedPort`, else any) and
    // starts the loop. A paused thread drops what it receives and runs no
    // timer until SetDelivering(true). Returns false (Failed()) when the
    // socket cannot be bound.
    bool Start(bool fixedPort, int32_t timerMs, bool paused);
    void Stop();
    void Wake() { thread_.Wake(); }
    void SetDelivering(bool on) { deliver_.store(on), timer_.store(on); }
    bool Failed() const { return failed_; }
    bool Ready() const { return thread_.Running(); }

    void SendRaw(const NetAddress& to, const uint8_t* data, int32_t length) override;
    void BroadcastRaw(const uint8_t* data, int32_t length) override;
    void SetTimerInterval(int32_t ms) override { thread_.SetTimerInterval(ms); }
    int32_t TimerInterval() const override { return thread_.TimerInterval(); }

    // The bound address (127.0.0.1 when bound to every address) and port.
    NetAddress OwnAddress() const;
    NetAddress BroadcastAddress() const { return broadcast_; }
    uint16_t BoundPort() const { return thread_.BoundPort(); }
    platform::ActivitySignal& Activity() { return thread_.Activity(); }
    uint32_t ClockSeen() const { return thread_.ClockSeen(); }
    int64_t CpuTimeNs() { return thread_.CpuTimeNs(); }

    std::atomic<int32_t> bytesSent{0}, bytesReceived{0}, datagramsSent{0}, datagramsReceived{0};

private:
    void OnStart() override { handler_.DoStart(); }
    void OnDatagram(const NetAddress& from, const uint8_t* data, int32_t length) override;
    void OnTimer() override;
    void OnStop() override { handler_.DoStop(); }
    // A handler's exception ends the thread; the text goes to the program's
    // multiplayer error slot, which the message loop raises.
    void OnFailure(const std::string& text) override;

    TSockHandler& handler_;
    NetSettings settings_;
    platform::DatagramThread thread_;
    NetAddress broadcast_;
    bool failed_ = false;
    std::atomic<bool> deliver_{true}, timer_{true};
};

} // namespace korv::multiplayer

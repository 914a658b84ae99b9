/*
 * Joins the protocol handler to the datagram thread: datagrams and timer ticks go up to the
 * handler, raw bytes and sealed packets go down to the socket. Two atomic flags gate the upward
 * path, so a paused thread keeps its socket open while the handler hears nothing. Traffic counters
 * are kept on both paths.
 */
#include "multiplayer/sockthread.h"

#include "toolkit/error_slots.h"

namespace korv::multiplayer {

void TNetPort::SendPacket(const NetAddress& to, tmultipacket& packet) {
    // Sealing comes first because the bytes are then sent straight from the packet's own buffer.
    SealPacket(packet);
    SendRaw(to, packet.data, PacketWireSize(packet));
}

void TNetPort::BroadcastPacket(tmultipacket& packet) {
    SealPacket(packet);
    BroadcastRaw(packet.data, PacketWireSize(packet));
}

TSockThread::TSockThread(TSockHandler& handler, platform::MsClock& clock, const NetSettings& settings)
    : handler_(handler), settings_(settings), thread_(*this, clock) {}

bool TSockThread::Start(bool fixedPort, int32_t timerMs, bool paused) {
    // The flags and the broadcast address are set before the thread starts, since its callbacks
    // may use them at once.
    deliver_.store(!paused);
    timer_.store(!paused);
    broadcast_ = platform::MakeIpAddress(settings_.broadcastIpv4, settings_.serverPort);
    failed_ = !thread_.Start(settings_.bindIpv4, fixedPort ? settings_.serverPort : 0, timerMs);
    if (failed_) {
        // With no broadcast address left, BroadcastRaw does nothing after a failed start.
        broadcast_ = NetAddress{};
    }
    return !failed_;
}

void TSockThread::Stop() { thread_.Stop(); }

NetAddress TSockThread::OwnAddress() const {
    // A socket bound to one address is reached there only; one bound to every
    // address is reached on loopback.
    const uint32_t ip = settings_.bindIpv4 != 0 ? settings_.bindIpv4 : platform::kLoopbackIpv4;
    return failed_ ? NetAddress{} : platform::MakeIpAddress(ip, thread_.BoundPort());
}

void TSockThread::SendRaw(const NetAddress& to, const uint8_t* data, int32_t length) {
    bytesSent += length;
    datagramsSent += 1;
    if (to.IsIp()) {
        thread_.SendTo(to, data, length);
    }
}

void TSockThread::BroadcastRaw(const uint8_t* data, int32_t length) {
    if (!broadcast_.IsNone()) {
        SendRaw(broadcast_, data, length);
    }
}

void TSockThread::OnDatagram(const NetAddress& from, const uint8_t* data, int32_t length) {
    if (length > 0) {
        bytesReceived += length;
    }
    // Counted before the gate, so datagrams dropped during a pause still show in the totals.
    datagramsReceived += 1;
    if (deliver_.load()) {
        handler_.DoReceive(from, data, length);
    }
}

void TSockThread::OnFailure(const std::string& text) { MultiplayerError.Publish(text); }

void TSockThread::OnTimer() {
    if (timer_.load()) {
        handler_.DoTimer();
    }
}

} // namespace korv::multiplayer

#include "core/packet.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/random.h"
#include "platform/error.h"

namespace korv {
namespace {

tmultipacket Sealed(uint8_t kind, const std::vector<uint8_t>& payload) {
    tmultipacket p;
    StartPacket(p, kind);
    PacketWrite(p, payload.data(), payload.size());
    EXPECT_TRUE(SealPacket(p));
    return p;
}

TEST(Packet, SealedFrameLayout) {
    const tmultipacket p = Sealed(42, {1, 2, 3});
    EXPECT_EQ(PacketLength(p), 3);
    EXPECT_EQ(PacketVersion(p), 1);
    EXPECT_EQ(PacketKind(p), 42);
    EXPECT_EQ(PacketWireSize(p), 11);
    const uint8_t wire[11] = {0, 0, 0, 0, 3, 0, 1, 42, 1, 2, 3};
    EXPECT_EQ(std::memcmp(p.data + 4, wire + 4, 7), 0);
    EXPECT_EQ(PacketCRC(p), crc32(0, wire + 4, 7));
    EXPECT_TRUE(CheckPacket(p, 11));
}

TEST(Packet, EmptyPayloadIsEightBytes) {
    const tmultipacket p = Sealed(7, {});
    EXPECT_EQ(PacketLength(p), 0);
    EXPECT_EQ(PacketWireSize(p), 8);
    EXPECT_TRUE(CheckPacket(p, 8));
}

TEST(Packet, ReceivedSizeMustMatchTheLength) {
    const tmultipacket p = Sealed(1, std::vector<uint8_t>(50, 0xAB));
    for (int32_t received : {-1, 0, 7, 57, 59, 609, 100000}) EXPECT_FALSE(CheckPacket(p, received)) << received;
    EXPECT_TRUE(CheckPacket(p, 58));
}

TEST(Packet, DamagedFramesFail) {
    const tmultipacket good = Sealed(3, std::vector<uint8_t>(20, 9));
    struct Case {
        const char* what;
        int offset;
        uint8_t value;
    } cases[] = {
        {"crc byte", 0, 0x5A}, {"version 0", 6, 0}, {"version 2", 6, 2}, {"kind", 7, 4}, {"payload", 27, 0},
    };
    for (const auto& c : cases) {
        tmultipacket p = good;
        p.data[c.offset] = c.value;
        EXPECT_FALSE(CheckPacket(p, 28)) << c.what;
    }
}

TEST(Packet, CursorLimits) {
    tmultipacket p;
    ClearPacket(p);
    EXPECT_EQ(p.cursor, 0);
    EXPECT_THROW(SealPacket(p), Error); // cursor not set
    EXPECT_THROW(PacketWrite(p, "x", 1), Error);
    StartPacket(p, 1);
    p.cursor = 5; // before the payload
    EXPECT_THROW(SealPacket(p), Error);
    StartPacket(p, 1);
    const std::vector<uint8_t> full(kPacketMaxPayload, 0x11);
    PacketWrite(p, full.data(), full.size());
    EXPECT_THROW(PacketWrite(p, "x", 1), Error);
    EXPECT_TRUE(SealPacket(p));
    EXPECT_EQ(PacketWireSize(p), 608);
    p.cursor = kPacketAreaSize;
    EXPECT_THROW(SealPacket(p), Error);
}

// Every datagram size a socket can deliver, filled with random bytes, half of
// them made into well-formed frames where the size allows. Each buffer has
// exactly the received size, so a read past its end shows under the sanitizer.
// The expected answer comes from zlib's crc32 over the frame rules.
TEST(Packet, EveryDatagramSizeIsJudgedByTheFrameRules) {
    TThreadRandom rnd(2024);
    // Each datagram is a window of a pool of random bytes at a random offset.
    std::vector<uint8_t> pool(2 * 65536);
    for (auto& b : pool) b = static_cast<uint8_t>(rnd.Next(256));
    int accepted = 0;
    for (size_t n = 0; n <= 65535; ++n) {
        auto buf = std::make_unique<uint8_t[]>(n == 0 ? 1 : n);
        if (n > 0) std::memcpy(buf.get(), pool.data() + rnd.Next(65536), n);
        const int mode = rnd.Next(4);
        if (n >= 8 && mode >= 1) {
            // mode 1: a whole frame; 2: one byte too many or too few; 3: length field only
            const long length = mode == 2 ? long(n) - 8 + (rnd.Next(2) ? 1 : -1) : long(n) - 8;
            buf[4] = static_cast<uint8_t>(length);
            buf[5] = static_cast<uint8_t>(length >> 8);
            if (mode != 3) buf[6] = 1;
            if (mode == 1 && length <= kPacketMaxPayload) {
                const uint32_t c = crc32(0, buf.get() + 4, static_cast<uInt>(length + 4));
                for (int i = 0; i < 4; ++i) buf[i] = static_cast<uint8_t>(c >> (8 * i));
            }
        }
        bool expected = false;
        if (n >= 8) {
            const int length = int16_t(uint16_t(buf[4] | buf[5] << 8));
            expected = length >= 0 && length <= kPacketMaxPayload && n == size_t(length) + 8 && buf[6] == 1 &&
                       crc32(0, buf.get() + 4, static_cast<uInt>(length + 4)) ==
                           (uint32_t(buf[0]) | uint32_t(buf[1]) << 8 | uint32_t(buf[2]) << 16 |
                            uint32_t(buf[3]) << 24);
        }
        ASSERT_EQ(CheckPacket(buf.get(), n), expected) << "size " << n;
        accepted += expected;
    }
    EXPECT_GT(accepted, 100); // the well-formed frames of 8..608 bytes got through
    EXPECT_FALSE(CheckPacket(nullptr, 0));
}

} // namespace
} // namespace korv

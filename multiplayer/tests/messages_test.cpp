/*
 * Checks the datagram format against stored fixtures, both that sound datagrams survive decoding
 * and encoding unchanged and that damaged ones are refused. Fixtures loads one sample for each
 * line of a list; the tests then change single bytes or lengths. Datagram puts a sound frame
 * around a changed payload, so that a refusal comes from the payload's decoder and not from the
 * checksum. Accepts runs both stages, the frame check and then Recode.
 */
#include "multiplayer/messages.h"

#include "core/crc32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace korv::multiplayer {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The offset counts from the start of the payload, not of the datagram: 3 means byte 11 of the
// datagram, behind the 8 header bytes.
struct Fixture {
    int kind;
    Bytes datagram;
    int lengthByte; // payload offset of a length byte, -1 for none
};

// The fixtures written by make_fixtures.py: the committed ones, or a fresh
// run of the script named by KORV_NET_FIXTURES.
std::string FixtureFolder() {
    const char* fresh = std::getenv("KORV_NET_FIXTURES");
    return fresh != nullptr && *fresh != 0 ? fresh : KORV_TEST_DATA_DIR;
}

// Each entry of fixtures.txt gives a kind, a file name and a length byte's offset. A list that
// cannot be opened yields no fixtures, which the count check in the first test notices.
std::vector<Fixture> Fixtures() {
    std::vector<Fixture> out;
    std::string folder = FixtureFolder();
    std::ifstream list(folder + "/fixtures.txt");
    int kind = 0, offset = 0;
    std::string name;
    while (list >> kind >> name >> offset) {
        out.push_back({kind, ReadFile(folder + "/" + name), offset});
    }
    return out;
}

// A sealed datagram of a kind around the given payload.
Bytes Datagram(uint8_t kind, const Bytes& payload) {
    // Bytes 4 and 5 hold the payload length, low byte first: 300 is stored as 0x2C, 0x01. Byte 6
    // is the version, byte 7 the kind.
    Bytes d(8 + payload.size());
    d[4] = uint8_t(payload.size());
    d[5] = uint8_t(payload.size() >> 8);
    d[6] = 1;
    d[7] = kind;
    std::copy(payload.begin(), payload.end(), d.begin() + 8);
    // The checksum covers everything from byte 4 on, so it is computed last, when length, version,
    // kind and payload are in place.
    uint32_t crc = BufferCRC32(d.data() + 4, d.size() - 4);
    for (int i = 0; i < 4; ++i) {
        d[size_t(i)] = uint8_t(crc >> (8 * i));
    }
    return d;
}

Bytes PayloadOf(const Bytes& d) { return Bytes(d.begin() + 8, d.end()); }

bool Accepts(const Bytes& d) {
    Frame f;
    tmultipacket out{};
    return OpenDatagram(d.data(), int32_t(d.size()), f) && Recode(f, out);
}

TEST(Messages, EveryFixtureDecodesAndEncodesByteForByte) {
    std::vector<Fixture> fixtures = Fixtures();
    ASSERT_EQ(fixtures.size(), kAllKinds.size());
    for (const Fixture& fx : fixtures) {
        SCOPED_TRACE(fx.kind);
        Frame f;
        ASSERT_TRUE(OpenDatagram(fx.datagram.data(), int32_t(fx.datagram.size()), f));
        EXPECT_EQ(f.kind, fx.kind);
        tmultipacket out{};
        ASSERT_TRUE(Recode(f, out));
        // Sealing comes before the comparison so that the header, checksum included, is compared
        // along with the payload.
        SealPacket(out);
        Bytes again(out.data, out.data + PacketWireSize(out));
        EXPECT_EQ(again, fx.datagram);
    }
}

TEST(Messages, DamagedFixturesAreDropped) {
    for (const Fixture& fx : Fixtures()) {
        SCOPED_TRACE(fx.kind);
        const Bytes& d = fx.datagram;
        Bytes shortFrame(d.begin(), d.end() - 1);
        EXPECT_FALSE(Accepts(shortFrame));
        Bytes badCrc = d;
        badCrc[0] ^= 0x40;
        EXPECT_FALSE(Accepts(badCrc));
        Bytes badVersion = d;
        badVersion[6] = 2;
        EXPECT_FALSE(Accepts(badVersion));
        Bytes oversized = d;
        oversized.resize(614);
        EXPECT_FALSE(Accepts(oversized));
        // Correctly framed, but the payload is one byte short or long.
        Bytes payload = PayloadOf(d);
        Bytes longer = payload;
        longer.push_back(0);
        EXPECT_FALSE(Accepts(Datagram(uint8_t(fx.kind), longer)));
        if (!payload.empty()) {
            payload.pop_back();
            EXPECT_FALSE(Accepts(Datagram(uint8_t(fx.kind), payload)));
        }
        if (fx.lengthByte >= 0) {
            Bytes badLength = PayloadOf(d);
            // A length of 255 must be refused, whether it breaks the field's own cap or runs past
            // the end of the payload.
            badLength[size_t(fx.lengthByte)] = 0xFF;
            EXPECT_FALSE(Accepts(Datagram(uint8_t(fx.kind), badLength)));
        }
    }
}

TEST(Messages, FieldsOutsideTheirCapsAreDropped) {
    std::vector<Fixture> fixtures = Fixtures();
    auto payloadOf = [&](int kind) {
        for (const Fixture& fx : fixtures) {
            if (fx.kind == kind) {
                return PayloadOf(fx.datagram);
            }
        }
        return Bytes();
    };
    // Each case replaces one payload byte with a value out of range. Twelve slots are numbered 0
    // to 11, so 13 players and slot 12 are both too many.
    struct Case {
        const char* what;
        int kind;
        size_t offset;
        uint8_t value;
    } cases[] = {
        {"thirteen players", kPlayers, 4, 13},
        {"own index 12", kPlayers, 5, 12},
        {"join result 4", kJoinResult, 0, 4},
        {"join result 9", kJoinResult, 0, 9},
        {"message from slot 12", kServerMessage, 8, 12},
        {"message kind 7", kServerMessage, 4, 7},
        {"active bit 12", kStatus, 15, 0x10},
        {"server state 7", kStatus, 1, 7},
        {"status sub-kind 5", kStatusBroadcast, 0, 5},
        {"setting sub-kind 19", kSettingChange, 0, 19},
        {"candidate slot 12", kCandidateAnnounce, 0, 12},
        {"server info 13 players", kServerInfo, 4, 13},
        {"host flag 2", kJoin, 41, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes p = payloadOf(c.kind);
        // payloadOf gives an empty payload for a kind without a fixture; this check stops the test
        // before p[c.offset] would write outside it.
        ASSERT_LT(c.offset, p.size());
        // The unchanged payload must pass first, so that the refusal below can only come from the
        // one changed byte.
        EXPECT_TRUE(Accepts(Datagram(uint8_t(c.kind), p)));
        p[c.offset] = c.value;
        EXPECT_FALSE(Accepts(Datagram(uint8_t(c.kind), p)));
    }
}

TEST(Messages, TickBatchEntriesAreCappedAt350Bytes) {
    auto batchOf = [](int n) {
        TickBatch b;
        b.firstTick = 0;
        for (int i = 0; i < n; ++i) {
            b.ticks.push_back({false, std::string(40, 'x'), 1 << 28 | (i + 1), 0});
        }
        tmultipacket p{};
        Encode(p, b);
        SealPacket(p);
        return Bytes(p.data, p.data + PacketWireSize(p));
    };
    EXPECT_TRUE(Accepts(batchOf(7)));  // 7 * (10 + 40) = 350
    EXPECT_FALSE(Accepts(batchOf(8))); // 400
}

// Count, first tick and five zero bytes, then the signer's slot and its signature.
TEST(Messages, FiveEmptyTicksMakeAnElevenBytePayloadAndTheSignature) {
    TickBatch b;
    b.firstTick = 5;
    b.ticks.resize(5);
    tmultipacket p{};
    Encode(p, b);
    SealPacket(p);
    // Two bytes of count, four of first tick and one for each of the five empty ticks make 11.
    EXPECT_EQ(PacketLength(p), 11 + kBatchSignatureBytes);
    Frame f;
    TickBatch back;
    ASSERT_TRUE(OpenDatagram(p.data, PacketWireSize(p), f));
    ASSERT_TRUE(Decode(f, back));
    EXPECT_EQ(back.firstTick, 5);
    EXPECT_EQ(back.ticks.size(), 5u);
}

TEST(Messages, UnknownKindsAreRefused) {
    // The frame around each kind is sound and its payload empty, so the refusal does not rest on a
    // bad checksum or length.
    for (int kind : {21, 23, 30, 31, 40, 255}) {
        EXPECT_FALSE(Accepts(Datagram(uint8_t(kind), {})));
    }
}

} // namespace
} // namespace korv::multiplayer

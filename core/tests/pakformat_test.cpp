/*
 * Checks the archive format byte by byte, without going through TPak. An archive ends with an
 * optional trailer; before it stand a 20-byte header, the compressed table of 152-byte entries
 * and, at the front, the member data, so the reader works backwards from the end. Typical tests
 * let the writing functions make valid bytes, change one at a known offset and expect the reader
 * to refuse the result. The others pin down the scramble pad, the zlib members and the stored form
 * of sounds.
 */
#include "core/pakformat.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "core/crc32.h"
#include "core/scrambler.h"
#include "pak_fixture.h"
#include "platform/error.h"

namespace korv {
namespace {

using test::Bytes;

// Serves an archive from memory. The lambda keeps a reference, so the bytes must outlive it. A
// range that leaves the file is refused as a whole, with nothing copied; the negative test comes
// first because the offset is then cast to unsigned.
TPakReadAt Reader(const Bytes& file) {
    return [&file](int64_t off, void* buf, size_t n) {
        if (off < 0 || uint64_t(off) + n > file.size()) return false;
        std::memcpy(buf, file.data() + off, n);
        return true;
    };
}

// The name passed here has no file behind it; it appears in the error text that ExpectCorrupt
// compares.
TPakDirectory Read(const Bytes& file) { return ReadPakDirectory(Reader(file), int64_t(file.size()), "X.KVP"); }

// Every kind of directory damage must give this same text. FAIL returns from the function and
// throws nothing, so the handler below does not swallow it.
void ExpectCorrupt(const Bytes& file) {
    try {
        Read(file);
        FAIL() << "accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "File X.KVP has corrupted header.");
    }
}

TEST(PakFormat, EntryLayoutIs152Bytes) {
    TPakDirEntry e;
    e.Method = 2;
    e.Date = 0x11223344;
    e.StoredSize = 5;
    e.Size = 6;
    e.Offset = 7;
    e.Name = std::string(130, 'n');
    uint8_t raw[kPakEntrySize];
    EncodePakDirEntry(e, raw);
    EXPECT_EQ(raw[0], 0x0D);
    EXPECT_EQ(raw[1], 0x0A);
    EXPECT_EQ(raw[2], 2);
    // Numbers are stored low byte first: 0x11223344 begins with 0x44.
    EXPECT_EQ(raw[4], 0x44);
    EXPECT_EQ(raw[16], 7);
    // The length byte at 24 and 127 name bytes fill the entry exactly: 24 + 1 + 127 = 152.
    EXPECT_EQ(raw[24], 127); // a long name is cut to 127 characters
    EXPECT_EQ(raw[3], 0);
    EXPECT_EQ(raw[20], 0); // Link is 0 in the file
    TPakDirEntry back;
    ASSERT_TRUE(DecodePakDirEntry(raw, back));
    EXPECT_EQ(back.Name, std::string(127, 'n'));
    EXPECT_EQ(back.Size, 6);
    // The writer cuts a long name, but the reader does not: a length of 128 would run past the
    // entry, so the entry is refused.
    raw[24] = 128;
    EXPECT_FALSE(DecodePakDirEntry(raw, back));
}

TEST(PakFormat, ScramblePadComesFromTheSharedGenerator) {
    uint32_t state = kScramblePadSeed;
    for (size_t i = 0; i < kScramblePadSize; ++i) {
        // The product wraps at 32 bits, which is part of the generator.
        state = state * 134775813u + 1u;
        // Takes the high half of the product with 255, which scales the state to 0 through 254. A
        // state of 0x80000000 gives 127, and 255 cannot occur.
        ASSERT_EQ(ScramblePad()[i], uint8_t((uint64_t(state) * 255u) >> 32));
        ASSERT_LT(ScramblePad()[i], 255);
    }
    // The state after the last pad byte is kept, so that whoever draws from the generator next
    // continues the same sequence.
    EXPECT_EQ(ScramblePadFinalState(), state);
    // Method-3 members in the field depend on the seed: it never changes.
    EXPECT_EQ(kScramblePadSeed, 0x4B565033u);
    // Fixed values catch a change that the loop above would miss because it starts from the same
    // constant.
    EXPECT_EQ(Bytes(ScramblePad(), ScramblePad() + 6), (Bytes{19, 191, 109, 40, 130, 111}));
    Bytes data(12000, 0xAB), copy = data;
    ApplyScramblePad(data.data(), data.size());
    EXPECT_EQ(data[5789], data[0]); // the pad repeats
    // The pad is applied by XOR, so a second pass restores the data.
    ApplyScramblePad(data.data(), data.size());
    EXPECT_EQ(data, copy);
}

TEST(PakFormat, ZlibMemberXorsItsFirstWordWithTheCrcOfTheRest) {
    const Bytes text = test::ToBytes(std::string(1000, 'a') + "end");
    Bytes stored = MakeZlibMember(text.data(), text.size());
    Bytes plain = stored;
    // The CRC covers the bytes from the fifth on, which the XOR does not touch. The same call
    // therefore both applies and removes it.
    XorFirstWordWithCRC(plain.data(), plain.size());
    // Room for 2000 bytes is more than the 1003 expected; uncompress sets n to the real length.
    uLongf n = 2000;
    Bytes out(n);
    ASSERT_EQ(uncompress(out.data(), &n, plain.data(), plain.size()), Z_OK);
    out.resize(n);
    EXPECT_EQ(out, text);
    const uint32_t crc = BufferCRC32(stored.data() + 4, stored.size() - 4);
    // Comparing one byte is enough to show that the low byte of the CRC goes into the first stored
    // byte.
    EXPECT_EQ(stored[0] ^ plain[0], uint8_t(crc));
    std::vector<uint8_t> back;
    ASSERT_TRUE(InflateZlibMember(stored.data(), stored.size(), int32_t(text.size()), back));
    EXPECT_EQ(back, text);
    // One byte more or less than the stream holds, or a damaged stream, fails.
    EXPECT_FALSE(InflateZlibMember(stored.data(), stored.size(), int32_t(text.size()) + 1, back));
    EXPECT_FALSE(InflateZlibMember(stored.data(), stored.size(), int32_t(text.size()) - 1, back));
    EXPECT_FALSE(InflateZlibMember(stored.data(), stored.size() - 1, int32_t(text.size()), back));
    // Deflate cannot expand by more than roughly 1000 to 1, so a few stored bytes can never yield
    // two billion.
    EXPECT_FALSE(InflateZlibMember(stored.data(), stored.size(), 2000000000, back));
}

// The whole-buffer inflater and zlib's streaming one agree on every stream:
// the same bytes where both succeed, both refusing a stream that ends early,
// one that would give more than the size, and damage.
TEST(PakFormat, WholeBufferInflateAgreesWithStreaming) {
    Bytes big(300000);
    // The shift changes the pattern every 512 bytes, so the data does not simply repeat every 256.
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t((i * 7) ^ (i >> 9));
    const Bytes text = test::ToBytes(std::string(1000, 'a') + "end");
    const Bytes bigStored = MakeZlibMember(big.data(), big.size());
    const Bytes stored = MakeZlibMember(text.data(), text.size());
    // An empty member still has a complete zlib stream, with header and check sum, and must
    // inflate to nothing successfully.
    const Bytes empty = MakeZlibMember(nullptr, 0);
    // Takes the bytes by value, so the damage stays in the copy and the originals serve the later
    // cases.
    auto with = [](Bytes b, size_t at, uint8_t x) {
        b[at] ^= x;
        return b;
    };
    // The first word's XOR covers every stored byte, the one after the stream too.
    Bytes trailing = stored;
    // The XOR is removed, a byte is added and the XOR is applied again. Adding the byte alone
    // would change the CRC and spoil the stream's first word, testing damage instead of surplus
    // bytes.
    XorFirstWordWithCRC(trailing.data(), trailing.size());
    trailing.push_back(0x55);
    XorFirstWordWithCRC(trailing.data(), trailing.size());
    const int32_t n = int32_t(text.size());
    struct Case {
        const char* what;
        Bytes stream;
        int32_t size;
        bool ok;
    } cases[] = {
        {"exact", stored, n, true},
        {"large", bigStored, int32_t(big.size()), true},
        {"empty member", empty, 0, true},
        {"bytes after the stream", trailing, n, true},
        {"ends early", stored, n + 1, false},
        {"gives more", stored, n - 1, false},
        {"gives something where nothing is due", stored, 0, false},
        {"cut short", Bytes(stored.begin(), stored.end() - 1), n, false},
        {"cut to its header", Bytes(stored.begin(), stored.begin() + 2), n, false},
        {"damaged check sum", with(stored, stored.size() - 1, 1), n, false},
        {"damaged header", with(stored, 0, 0x40), n, false},
        {"damaged data", with(bigStored, bigStored.size() / 2, 0x10), int32_t(big.size()), false},
        {"implausible size", stored, 2000000000, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> whole, streaming;
        const bool a = InflateZlibMember(c.stream.data(), c.stream.size(), c.size, whole);
        const bool b = InflateZlibMemberStreaming(c.stream.data(), c.stream.size(), c.size, streaming);
        EXPECT_EQ(a, c.ok) << c.what;
        EXPECT_EQ(b, c.ok) << c.what;
        // The output is compared for successful cases alone; after a failure its content carries
        // no promise.
        if (c.ok) {
            EXPECT_EQ(whole, streaming) << c.what;
        }
    }
}

TEST(PakFormat, TrailerForms) {
    // KVP2 wins even when a KVP3 block is there too.
    Bytes kvp2 = test::ToBytes("KVP3\x01\x00");
    const std::string t2 = "KVP2abc12-xyz";
    kvp2.insert(kvp2.end(), t2.begin(), t2.end());
    auto t = ParsePakTrailer(kvp2.data(), kvp2.size());
    // The trailer runs from KVP2 to the end of the file: 4 + 5 + 1 + 3 = 13 bytes. The tag stops
    // at the dash.
    EXPECT_EQ(t.Length, 13u);
    EXPECT_EQ(t.Tag, "abc12");
    // KVP3 right at the end (d = 0) means no trailer.
    Bytes none = test::ToBytes(std::string(30, 'z') + "KVP3\x01\x00");
    EXPECT_EQ(ParsePakTrailer(none.data(), none.size()).Length, 0u);
    // KVP3 + EIH2 with a tag and the official flag.
    Bytes eih = MakePakTrailer("Edition7", true, 5, 2);
    // Twenty bytes in front stand for archive data and move the trailer to offset 20.
    eih.insert(eih.begin(), 20, 0);
    t = ParsePakTrailer(eih.data(), eih.size());
    // The 6 bytes of the KVP3 block, 8 before the tag, 8 of tag and 1 flag byte make 23.
    EXPECT_EQ(t.Length, 6u + 8 + 8 + 1);
    EXPECT_EQ(t.Tag, "Edition7");
    EXPECT_TRUE(t.HasTag);
    EXPECT_TRUE(t.Official);
    // The tag is stored scrambled.
    EXPECT_EQ(std::string(eih.begin() + 34, eih.begin() + 42), TTovanEncryptionType(5, 2).Encrypt("Edition7"));
    // A KVP3 block further than 50 bytes from the end is not found.
    Bytes far = test::ToBytes(std::string("KVP3\x01\x00", 6));
    far.insert(far.end(), 51, 'q');
    EXPECT_EQ(ParsePakTrailer(far.data(), far.size()).Length, 0u);
    // Unknown block after KVP3: the length counts, no tag.
    Bytes odd = test::ToBytes(std::string("KVP3\x01\x00" "ABCDEFGH", 14));
    t = ParsePakTrailer(odd.data(), odd.size());
    EXPECT_EQ(t.Length, 14u);
    EXPECT_FALSE(t.HasEIH);
    // Longest tags are cut so that the block stays within 50 bytes.
    EXPECT_EQ(MakePakTrailer(std::string(60, 'T'), false, 2, 2).size(), 6u + 8 + 41 + 1);
}

TEST(PakFormat, TrailerValuesTheReaderDoesNotKnowAreRefused) {
    const Bytes good = MakePakTrailer("Ed", true, 3, 4);
    // Changes one byte of the valid trailer. Offset 4 is the KVP3 version, 9 the digit of EIH2, 12
    // the tag length and the last byte the official flag.
    auto with = [&](size_t at, uint8_t value) {
        Bytes t = good;
        t[at] = value;
        return t;
    };
    Bytes longer = good;
    longer.push_back(0);
    Bytes eih1 = good;
    eih1[9] = '1'; // "EIH1" has no flag byte: the block is one byte too long
    // EIH1 ends with its tag, so the final byte is dropped and the block is again exactly as long
    // as its tag length says.
    Bytes eih1Exact(good.begin(), good.end() - 1);
    eih1Exact[9] = '1';
    Bytes other = test::ToBytes(std::string("KVP3\x01\x00" "XYZW", 10));
    const struct {
        const char* what;
        Bytes trailer;
        bool accepted;
    } cases[] = {
        {"as written", good, true},
        {"EIH1 without a flag", eih1Exact, true},
        {"another block after KVP3", other, true},
        {"KVP3 version 2", with(4, 2), false},
        {"KVP3 version 0", with(4, 0), false},
        {"tag length beyond the block", with(12, 9), false},
        {"tag length short of the block", with(12, 1), false},
        {"a byte after the flag", longer, false},
        {"EIH1 with a flag byte", eih1, false},
        {"official flag 2", with(good.size() - 1, 2), false},
    };
    for (const auto& c : cases) {
        // A valid empty directory stands in front, so a refusal can come from the trailer alone.
        Bytes file = MakePakDirectory({});
        file.insert(file.end(), c.trailer.begin(), c.trailer.end());
        if (c.accepted) {
            EXPECT_NO_THROW(Read(file)) << c.what;
        } else {
            SCOPED_TRACE(c.what);
            ExpectCorrupt(file);
        }
    }
}

TEST(PakFormat, DirectoryRoundTripAndDamagedHeaders) {
    const Bytes file = test::AssembleArchive({test::ZlibMember("a.txt", "alpha"), test::ZlibMember("B\\c.txt", "beta")},
                                             "tag1");
    // This archive has a tag, so the reader has to take the trailer's length off before it reaches
    // the header.
    TPakDirectory d = Read(file);
    ASSERT_EQ(d.Entries.size(), 2u);
    EXPECT_EQ(d.Entries[1].Name, "B\\c.txt");
    EXPECT_EQ(d.Trailer.Tag, "tag1");
    EXPECT_FALSE(d.HeaderDamaged);

    // Truncated: the tail is missing, so the header is garbage.
    ExpectCorrupt(Bytes(file.begin(), file.begin() + long(file.size() / 2)));
    // Ten bytes are fewer than the header needs, and the empty file below has none. Both must give
    // the usual error instead of a read outside the file.
    ExpectCorrupt(Bytes(file.begin(), file.begin() + 10));
    ExpectCorrupt(Bytes{});

    // Version 4 with count 10: only the first entry is read.
    std::vector<TPakDirEntry> ten(10);
    for (int i = 0; i < 10; ++i) ten[size_t(i)].Name = "m" + std::to_string(i);
    Bytes v4 = MakePakDirectory(ten);
    // There is no trailer here, so the header is the last 20 bytes and its version word starts 12
    // from the end.
    v4[v4.size() - 12] = 4;
    d = Read(v4);
    // This old form is accepted but flagged, and its count is not used as it stands.
    EXPECT_TRUE(d.HeaderDamaged);
    ASSERT_EQ(d.Entries.size(), 1u);
    EXPECT_EQ(d.Entries[0].Name, "m0");

    // Count and table size disagree.
    Bytes badCount = MakePakDirectory(ten);
    // The low byte of the count goes from 10 to 11, while the table still unpacks to 10 * 152 =
    // 1520 bytes.
    badCount[badCount.size() - 8] = 11;
    ExpectCorrupt(badCount);
    // Compressed size beyond the start of the file.
    Bytes badSize = MakePakDirectory(ten);
    // Seventeen from the end is the top byte of the compressed size, which becomes more than two
    // billion.
    badSize[badSize.size() - 17] = 0x7F;
    ExpectCorrupt(badSize);
    // A member outside the file.
    std::vector<TPakDirEntry> out(1);
    out[0].Offset = 0;
    out[0].StoredSize = 100;
    ExpectCorrupt(MakePakDirectory(out));
    // A name longer than 127.
    std::vector<TPakDirEntry> one(1);
    // The encoder would cut the name, so the table is made here and its length byte overwritten
    // before compression.
    Bytes table(kPakEntrySize);
    EncodePakDirEntry(one[0], table.data());
    table[24] = 200;
    // compressBound gives the worst case; compress2 then puts the real length into n, and the
    // buffer is trimmed to it.
    uLongf n = compressBound(table.size());
    Bytes z(n);
    compress2(z.data(), &n, table.data(), table.size(), 9);
    z.resize(n);
    Bytes longName = z;
    // The header's words in order: compressed size, unpacked table size, version, count and a
    // zero. They are all valid, which leaves the name length as the fault to be found.
    test::Put32(longName, uint32_t(z.size()));
    test::Put32(longName, kPakEntrySize);
    test::Put32(longName, 5);
    test::Put32(longName, 1);
    test::Put32(longName, 0);
    ExpectCorrupt(longName);
}

TEST(PakFormat, WavMembersAreStoredAsSpecified) {
    struct Case {
        const char* what;
        test::WavSpec spec;
        size_t pcmBytes;
        std::string path;
        bool compressed;
        uint32_t dataSize, storedDataSize;
    };
    test::WavSpec stereo;
    stereo.channels = 2;
    test::WavSpec eight;
    eight.bits = 8;
    test::WavSpec cue;
    cue.cues = {100};
    test::WavSpec ext;
    ext.fmtSize = 18;
    // Each block turns up to 2048 bytes of sound into codes of a quarter of the size, plus 6 bytes
    // of state. So 2050 bytes lose the last two and give 512 + 6 = 518, 4098 give two such blocks,
    // 1036, and 100 give 25 + 6 = 31. Sounds with 8 bits, with a cue point or from an Effects
    // folder stay uncompressed, with both sizes equal.
    const Case cases[] = {
        {"stereo 2050", stereo, 2050, "S\\a.wav", true, 2048, 518},
        {"mono 4098", {}, 4098, "S\\b.wav", true, 4096, 1036},
        {"format 18", ext, 100, "S\\e.wav", true, 100, 31},
        {"8-bit", eight, 999, "S\\c.wav", false, 999, 999},
        {"cue point", cue, 1000, "S\\d.wav", false, 1000, 1000},
        {"effects", {}, 1000, "x\\Effects\\e.wav", false, 1000, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes wav = test::MakeWav(c.spec, test::ToneSamples(c.pcmBytes));
        Bytes stored;
        bool compressed = false;
        ASSERT_TRUE(MakeWavMember(wav.data(), wav.size(), c.path, stored, compressed));
        EXPECT_EQ(compressed, c.compressed);
        TStoredWavHeader h;
        DecodeStoredWavHeader(stored.data(), h);
        EXPECT_EQ(h.DataSize, c.dataSize);
        EXPECT_EQ(h.StoredDataSize, c.storedDataSize);
        // The header repeats the choice that MakeWavMember reports through its last argument.
        EXPECT_EQ(h.Compressed, c.compressed ? 1 : 0);
        EXPECT_EQ(h.FmtSize, c.spec.fmtSize);
        EXPECT_EQ(stored.size(), kStoredWavHeaderSize + c.storedDataSize);
        // The stored header keeps the chunk name at offset 36, even for the source whose longer
        // format chunk moved its own data further back.
        EXPECT_EQ(std::string(stored.begin() + 36, stored.begin() + 40), "data");
    }
    // The cue point case keeps its loop: start 100 * 2 bytes, to the end.
    const Bytes wav = test::MakeWav(cue, test::ToneSamples(1000));
    Bytes stored;
    bool compressed;
    ASSERT_TRUE(MakeWavMember(wav.data(), wav.size(), "d.wav", stored, compressed));
    TStoredWavHeader h;
    DecodeStoredWavHeader(stored.data(), h);
    // Cue positions count samples and the loop counts bytes; mono 16-bit sound has 2 bytes a
    // sample.
    EXPECT_EQ(h.LoopStart, 200);
    EXPECT_EQ(h.LoopEnd, 1000);
    EXPECT_EQ(h.LoopToEnd, 1);
    // Not a WAV file, or one whose chunks run off the end: method 0.
    Bytes bad = wav;
    // The RIFF header takes 12 bytes and the format chunk 24, so LIST begins at 36 and its size at
    // 40. The new size points far beyond the buffer.
    bad[40] = 0xFF; bad[41] = 0xFF; bad[42] = 0xFF; bad[43] = 0x7F; // the LIST chunk size
    EXPECT_FALSE(MakeWavMember(bad.data(), bad.size(), "d.wav", stored, compressed));
    // Thirty bytes end in the middle of the format chunk, which covers offsets 12 to 35.
    EXPECT_FALSE(MakeWavMember(wav.data(), 30, "d.wav", stored, compressed));
}

// A sound member holds together as written; a damaged byte in its ADPCM
// codes, its state bytes or its header is found.
TEST(StoredWav, DamageToASoundMemberIsFound) {
    test::WavSpec stereo;
    stereo.channels = 2;
    test::WavSpec eight;
    eight.bits = 8;
    // A full block is 512 bytes of codes followed by 6 of state, 518 in all. The 5000 bytes make
    // three blocks, from 2048, 2048 and 904 bytes, so the last begins at 2 * 518 after the header,
    // and offset 513 falls into the first block's state. Offsets below the header size hit the
    // header itself.
    const struct {
        const char* what;
        test::WavSpec spec;
        size_t pcmBytes;
        size_t damagedAt; // 0: nothing damaged
        // Uncompressed samples carry nothing to check them against, so damage there passes as
        // intact, while a wrong size in the same kind of member is found.
        bool intact;
    } cases[] = {
        {"mono", {}, 5000, 0, true},
        {"stereo", stereo, 5000, 0, true},
        {"8-bit PCM", eight, 999, 0, true},
        {"a code of the second block", {}, 5000, kStoredWavHeaderSize + 518 + 100, false},
        {"a code of the last block", stereo, 5000, kStoredWavHeaderSize + 2 * 518 + 50, false},
        {"a state byte", {}, 5000, kStoredWavHeaderSize + 513, false},
        {"the chunk name", {}, 5000, 37, false},
        {"the stored size", {}, 5000, 55, false},
        {"the data size", eight, 999, 41, false},
        {"PCM data (no check value)", eight, 999, kStoredWavHeaderSize + 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes wav = test::MakeWav(c.spec, test::ToneSamples(c.pcmBytes));
        Bytes stored;
        bool compressed = false;
        ASSERT_TRUE(MakeWavMember(wav.data(), wav.size(), "S\\x.wav", stored, compressed));
        // XOR with a value other than zero changes the byte whatever it held, so the damage cannot
        // turn out to be no change.
        if (c.damagedAt != 0) stored[c.damagedAt] ^= 0x21;
        EXPECT_EQ(StoredWavIntact(stored.data(), stored.size()), c.intact);
    }
}

} // namespace
} // namespace korv

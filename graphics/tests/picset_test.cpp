// Picture-set files: loading, frame-share tables, the 555 conversion, warp
// frames, the data-file lookup, and every kind of damaged file refused.
#include "graphics/picset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/datafile.h"
#include "core/log.h"
#include "graphics/color_profile.h"
#include "graphics/sprite_palette.h"
#include "graphics/layer.h"
#include "graphics/tests/test_util.h"
#include "platform/paths.h"
#include "platform/tests/temp_folder.h"
#include "tools/sprite_encode.h"

namespace korv {
namespace {

namespace enc = korv::spriteenc;
using korv::test::LayoutGuard;

// Builds a frame with every pixel set to the same palette index. The offsets and anchors are
// stored in the extra block, which plain frames switch off afterwards through has_extra. The size
// is multiplied as size_t because two 16-bit values can overflow an int.
enc::TFrame XFrame(uint16_t w, uint16_t h, int16_t ox, int16_t oy, int16_t index, std::vector<int16_t> anchors = {}) {
    enc::TFrame f;
    f.width = w;
    f.height = h;
    f.ox = ox;
    f.oy = oy;
    f.has_extra = true;
    f.anchors = std::move(anchors);
    f.data = enc::EncodeX(std::vector<int16_t>(static_cast<size_t>(w) * h, index));
    return f;
}

bool Load(TPicSet& set, const enc::Bytes& b) { return set.LoadFromBytes(b.data(), b.size(), "test.gmx"); }

TEST(PicSet, LoadsFramesWithOffsetsAndAnchors) {
    enc::TFrame empty;
    empty.width = 0;
    empty.height = 5;
    enc::TFrame plain = XFrame(1, 1, 0, 0, 5);
    plain.has_extra = false;
    // The kind is written in lower case on purpose: the set must report it as capital X.
    const enc::Bytes file = enc::WritePicSet('x', {XFrame(3, 2, -1, -2, 4, {7, 8, 9}), empty, plain});
    TPicSet set("", true);
    ASSERT_TRUE(Load(set, file));
    EXPECT_TRUE(set.Loaded);
    EXPECT_EQ(set.Kind, 'X');
    EXPECT_EQ(set.Count(), 3);
    EXPECT_EQ(set.FileName, "test.gmx");
    // Frames are numbered from 1. Slot 0 holds an unloaded frame that GetPic also returns for
    // numbers past the end, so callers get a frame and not a null pointer.
    const TPic* p = set.GetPic(1);
    EXPECT_EQ(p->Width, 3);
    EXPECT_EQ(p->OffsetX, -1);
    EXPECT_EQ(p->OffsetY, -2);
    // The offsets move the corner from (10, 10) to (9, 8); adding the size of 3 x 2 gives the
    // right and bottom edges 12 and 10, which lie just outside the frame.
    EXPECT_EQ(p->GetRect(10, 10), (TRect{9, 8, 12, 10}));
    // The block holds the two offsets and then the anchors: -1, -2, 7, 8, 9. Each read moves the
    // cursor on, so the second one takes the three anchors and uses the block up.
    const uint8_t* cur = p->GetExtra();
    int32_t a = 0, b = 0, c = 0;
    PicExtraReadXY(p, cur, a, b);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -2);
    PicExtraReadXYZ(p, cur, a, b, c);
    EXPECT_EQ(c, 9);
    PicExtraReadXY(p, cur, a, b); // past the end of the block
    // Reading past the end sets the cursor to null and the values to 0, so a caller can tell that
    // the block has run out.
    EXPECT_EQ(cur, nullptr);
    EXPECT_EQ(a, 0);
    // The empty frame is loaded, has no data and draws nothing.
    EXPECT_TRUE(set.GetPic(2)->IsLoaded());
    EXPECT_TRUE(set.GetPic(2)->Data.empty());
    const uint8_t* none = set.GetPic(3)->GetExtra();
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(set.GetPic(4), set.GetPic(0));
    EXPECT_EQ(set.GetPic(1000), set.GetPic(0));
    EXPECT_FALSE(set.GetPic(0)->IsLoaded());
    tlayer* l = create_layer(4, 4, "t");
    set.Draw(l, 1, 1, 2, nullptr);
    set.Draw(l, 1, 1, 1000, nullptr);
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(l->Row(r)[x], 0);
    // A missing palette draws black, not through a null pointer.
    clear_layer(l, 0xFFFF);
    // With the offsets the frame lands on columns 0 to 2 of rows 0 and 1. Row 2 must keep its
    // white.
    set.Draw(l, 1, 2, 1, nullptr);
    EXPECT_EQ(l->Row(0)[0], 0);
    EXPECT_EQ(l->Row(1)[2], 0);
    EXPECT_EQ(l->Row(2)[0], 0xFFFF);
    free_layer(l);

    TPicSet zero("", true);
    // A file with no frames is valid, and differs from a set that was never loaded by its Loaded
    // flag.
    ASSERT_TRUE(Load(zero, enc::WritePicSet('S', {})));
    EXPECT_TRUE(zero.Loaded);
    EXPECT_EQ(zero.Count(), 0);
}

TEST(PicSet, FrameShareTable) {
    const enc::Bytes file = enc::WritePicSet('X', {XFrame(2, 2, 0, 0, 1), XFrame(2, 2, 0, 0, 2), XFrame(2, 2, 5, 5, 3)});
    TPicSet set("", true);
    // Entry k names the frame whose data frame k uses, and 0 means its own. Entry 0 belongs to the
    // unused slot, so three frames need four entries; here frame 3 takes everything from frame 1,
    // offsets included. The table has to be loaded before the pictures, since it is applied while
    // they load.
    const enc::Bytes fst = enc::WriteFrameTable({0, 0, 0, 1});
    ASSERT_TRUE(set.LoadFrameTableBytes(fst.data(), fst.size(), "t.fst"));
    ASSERT_TRUE(Load(set, file));
    EXPECT_EQ(set.Count(), 3);
    EXPECT_EQ(set.GetPic(3), set.GetPic(1));
    EXPECT_TRUE(set.Frames[3]->Data.empty());
    EXPECT_EQ(set.Frames[3]->SharedFrame, 1);
    EXPECT_EQ(set.Frames[3]->DataSize, 0);

    // Tables that do not fit are not used: every frame keeps its own data.
    for (const std::vector<int16_t>& bad :
         {std::vector<int16_t>{0, 0, 0}, {0, 0, 0, 4}, {0, 0, 3, 1}, {0, 2, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 3}}) {
        // In turn the tables are one entry short, point past the last frame, chain 2 to 3 to 1,
        // let 1 and 2 point at each other, hold a negative number, and point frame 3 at itself.
        TPicSet s("", true);
        const enc::Bytes b = enc::WriteFrameTable(bad);
        // Loading such a table still succeeds, because the number of frames it has to match is not
        // known until the picture file is read.
        ASSERT_TRUE(s.LoadFrameTableBytes(b.data(), b.size(), "t.fst"));
        ASSERT_TRUE(Load(s, file));
        for (uint32_t k = 1; k <= 3; ++k) {
            EXPECT_EQ(s.GetPic(k), s.Frames[k].get());
            EXPECT_FALSE(s.Frames[k]->Data.empty());
        }
    }
}

TEST(PicSet, AlphaFramesConvertedOnceOn555) {
    // Keeps the pixel layout at 555 for the length of the test.
    LayoutGuard layout(false);
    enc::TFrame f;
    f.width = 2;
    f.height = 1;
    f.data = enc::EncodeA({{false, 8, 0xFFFF}, {false, 4, 0x07E0}});
    const enc::Bytes file = enc::WritePicSet('A', {f});
    TPicSet a("", true), b("", true);
    ASSERT_TRUE(Load(a, file));
    ASSERT_TRUE(Load(b, file));
    // Both sets are loaded from the same bytes, so equal data shows that the first load did not
    // convert its source. Converting white twice would turn 0xFFFF into 0x7FFF and then 0x3FFF.
    EXPECT_EQ(a.GetPic(1)->Data, b.GetPic(1)->Data);
    const auto& d = a.GetPic(1)->Data;
    // A pixel takes three bytes here, one leading byte and the colour with its low byte first, so
    // the two colours start at 1 and 4.
    EXPECT_EQ(d[1] | (d[2] << 8), 0x7FFF);
    EXPECT_EQ(d[4] | (d[5] << 8), Pixel565To555(0x07E0));
}

TEST(PicSet, WarpFrameUsesTheClippedBackground) {
    // A 4 x 3 warp frame whose pixel (c, r) takes entry r * 2 + (c - 2) of
    // the saved rectangle, drawn with its two left columns clipped off.
    std::vector<int32_t> idx(12, -1);
    // After clipping, the saved rectangle is two pixels wide and three high, with entries 0 to 5.
    // In row 1, entry 1 * 2 + 1 = 3 is the pixel in column 3, and 99 is beyond the end. The left
    // columns keep -1 and are clipped away.
    for (int r = 0; r < 3; ++r) {
        idx[static_cast<size_t>(r * 4 + 2)] = r * 2 + 1; // its right neighbour
        idx[static_cast<size_t>(r * 4 + 3)] = 99;        // outside the saved rectangle
    }
    enc::TFrame f;
    f.width = 4;
    f.height = 3;
    f.data = enc::EncodeT(idx, 4, 3);
    const enc::Bytes file = enc::WritePicSet('T', {f});
    TPicSet set("", true);
    ASSERT_TRUE(Load(set, file));
    // Room for the whole frame at two bytes per pixel, whatever a later clip leaves of it.
    EXPECT_EQ(set.WarpBufferSize, 4 * 3 * 2);
    tlayer* l = create_layer(8, 8, "t");
    // Each pixel holds its own position, row times 16 plus column, so a copied value tells where
    // it came from.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) l->Row(r)[c] = static_cast<uint16_t>(r * 16 + c);
    set_new_cliper_r(l, TRect{2, 0, 8, 8});
    set.GetPic(1)->DrawWarp(l, 0, 1);
    for (int r = 1; r < 4; ++r) {
        // In row 1 column 2 changes from 18 to 19, the value of its right neighbour. Taking the
        // entries from an unclipped rectangle four pixels wide would pick another pixel.
        EXPECT_EQ(l->Row(r)[2], static_cast<uint16_t>(r * 16 + 3)) << r; // entry of the clipped rectangle
        EXPECT_EQ(l->Row(r)[3], static_cast<uint16_t>(r * 16 + 3)) << r; // left as it was
    }
    free_layer(l);
}

TEST(PicSet, CountsLiveSets) {
    // Other sets may be alive already, so the count is compared with the one at the start.
    const size_t before = LivePicSetCount();
    {
        TPicSet a("", true);
        TPicSet b("", true);
        EXPECT_EQ(LivePicSetCount(), before + 2);
    }
    EXPECT_EQ(LivePicSetCount(), before);
}

// For tests that need real files: a data folder searched by data name, and separate program and
// user folders in which the log channels can be read back.
class PicSetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        platform::OverrideFolders(program.Path(), user.Path());
        // Logs opened earlier are closed after the folders change, so that the channels open again
        // in this test's own folder. Teardown closes them before the folders are set back and
        // removed.
        CloseDebugLogs();
        LogSwitch = 1;
        source = std::make_unique<TFolderDataSource>(data.Path());
        SetDataSources({source.get()}, {});
    }
    void TearDown() override {
        // The source belongs to the fixture, so the global list must let go of it before it is
        // destroyed.
        SetDataSources({}, {});
        CloseDebugLogs();
        LogSwitch = 0;
        platform::OverrideFolders("", "");
    }
    // Names are given with forward slashes here, while the lookups use backslashes; both must lead
    // to the same file.
    void Write(const std::string& name, const enc::Bytes& b) {
        korv::testing::WriteBytes(data / name, std::string(b.begin(), b.end()));
    }
    // Messages may still be buffered, so they are flushed before the log file is read.
    std::string Channel13() {
        FlushDebugLogs();
        return korv::testing::ReadBytes(DebugLogFileName(13));
    }
    korv::testing::TempFolder program, user, data;
    std::unique_ptr<TFolderDataSource> source;
};

TEST_F(PicSetFiles, LoadsByDataNameAndToleratesMissingFiles) {
    Write("sprites/man.gmx", enc::WritePicSet('X', {XFrame(2, 2, 0, 0, 1), XFrame(2, 2, 0, 0, 2)}));
    Write("sprites/man.fst", enc::WriteFrameTable({0, 0, 1}));
    TPicSet set("sprites\\man.gmx", false, "sprites\\man.fst");
    // The constructor itself loads the table and the pictures. Entry 2 of the table is 1, so frame
    // 2 is shared with frame 1.
    EXPECT_TRUE(set.Loaded);
    EXPECT_EQ(set.Count(), 2);
    EXPECT_EQ(set.GetPic(2), set.GetPic(1));
    TPicSet missing("sprites\\nobody.gmx");
    // A missing file does not throw; it leaves an empty set that keeps its initial name, spelled
    // as below.
    EXPECT_FALSE(missing.Loaded);
    EXPECT_EQ(missing.Count(), 0);
    EXPECT_EQ(missing.FileName, "unknow");
}

TEST_F(PicSetFiles, PalettesAndColourProfilesByDataName) {
    Write("sprites/man.p16", enc::WriteP16(std::vector<uint16_t>(256, 0x1234)));
    // A palette is 256 colours of two bytes, 512 bytes in all, so 300 bytes are refused with a log
    // entry and a null result.
    Write("sprites/bad.p16", enc::Bytes(300, 1));
    Write("data/GlobalColorProfile/colors.txt", enc::Bytes{'b', 'e', 'g', 'i', 'n', ' ', '!', ' ', 'a', 'l', 'l', ' ',
                                                           '0', ' ', 'e', 'n', 'd'});
    tspritepal* p = LoadP16Palette("sprites\\man.p16");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->c[7], 0x1234);
    EXPECT_EQ(LoadP16Palette("sprites\\bad.p16"), nullptr);
    EXPECT_NE(Channel13().find("Palette \"sprites\\bad.p16\" refused: 300 bytes"), std::string::npos);
    // There is no such mission file. The global profile must be applied all the same.
    LoadColorProfiles("Missions\\none\\colors.txt");
    // The palette is changed in place: entry 7 goes from 0x1234 to 0.
    RegisterPalette(p, 1, 0, "Terrain", 0);
    EXPECT_EQ(p->c[7], 0); // the global profile blacked it out
    FreeSpritePalette(p);
    FreeColorProfiles();
}

TEST_F(PicSetFiles, OldDepthLayoutIsReported) {
    enc::TFrame f;
    f.width = 1;
    f.height = 1;
    f.data = enc::EncodeZ({1}, {0}, 1, 1);
    TPicSet set("", true);
    // The last argument sets a layout letter other than the default. The set still loads, but it
    // is marked as not current and a warning is logged.
    const enc::Bytes file = enc::WritePicSet('Z', {f}, 'x');
    ASSERT_TRUE(set.LoadFromBytes(file.data(), file.size(), "old.gmz"));
    EXPECT_FALSE(set.CurrentDepthLayout);
    EXPECT_NE(Channel13().find("*** WARNING *** File \"old.gmz\" contains OLD ZBUFFER"), std::string::npos);
}

// A good file of a kind with one frame, changed by a damage.
struct Damage {
    const char* name;
    char kind;
    std::function<void(enc::Bytes&)> change;
};

// Each kind gets eight pixels encoded its own way. The extra block is present but has no anchors,
// so it is four bytes long for each kind and the offsets given below hold for them all.
enc::Bytes OneFrame(char kind) {
    enc::TFrame f;
    f.width = 4;
    f.height = 2;
    f.has_extra = true;
    switch (kind) {
    case 'A': f.data = enc::EncodeA(std::vector<enc::TAPixel>(8, enc::TAPixel{false, 8, 0x1234})); break;
    case 'E': f.data = enc::EncodeE(std::vector<uint8_t>(8, 0xE0)); break;
    case 'S': f.data = enc::EncodeS(std::vector<bool>(8, true)); break;
    case 'X': f.data = enc::EncodeX({1, 2, 3, 4, 5, 6, 7, 8}); break;
    case 'Z': f.data = enc::EncodeZ(std::vector<uint8_t>(8, 1), std::vector<uint8_t>(8, 0), 4, 2); break;
    default: f.data = enc::EncodeT(std::vector<int32_t>(8, 0), 4, 2); break;
    }
    return enc::WritePicSet(kind, {f});
}

// Offsets in a one-frame file: frame count at 7, extra length at 9, extra at
// 11, width at 15, height at 17, size at 19, data at 23.
void SetU16(enc::Bytes& b, size_t at, uint16_t v) {
    // Low byte first, as in the file.
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void SetU32(enc::Bytes& b, size_t at, uint32_t v) {
    SetU16(b, at, static_cast<uint16_t>(v));
    SetU16(b, at + 2, static_cast<uint16_t>(v >> 16));
}
void Truncate(enc::Bytes& b, size_t n) { b.resize(n); }

TEST_F(PicSetFiles, DamagedFilesAreRefusedAndLeaveTheSetAsItWas) {
    // Many entries change a size so that it no longer fits the data. A height of 3 asks for 12
    // pixels where X data has 8, a width of 5 asks for 10 E bytes where 8 exist, and the A frame
    // loses the last of its 24 bytes. Offset 27 is the second entry of the row table, which starts
    // with the data at 23. The entries that also truncate do so to keep the stated size and the
    // file length in agreement, so that the check on the contents is the one that refuses them.
    const Damage damages[] = {
        {"header cut", 'X', [](enc::Bytes& b) { Truncate(b, 5); }},
        {"skipped block past the end", 'X', [](enc::Bytes& b) { SetU16(b, 4, 5000); }},
        {"unknown kind", 'X', [](enc::Bytes& b) { b[6] = 'Q'; }},
        {"frame count too high", 'X', [](enc::Bytes& b) { SetU16(b, 7, 2); }},
        {"extra block of 2 bytes", 'X', [](enc::Bytes& b) { SetU16(b, 9, 2); }},
        {"extra block past the end", 'X', [](enc::Bytes& b) { SetU16(b, 9, 4000); }},
        {"data size past the end", 'X', [](enc::Bytes& b) { SetU32(b, 19, 4000); }},
        {"negative data size", 'X', [](enc::Bytes& b) { SetU32(b, 19, 0x80000000u); }},
        {"frame with pixels but no data", 'X', [](enc::Bytes& b) { SetU32(b, 19, 0); Truncate(b, 23); }},
        {"X pixels missing", 'X', [](enc::Bytes& b) { SetU16(b, 17, 3); }},
        {"X literal past the data", 'X', [](enc::Bytes& b) { b[23] = 0xFF; }},
        {"E bytes missing", 'E', [](enc::Bytes& b) { SetU16(b, 15, 5); }},
        {"A colour cut off", 'A', [](enc::Bytes& b) { SetU32(b, 19, 23); Truncate(b, 23 + 23); }},
        {"S pixels missing", 'S', [](enc::Bytes& b) { b[23] = 0x81; }},
        {"Z row table too short", 'Z', [](enc::Bytes& b) { SetU16(b, 17, 40); }},
        {"Z row offset past the data", 'Z', [](enc::Bytes& b) { SetU32(b, 27, 1000); }},
        {"T row runs past the data", 'T', [](enc::Bytes& b) { SetU32(b, 27, 20); }},
    };
    for (const Damage& d : damages) {
        TPicSet set("", true);
        const enc::Bytes good = enc::WritePicSet('X', {XFrame(1, 1, 0, 0, 9)});
        // A good set is loaded first, so that a refused load can be shown to leave its name, count
        // and kind alone.
        ASSERT_TRUE(set.LoadFromBytes(good.data(), good.size(), "good.gmx"));
        enc::Bytes bad = OneFrame(d.kind);
        {
            TPicSet check("", true);
            // The same file must load before it is changed; otherwise a refusal would prove
            // nothing about the damage.
            ASSERT_TRUE(check.LoadFromBytes(bad.data(), bad.size(), "undamaged")) << d.name;
        }
        d.change(bad);
        EXPECT_FALSE(set.LoadFromBytes(bad.data(), bad.size(), "bad.gmx")) << d.name;
        EXPECT_EQ(set.FileName, "good.gmx") << d.name;
        EXPECT_EQ(set.Count(), 1) << d.name;
        EXPECT_EQ(set.Kind, 'X') << d.name;
    }
    // Warp frames of 5000 x 1 and 1 x 5000 would need a background buffer of
    // 25 million pixels.
    enc::TFrame wide, high;
    // Each frame alone has only 5000 pixels. The buffer has to hold the greatest width and the
    // greatest height of the whole set, which come from different frames here.
    wide.width = high.height = 5000;
    wide.height = high.width = 1;
    wide.data = enc::EncodeT(std::vector<int32_t>(5000, -1), 5000, 1);
    high.data = enc::EncodeT(std::vector<int32_t>(5000, -1), 1, 5000);
    const enc::Bytes warp = enc::WritePicSet('T', {wide, high});
    TPicSet set("", true);
    EXPECT_FALSE(set.LoadFromBytes(warp.data(), warp.size(), "warp.gmt"));
    // The wide frame by itself needs 5000 x 1 pixels and is accepted.
    const enc::Bytes one = enc::WritePicSet('T', {wide});
    EXPECT_TRUE(set.LoadFromBytes(one.data(), one.size(), "warp.gmt"));
    const std::string log = Channel13();
    EXPECT_NE(log.find("Picture set \"bad.gmx\" refused: unknown frame kind 'Q'"), std::string::npos) << log;
    EXPECT_NE(log.find("refused: frame 1: an extra block of 2 bytes"), std::string::npos) << log;
}

// Fill items code 63 pixels in two bytes: a frame of 65535 x 257 of them
// would take more than its drawing form may, and is refused like a damaged
// one; 255 rows still fit.
TEST_F(PicSetFiles, FrameTooLargeToDrawIsRefused) {
    // Writes items of two bytes, 0x80 plus a count of at most 63 and then palette index 5. For
    // 65535 x 255 pixels that makes 265261 items, the last one for 45 pixels, or 530522 bytes. The
    // smaller of the rest and 63 is taken off each time, so the unsigned counter ends at exactly
    // 0.
    auto fills = [](uint16_t w, uint16_t h) {
        enc::TFrame f;
        f.width = w;
        f.height = h;
        for (uint64_t left = uint64_t{w} * h; left > 0; left -= std::min<uint64_t>(left, 63)) {
            f.data.push_back(static_cast<uint8_t>(0x80 | std::min<uint64_t>(left, 63)));
            f.data.push_back(5);
        }
        return enc::WritePicSet('X', {f});
    };
    TPicSet set("", true);
    const enc::Bytes fits = fills(65535, 255), too_large = fills(65535, 257);
    ASSERT_TRUE(set.LoadFromBytes(fits.data(), fits.size(), "fits.gmx"));
    ASSERT_TRUE(set.GetPic(1)->Runs);
    // The drawing form is built during loading, so its size limit is checked there and not when
    // the frame is drawn.
    EXPECT_LE(set.GetPic(1)->Runs->Bytes(), kMaxSpriteRunBytes);
    EXPECT_FALSE(set.LoadFromBytes(too_large.data(), too_large.size(), "large.gmx"));
    // The refusal leaves the earlier set in place, as with damaged files.
    EXPECT_EQ(set.FileName, "fits.gmx");
    EXPECT_NE(Channel13().find("Picture set \"large.gmx\" refused: frame 1: the frame's drawing form would take more than"),
              std::string::npos);
}

// E frames loaded and were drawn from their data before they had a drawing
// form: one too large for it still loads, and draws from its data.
TEST_F(PicSetFiles, EFrameTooLargeForItsFormDrawsFromItsData) {
    enc::TFrame f;
    f.width = 65535;
    f.height = 257;
    // E data is one byte per pixel with no packing, so the frame takes 65535 * 257 bytes.
    f.data.assign(size_t{65535} * 257, 0xE5);
    const enc::Bytes file = enc::WritePicSet('E', {f});
    TPicSet set("", true);
    ASSERT_TRUE(set.LoadFromBytes(file.data(), file.size(), "large.gme"));
    // Null marks a frame without a drawing form; Draw must then go through the data.
    EXPECT_EQ(set.GetPic(1)->Runs, nullptr);
    std::vector<uint16_t> pal(256, 0);
    // The whole byte picks the colour, while its top three bits also give the opacity.
    pal[0xE5] = 0x1234;
    tlayer* layer = create_layer(4, 4, "t");
    // Only the top left 4 x 4 pixels of the frame fall on the layer; the rest must be clipped.
    set.GetPic(1)->Draw(layer, 0, 0, pal.data());
    EXPECT_EQ(layer->Row(3)[3], 0x1234); // opacity (0xE5 >> 5) + 1 = 8 eighths: the colour alone
    free_layer(layer);
}

} // namespace
} // namespace korv

/*
 * Checks opening videos and fetching frames by number, on small clips made anew for each test.
 * Many checks compare pictures instead of holding known ones: a frame reached after a seek, from
 * memory, by header-first opening or with a reused scaler must equal the same frame reached
 * plainly. Two things outlive a video and so pass from test to test: the packet bound and the
 * scaler kept from the video closed last. Buffers hold 16-bit pixels, while the pitch is given in
 * bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "platform/tests/avi_fixture.h"
#include "platform/tests/temp_folder.h"
#include "platform/video.h"

namespace korv {
namespace {

using platform::TVideoAnalysis;
using platform::TVideoFile;
using platform::TVideoFrameResult;

// The clips are 64 x 48: 100 frames at 15 a second in AVI and again in Matroska, and 40 frames at
// 30000/1001. SetUp probes the first one, so that a wrongly made clip shows here and not as a
// failure of the reader.
class VideoFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testing::MakeAviClip(dir_ / "clip15.avi", "15", 100));
        ASSERT_TRUE(testing::MakeAviClip(dir_ / "clip.kvp", "30000/1001", 40));
        ASSERT_TRUE(testing::MakeAviClip(dir_ / "clip15.avi.mkv", "15", 100, 64, 48, "matroska"));
        ASSERT_EQ(testing::ProbeFrameCount(dir_ / "clip15.avi"), 100);
    }
    // Fetches frame n and expects want, without ending the test on a mismatch. The pitch of 128 is
    // 64 pixels of 2 bytes; when no picture is written the result stays all zeros.
    std::vector<uint16_t> Frame(TVideoFile& v, int32_t n, TVideoFrameResult want = TVideoFrameResult::Ok) {
        std::vector<uint16_t> px(64 * 48);
        EXPECT_EQ(v.Frame(n, px.data(), 128, true), want) << n;
        return px;
    }
    testing::TempFolder dir_;
};

TEST_F(VideoFile, OpensByContentAndReportsTheStream) {
    const struct {
        const char* name;
        int32_t rate, scale, length;
    } cases[] = {{"clip15.avi", 15, 1, 100}, {"clip.kvp", 30000, 1001, 40}, {"clip15.avi.mkv", 15, 1, 100}};
    for (const auto& c : cases) {
        std::unique_ptr<TVideoFile> v = TVideoFile::Open(dir_ / c.name);
        ASSERT_TRUE(v) << c.name;
        EXPECT_EQ(v->Info().rate, c.rate);
        EXPECT_EQ(v->Info().scale, c.scale);
        EXPECT_EQ(v->Info().length, c.length);
        EXPECT_EQ(v->Info().width, 64);
        EXPECT_EQ(v->Info().height, 48);
    }
}

TEST_F(VideoFile, FramesForwardBackAndPastTheEnd) {
    std::unique_ptr<TVideoFile> v = TVideoFile::Open(dir_ / "clip15.avi");
    ASSERT_TRUE(v);
    // 30 is within 64 frames of 2, so it is decoded forward; 99 is past 30 + 64 = 94 and makes a
    // seek, as does the step back to 2. 100 equals the length, so it gives End without decoding.
    const std::vector<uint16_t> f2 = Frame(*v, 2);
    const std::vector<uint16_t> f30 = Frame(*v, 30);
    EXPECT_NE(f2, f30);
    Frame(*v, 99);
    EXPECT_EQ(Frame(*v, 2), f2);
    EXPECT_EQ(Frame(*v, 30), f30);
    Frame(*v, 100, TVideoFrameResult::End);
    // The test pattern is colour bars: most pixels are bright.
    EXPECT_GT(std::count_if(f2.begin(), f2.end(), [](uint16_t p) { return (p >> 11) > 16 || (p & 31) > 16; }), 64 * 48 / 2);
}

TEST_F(VideoFile, AFrameFailsPastThePacketBound) {
    // The bound is shared by all videos of the process, so it is put back even when an ASSERT
    // leaves the test early.
    struct Restore {
        ~Restore() { TVideoFile::SetPacketBound(TVideoFile::kPacketBound); }
    } restore;
    TVideoFile::SetPacketBound(8);
    std::unique_ptr<TVideoFile> v = TVideoFile::Open(dir_ / "clip15.avi");
    ASSERT_TRUE(v);
    // Packets are counted anew for each Frame call, so the few that lead to frame 2 stay within 8
    // and do not burden the next call.
    const std::vector<uint16_t> f2 = Frame(*v, 2);
    // Thirty frames on is decoded forward, a packet a frame: past the bound.
    Frame(*v, 32, TVideoFrameResult::Failed);
    TVideoFile::SetPacketBound(TVideoFile::kPacketBound);
    std::unique_ptr<TVideoFile> w = TVideoFile::Open(dir_ / "clip15.avi");
    ASSERT_TRUE(w);
    EXPECT_EQ(Frame(*w, 2), f2);
    Frame(*w, 32);
}

TEST_F(VideoFile, EachFrameInThePixelFormatAsked) {
    std::unique_ptr<TVideoFile> v = TVideoFile::Open(dir_ / "clip15.avi");
    ASSERT_TRUE(v);
    std::vector<uint16_t> a(64 * 48), b(64 * 48), c(64 * 48);
    ASSERT_EQ(v->Frame(3, a.data(), 128, true), TVideoFrameResult::Ok);
    // Frame 3 is still the decoded one, so this call only converts it again, with a scaler for the
    // other format.
    ASSERT_EQ(v->Frame(3, b.data(), 128, false), TVideoFrameResult::Ok);
    ASSERT_EQ(v->Frame(4, c.data(), 128, true), TVideoFrameResult::Ok);
    // Overwrites frame 4 in c: the step back seeks and decodes again, and must give the first
    // call's picture.
    ASSERT_EQ(v->Frame(3, c.data(), 128, true), TVideoFrameResult::Ok);
    EXPECT_EQ(c, a);
    // 555 leaves the top bit clear; the bright bars set it in 565.
    EXPECT_TRUE(std::none_of(b.begin(), b.end(), [](uint16_t p) { return (p & 0x8000) != 0; }));
    EXPECT_TRUE(std::any_of(a.begin(), a.end(), [](uint16_t p) { return (p & 0x8000) != 0; }));
}

TEST_F(VideoFile, NothingIsWrittenPastThePicture) {
    // Raw 4:2:0 pictures 5 pixels wide: the scaler works in blocks wider
    // than a row.
    ASSERT_TRUE(testing::MakeAviClip(dir_ / "narrow.avi", "15", 3, 5, 2, "avi", "-c:v rawvideo -pix_fmt yuv420p"));
    std::unique_ptr<TVideoFile> v = TVideoFile::Open(dir_ / "narrow.avi");
    ASSERT_TRUE(v);
    for (bool is565 : {true, false}) {
        // The picture takes 5 * 2 = 10 pixels and 32 more stand guard behind it. The pitch of 10
        // bytes leaves no slack after a row, so whatever spills past the last one changes a guard
        // pixel.
        std::vector<uint16_t> px(5 * 2 + 32, 0xABCD);
        ASSERT_EQ(v->Frame(1, px.data(), 10, is565), TVideoFrameResult::Ok);
        EXPECT_EQ(std::count(px.begin(), px.begin() + 10, 0xABCD), 0);
        EXPECT_EQ(std::count(px.begin() + 10, px.end(), 0xABCD), 32) << is565;
    }
}

TEST_F(VideoFile, DamagedFilesAreRefused) {
    const std::string whole = testing::ReadBytes(dir_ / "clip15.avi");
    testing::WriteBytes(dir_ / "head.avi", whole.substr(0, 200));
    testing::WriteBytes(dir_ / "noise.avi", std::string(5000, '\x5A'));
    std::string bad = whole;
    // The stream header's rate (dwRate at offset 24 of "strh" data) set to 0.
    const size_t strh = bad.find("strh");
    ASSERT_NE(strh, std::string::npos);
    // The 8 skips the tag and the chunk's size, which come before the data.
    for (int i = 0; i < 4; ++i) bad[strh + 8 + 24 + i] = 0;
    testing::WriteBytes(dir_ / "rate0.avi", bad);
    ASSERT_TRUE(testing::MakeAviClip(dir_ / "wide.avi", "15", 2, 4104, 16));
    // missing.avi is never written; wide.avi is a whole video, refused for its width of 4104.
    for (const char* name : {"head.avi", "noise.avi", "missing.avi", "wide.avi"}) {
        std::string error;
        EXPECT_FALSE(TVideoFile::Open(dir_ / name, &error)) << name;
        EXPECT_FALSE(error.empty());
    }
    // A zero rate is either refused or the stream's own timing is used; it never divides by 0.
    if (std::unique_ptr<TVideoFile> v = TVideoFile::Open(dir_ / "rate0.avi")) {
        EXPECT_GT(v->Info().rate, 0);
        EXPECT_GT(v->Info().scale, 0);
    }
    // Cut in the middle: the frames up to the cut play, then the end or a failure, never a hang.
    testing::WriteBytes(dir_ / "cut.avi", whole.substr(0, whole.size() / 2));
    if (std::unique_ptr<TVideoFile> v = TVideoFile::Open(dir_ / "cut.avi")) {
        std::vector<uint16_t> px(64 * 48);
        // The results are ignored: the length may still count frames past the cut, and the point
        // is that each call returns.
        for (int32_t n = 0; n < v->Info().length; n += 7) v->Frame(n, px.data(), 128, true);
    }
}

TEST_F(VideoFile, BytesInMemoryPlayAsTheFile) {
    for (const char* name : {"clip15.avi", "clip.kvp", "clip15.avi.mkv"}) {
        std::unique_ptr<TVideoFile> file = TVideoFile::Open(dir_ / name);
        std::unique_ptr<TVideoFile> memory = TVideoFile::OpenBytes(testing::ReadBytes(dir_ / name));
        ASSERT_TRUE(file && memory) << name;
        const platform::TVideoStreamInfo &a = file->Info(), &b = memory->Info();
        EXPECT_EQ(std::tie(a.rate, a.scale, a.length, a.width, a.height),
                  std::tie(b.rate, b.scale, b.length, b.width, b.height))
            << name;
        // Forward, back (a seek), a jump ahead (a seek) and past the end.
        for (int32_t n : {0, 1, 5, 2, 37, a.length - 1, 3}) EXPECT_EQ(Frame(*memory, n), Frame(*file, n)) << name << " " << n;
        Frame(*memory, a.length, TVideoFrameResult::End);
    }
    const std::string whole = testing::ReadBytes(dir_ / "clip15.avi");
    for (const std::string& bad : {whole.substr(0, 200), std::string(5000, '\x5A'), std::string()}) {
        std::string error;
        EXPECT_FALSE(TVideoFile::OpenBytes(bad, &error)) << bad.size();
        EXPECT_FALSE(error.empty());
    }
    // Cut in the middle, with its index lost: reads and seeks past the end
    // go as in the file.
    testing::WriteBytes(dir_ / "cut.avi", whole.substr(0, whole.size() / 2));
    std::unique_ptr<TVideoFile> file = TVideoFile::Open(dir_ / "cut.avi");
    std::unique_ptr<TVideoFile> memory = TVideoFile::OpenBytes(whole.substr(0, whole.size() / 2));
    ASSERT_EQ(file != nullptr, memory != nullptr);
    if (file == nullptr) return;
    ASSERT_EQ(file->Info().length, memory->Info().length);
    // A call that fails leaves its buffer alone, so after one a and b still hold the last picture
    // each video gave, and must still match.
    std::vector<uint16_t> a(64 * 48), b(64 * 48);
    for (int32_t n : {0, 30, 99, 98, 2, 60}) {
        EXPECT_EQ(file->Frame(n, a.data(), 128, true), memory->Frame(n, b.data(), 128, true)) << n;
        EXPECT_EQ(a, b) << n;
    }
}

TEST_F(VideoFile, HeaderFirstOpensAndPlaysAsTheAnalysis) {
    const std::string whole = testing::ReadBytes(dir_ / "clip15.avi");
    ASSERT_TRUE(testing::MakeAviClip(dir_ / "narrow.avi", "15", 3, 5, 2, "avi", "-c:v rawvideo -pix_fmt yuv420p"));
    ASSERT_TRUE(testing::MakeAviClip(dir_ / "wide.avi", "15", 2, 4104, 16));
    std::string rate0 = whole;
    const size_t strh = rate0.find("strh");
    ASSERT_NE(strh, std::string::npos);
    for (int i = 0; i < 4; ++i) rate0[strh + 8 + 24 + i] = 0;
    // The header says 32 pixels wide (biWidth of "strf"), the pictures are 64.
    std::string narrowHeader = whole;
    const size_t strf = narrowHeader.find("strf");
    ASSERT_NE(strf, std::string::npos);
    // biWidth comes after the tag, the chunk's size and biSize, 4 bytes each, hence 12. It is
    // little-endian and 64 fits in its low byte, so this one write makes it 32.
    narrowHeader[strf + 12] = 32;
    const struct {
        const char* what;
        std::string bytes;
        int32_t headerWidth; // 0: HeaderFirst reports what the analysis does
    } cases[] = {
        {"avi", whole, 0},
        {"avi 30000/1001", testing::ReadBytes(dir_ / "clip.kvp"), 0},
        {"matroska", testing::ReadBytes(dir_ / "clip15.avi.mkv"), 0},
        {"raw 4:2:0", testing::ReadBytes(dir_ / "narrow.avi"), 0},
        {"too wide", testing::ReadBytes(dir_ / "wide.avi"), 0},
        {"rate 0", rate0, 0},
        {"cut", whole.substr(0, whole.size() / 2), 0},
        {"head", whole.substr(0, 200), 0},
        {"noise", std::string(5000, '\x5A'), 0},
        {"header narrower than the pictures", narrowHeader, 32},
    };
    for (const auto& c : cases) {
        std::string fullError, headerError;
        std::unique_ptr<TVideoFile> full = TVideoFile::OpenBytes(c.bytes, &fullError);
        std::unique_ptr<TVideoFile> header = TVideoFile::OpenBytes(c.bytes, &headerError, TVideoAnalysis::HeaderFirst);
        ASSERT_EQ(full != nullptr, header != nullptr) << c.what;
        EXPECT_EQ(fullError, headerError) << c.what;
        if (full == nullptr) continue;
        const platform::TVideoStreamInfo &a = full->Info(), &b = header->Info();
        // Width is left out here because one case differs in it on purpose.
        EXPECT_EQ(std::tie(a.rate, a.scale, a.length, a.height), std::tie(b.rate, b.scale, b.length, b.height)) << c.what;
        if (c.headerWidth != 0) {
            EXPECT_EQ(b.width, c.headerWidth) << c.what;
            std::vector<uint16_t> px(static_cast<size_t>(b.width) * b.height);
            // The decoder is bounded to 32 * 48 = 1536 pixels and Convert wants the reported size,
            // so a 64 x 48 picture must give Failed and not be written into a buffer made for 32
            // columns.
            EXPECT_EQ(header->Frame(0, px.data(), b.width * 2, true), TVideoFrameResult::Failed) << c.what;
            continue;
        }
        ASSERT_EQ(a.width, b.width) << c.what;
        std::vector<uint16_t> pa(static_cast<size_t>(a.width) * a.height), pb(pa.size());
        // Both videos take the same path, up to a.length for the end. In the narrow clip of 3
        // frames 5 and 37 lie past the end too, and the buffers then keep the picture before.
        for (int32_t n : {0, 1, 5, 2, 37, a.length - 1, 3, a.length}) {
            EXPECT_EQ(full->Frame(n, pa.data(), a.width * 2, true), header->Frame(n, pb.data(), a.width * 2, true))
                << c.what << " " << n;
            EXPECT_EQ(pa, pb) << c.what << " " << n;
        }
    }
}

TEST_F(VideoFile, AScalerKeptFromAClosedVideoConvertsAsANewOne) {
    ASSERT_TRUE(testing::MakeAviClip(dir_ / "narrow.avi", "15", 3, 5, 2, "avi", "-c:v rawvideo -pix_fmt yuv420p"));
    // Frames 3 and 4 in 565, 3 in 555, then 4 in 565 again: the scaler
    // changes formats within the video.
    const auto frames = [&](const char* name) {
        // v is closed when the lambda returns, which leaves its scaler, by then one for 565, to
        // the next video that fits it.
        std::unique_ptr<TVideoFile> v = TVideoFile::Open(dir_ / name);
        EXPECT_TRUE(v) << name;
        std::vector<std::vector<uint16_t>> out;
        if (!v) return out;
        const int32_t w = v->Info().width, h = v->Info().height;
        for (auto [n, is565] : {std::pair{3, true}, {4, true}, {3, false}, {4, true}}) {
            out.emplace_back(static_cast<size_t>(w) * h);
            // The remainder keeps n inside the narrow clip's 3 frames (3 and 4 become 0 and 1) and
            // changes nothing for the longer clips.
            EXPECT_EQ(v->Frame(n % v->Info().length, out.back().data(), w * 2, is565), TVideoFrameResult::Ok);
        }
        return out;
    };
    // After a video of another size a clip's scaler is a new one; after a
    // clip of its size it is the one that clip closed with.
    frames("narrow.avi");
    const auto fresh15 = frames("clip15.avi");
    EXPECT_EQ(frames("clip15.avi"), fresh15);
    frames("narrow.avi");
    const auto freshKvp = frames("clip.kvp");
    frames("clip15.avi");
    EXPECT_EQ(frames("clip.kvp"), freshKvp);
    // Whichever call runs first follows a 64 x 48 clip and makes a new scaler; the other takes the
    // one it closed with.
    EXPECT_EQ(frames("narrow.avi"), frames("narrow.avi"));
}

} // namespace
} // namespace korv

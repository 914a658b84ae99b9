// Cut-scene costs: decoding and drawing one 640 x 480 NOXiX frame of each
// chunk kind, against memcpy of the 614,400 bytes of a 16-bit frame (and
// the 40 ms a frame has at 25 frames per second); replaying from frame 999
// back to the first frame; an 80 x 32 character-cell frame; a 640 x 480 AVI
// frame through FFmpeg and swscale, against the 33.3 ms of a frame at 30
// frames per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "media/video/ascii_video.h"
#include "media/video/nox_video.h"
#include "platform/video.h"
#include "tools/video_encode.h"

namespace {

using namespace korv;

void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A record of the kind that changes about a tenth of the picture.
TFrame Record(uint16_t kind) {
    TFrame f;
    f.width = 640, f.height = 480, f.kind = kind;
    std::vector<uint8_t>& d = f.data;
    switch (kind) {
    case kNxvRaw:
        // One byte for each of the 640 x 480 pixels, so this kind alone covers the whole picture;
        // each of the others covers 30,720 pixels.
        d.assign(307200, 7);
        break;
    case kNxvPixels:
        // The pixel's offset takes the upper 24 bits and its colour the low 8: i = 300 gives
        // offset 3000 and colour 44, stored as 2C B8 0B 00. Every tenth pixel is hit, the last at
        // 307190.
        for (uint32_t i = 0; i < 30720; ++i) Put32(d, (i * 10u) << 8 | (i & 0xFF)), ++f.entries;
        break;
    case kNxvBlocks2:
        for (uint32_t i = 0; i < 7680; ++i) {
            const uint32_t o = (i % 320) * 2 + (i / 320) * 2 * 640 * 2;
            d.insert(d.end(), {static_cast<uint8_t>(o), static_cast<uint8_t>(o >> 8), static_cast<uint8_t>(o >> 16), 1, 2, 3, 4});
            ++f.entries;
        }
        break;
    case kNxvBlocks4:
        for (uint32_t i = 0; i < 1920; ++i) {
            // The position is counted in blocks of 4 pixels, so each part fits a byte: i = 161 is
            // column 1, block row 2.
            d.push_back(static_cast<uint8_t>(i % 160)), d.push_back(static_cast<uint8_t>(i / 160 * 2));
            d.insert(d.end(), 16, static_cast<uint8_t>(i));
            ++f.entries;
        }
        break;
    case kNxvRect:
        f.entries = 1;
        Put16(d, 160), Put16(d, 168), Put16(d, 480), Put16(d, 264);
        // The 8 bytes of corners are already there; resize adds the 320 x 96 pixels, which come
        // from 480 - 160 and 264 - 168, so the right and bottom edges are exclusive.
        d.resize(8 + 320 * 96, 9);
        break;
    case kNxvRuns:
        for (uint32_t r = 0; r < 480; ++r) {
            Put16(d, r), Put16(d, (r * 13) % 576), Put16(d, 64);
            d.insert(d.end(), 64, static_cast<uint8_t>(r));
            ++f.entries;
        }
        break;
    default: break;
    }
    return f;
}

void BM_NxvFrame(benchmark::State& state) {
    const TFrame f = Record(static_cast<uint16_t>(state.range(0)));
    TLayer256Ptr buffer(create_layer256(640, 480, "bench"));
    TLayerPtr out(create_layer(640, 480, "bench out"));
    uint16_t palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint16_t>(i * 257);
    for (auto _ : state) {
        f.Apply(*buffer);
        paste_layer2562layer(buffer.get(), out.get(), palette);
        benchmark::DoNotOptimize(out->pixels[1000]);
    }
    state.SetLabel("kind " + std::to_string(state.range(0)) + ", budget 40 ms a frame at 25 frames/s");
}
BENCHMARK(BM_NxvFrame)->Arg(kNxvRaw)->Arg(kNxvPixels)->Arg(kNxvBlocks2)->Arg(kNxvBlocks4)->Arg(kNxvRect)->Arg(kNxvRuns)
    ->Unit(benchmark::kMicrosecond);

void BM_Memcpy614400(benchmark::State& state) {
    std::vector<uint8_t> a(614400, 1), b(614400);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy614400)->Unit(benchmark::kMicrosecond);

// A 1000-frame video of a moving bar, made with the encoder.
std::vector<uint8_t> LongVideo() {
    std::vector<videoenc::TIndexedFrame> frames(1000);
    for (int f = 0; f < 1000; ++f) {
        frames[f].pixels.assign(640 * 480, 3);
        // The bar moves 5 pixels a frame and starts over every 120 frames; at its furthest it
        // covers 595 to 634, still inside the line.
        for (int y = 200; y < 260; ++y)
            for (int x = (f * 5) % 600; x < (f * 5) % 600 + 40; ++x) frames[f].pixels[static_cast<size_t>(y * 640 + x)] = 200;
    }
    return videoenc::EncodeNxv(640, 480, std::vector<uint32_t>(256, 0x808080), frames);
}

void BM_NxvReplayFrom999To0(benchmark::State& state) {
    const std::vector<uint8_t> file = LongVideo();
    TNoxVideo v;
    v.LoadFromBytes(file.data(), file.size());
    TLayerPtr out(create_layer(640, 480, "bench out"));
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed step to 999, so that the timed call goes back by one frame; without it, every
        // pass after the first would ask for the frame last drawn.
        v.DrawFrame(999, out.get());
        state.ResumeTiming();
        v.DrawFrame(998, out.get()); // back: frames 0 to 998 again
        benchmark::DoNotOptimize(out->pixels[1000]);
    }
}
BENCHMARK(BM_NxvReplayFrom999To0)->Unit(benchmark::kMillisecond);

void BM_FrmFrame80x32(benchmark::State& state) {
    videoenc::TCellFrame c{80, 32, {}};
    for (int i = 0; i < 80 * 32; ++i) c.cells.push_back(static_cast<uint8_t>(i % 7 == 0 ? 32 : 33 + i % 90));
    const std::vector<uint8_t> file = videoenc::EncodeFrm({c});
    TAsciiPlayer p;
    p.LoadFromBytes(file.data(), file.size());
    TBitmap font;
    font.Width = 128, font.Height = 210;
    font.Pixels.assign(128 * 210, 0xFFFFFFFF);
    p.SetFont(font);
    TLayerPtr out(create_layer(640, 480, "bench out"));
    for (auto _ : state) {
        p.DrawFrame(0, out.get());
        benchmark::DoNotOptimize(out->pixels[1000]);
    }
}
BENCHMARK(BM_FrmFrame80x32)->Unit(benchmark::kMicrosecond);

void BM_AviFrame640x480(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "korv_bench_clip.avi").string();
    // The path is quoted for the shell, -y overwrites a clip left by an earlier run, and the empty
    // input keeps ffmpeg from reading the terminal. The 300 frames must match the wrap of n below.
    const std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=640x480:rate=30 -frames:v 300 -c:v mjpeg "
                            "-q:v 3 -f avi '" + path + "' </dev/null";
    if (std::system(cmd.c_str()) != 0) {
        state.SkipWithError("ffmpeg could not make the clip");
        return;
    }
    std::unique_ptr<platform::TVideoFile> v = platform::TVideoFile::Open(path);
    if (!v) {
        state.SkipWithError("the clip does not open");
        return;
    }
    std::vector<uint16_t> px(640 * 480);
    int32_t n = 0;
    for (auto _ : state) {
        // 1280 is the length of a row in bytes, 640 pixels of 2 bytes.
        v->Frame(n, px.data(), 1280, true);
        // After frame 299 the reading returns to 0, so a long run also includes jumps back to the
        // start.
        n = (n + 1) % 300;
        benchmark::DoNotOptimize(px[1000]);
    }
    state.SetLabel("budget 33.3 ms a frame at 30 frames/s");
    std::filesystem::remove(path);
}
BENCHMARK(BM_AviFrame640x480)->Unit(benchmark::kMillisecond);

} // namespace

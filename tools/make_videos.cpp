// Draws the sample cut-scenes and writes them in the game's formats:
//
//   make_videos <output folder> <monospaced font.ttf> [<preview folder>]
//
// into the output folder (the staged data5 archive):
//   Videos\AM\hmv1.nxv      the campaign's opening scene, 640 x 480 NOXiX video
//   Videos\AM\brief.frm     a character-cell briefing, 80 x 32 cells
//   Videos\...\*.wri        UTF-16 subtitles made from the *.wri.txt sources found there
//   intro\font.bmp          the 8 x 15 glyph font of character-cell video
//   Interface\receiver.tga, Interface\emailback.tga  the framed sequence looks
// With a preview folder, a few frames of the scene are written as PNGs.
// Every video is decoded again with the game's own players before the tool
// ends; a frame that does not come back exactly fails the run.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "graphics/layer.h"
#include "graphics/layer_png.h"
#include "media/video/ascii_video.h"
#include "media/video/nox_video.h"
#include "tools/video_encode.h"

namespace fs = std::filesystem;
using namespace korv;
using namespace korv::videoenc;

namespace {

constexpr int W = 640, H = 480;

bool Write(const fs::path& p, const std::vector<uint8_t>& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The scene's palette: a sky ramp, the ground, the sun, the convoy, black.
enum : uint8_t { kSky = 1, kSkyCount = 64, kGround = 70, kGroundCount = 24, kSun = 100, kRoad = 110, kBody = 120,
                 kWheel = 121, kWindow = 122, kRidge = 123 };

std::vector<uint32_t> ScenePalette() {
    std::vector<uint32_t> p(256, 0);
    auto mix = [](double a, double b, double t) { return static_cast<uint32_t>(a + (b - a) * t + 0.5); };
    for (int i = 0; i < kSkyCount; ++i) {
        const double t = i / double(kSkyCount - 1); // top dark blue, bottom warm orange
        p[kSky + i] = mix(20, 240, t) << 16 | mix(30, 150, t) << 8 | mix(80, 90, t);
    }
    for (int i = 0; i < kGroundCount; ++i) {
        const double t = i / double(kGroundCount - 1);
        p[kGround + i] = mix(40, 90, t) << 16 | mix(70, 120, t) << 8 | mix(30, 50, t);
    }
    p[kSun] = 0xFFE070;
    p[kSun + 1] = 0xFFC040;
    p[kRoad] = 0x6B5A40;
    p[kBody] = 0x404A38;
    p[kWheel] = 0x181818;
    p[kWindow] = 0x9AB0C0;
    p[kRidge] = 0x2A3A22;
    return p;
}

double Ridge(int x) { return 300 + 18 * std::sin(x / 53.0) + 9 * std::sin(x / 17.0 + 1); }

TIndexedFrame SceneFrame(int f, int frames) {
    TIndexedFrame out;
    out.pixels.assign(static_cast<size_t>(W) * H, 0);
    auto px = [&](int x, int y) -> uint8_t& { return out.pixels[static_cast<size_t>(y) * W + x]; };
    const double t = f / double(frames - 1);
    // The sun rises behind the ridge; it is drawn first and the hills over it.
    const int sx = 470, sy = static_cast<int>(std::lround(340 - 150 * t)), sr = 34;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double r = Ridge(x);
            if (y < r) {
                const int dx = x - sx, dy = y - sy;
                const int d2 = dx * dx + dy * dy;
                px(x, y) = d2 <= sr * sr ? (d2 <= (sr - 6) * (sr - 6) ? kSun : kSun + 1)
                                         : static_cast<uint8_t>(kSky + std::min(kSkyCount - 1, y * kSkyCount / 320));
            } else if (y < r + 3) {
                px(x, y) = kRidge;
            } else {
                // Ground bands with a little texture that does not move.
                const int band = std::min(kGroundCount - 1, (y - 300) * kGroundCount / 180 + ((x * 7 + y * 13) % 11 == 0));
                px(x, y) = static_cast<uint8_t>(kGround + std::max(0, band));
            }
        }
    for (int y = 392; y < 412; ++y)
        for (int x = 0; x < W; ++x) px(x, y) = kRoad;
    // Three trucks drive along the road.
    for (int v = 0; v < 3; ++v) {
        const int x0 = static_cast<int>(std::lround(-120 + t * 760)) - v * 95;
        for (int y = 370; y < 400; ++y)
            for (int x = x0; x < x0 + 70; ++x) {
                if (x < 0 || x >= W) continue;
                const bool cab = x >= x0 + 50;
                if (y < 380 && !cab) continue;
                px(x, y) = cab && y >= 374 && y < 382 && x >= x0 + 55 && x < x0 + 66 ? kWindow : kBody;
            }
        for (int wx : {x0 + 12, x0 + 56})
            for (int y = 398; y < 408; ++y)
                for (int x = wx - 5; x <= wx + 5; ++x)
                    if (x >= 0 && x < W && (x - wx) * (x - wx) + (y - 403) * (y - 403) <= 25) px(x, y) = kWheel;
    }
    return out;
}

// The briefing: a framed terminal page typed out four characters a frame.
std::vector<TCellFrame> Briefing() {
    const std::vector<std::string> text = {
        "FROM: VALLEY COMMAND",
        "TO:   FORD DETACHMENT",
        "",
        "The river falls every night. By dawn the ford can be crossed",
        "on foot, and the raiders from the north know it as well as we do.",
        "",
        "Hold the crossing. Keep the road open for the trucks.",
        "Do not follow anyone across the water.",
        "",
        "Press any key to begin.",
    };
    std::vector<std::string> grid(32, std::string(80, ' '));
    for (int c = 0; c < 80; ++c) grid[0][c] = grid[31][c] = '=';
    for (int r = 1; r < 31; ++r) grid[r][0] = grid[r][79] = '|';
    const std::string title = " FIELD TERMINAL 7 ";
    grid[0].replace(31, title.size(), title);
    std::vector<TCellFrame> frames;
    auto emit = [&](int cursorRow, int cursorCol) {
        TCellFrame f{80, 32, {}};
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 80; ++c)
                f.cells.push_back(r == cursorRow && c == cursorCol ? GlyphOf(U'_') : GlyphOf(static_cast<unsigned char>(grid[r][c])));
        frames.push_back(std::move(f));
    };
    int typed = 0;
    for (size_t l = 0; l < text.size(); ++l) {
        const int row = 4 + 2 * static_cast<int>(l);
        for (size_t c = 0; c < text[l].size(); ++c) {
            grid[row][6 + c] = text[l][c];
            if (++typed % 4 == 0) emit(row, 7 + static_cast<int>(c));
        }
        emit(row + 2, 6);
    }
    for (int i = 0; i < 40; ++i) emit(i % 12 < 6 ? 22 : -1, 29); // the cursor blinks
    return frames;
}

// A 24-bit uncompressed TGA, top row first.
std::vector<uint8_t> Tga(int w, int h, const std::vector<uint32_t>& rgb) {
    std::vector<uint8_t> b(18, 0);
    b[2] = 2;
    b[12] = static_cast<uint8_t>(w), b[13] = static_cast<uint8_t>(w >> 8);
    b[14] = static_cast<uint8_t>(h), b[15] = static_cast<uint8_t>(h >> 8);
    b[16] = 24, b[17] = 0x20;
    for (uint32_t p : rgb) b.insert(b.end(), {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16)});
    return b;
}

// The framed looks: 800 x 600 around the 640 x 480 picture at (80, 60).
std::vector<uint8_t> LookPicture(bool mail) {
    std::vector<uint32_t> px(800 * 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            uint32_t c;
            if (mail) {
                c = y < 40 ? 0x2C4A78 : 0xB8BCC4;                  // a title bar over a grey window
                if (y >= 8 && y < 32 && x >= 760 && x < 784) c = 0xC04030; // its close box
                if ((x + y) % 97 == 0 && y >= 40) c = 0xA8ACB4;
            } else {
                const int grain = (x * 31 + y * 17) % 23 < 2;
                c = grain ? 0x26301E : 0x2E3A24;                  // a field set's olive case
                if (y > 550 && y < 580 && x % 60 > 10 && x % 60 < 40) c = 0x151A10; // its knobs
            }
            const bool bezel = x >= 72 && x < 728 && y >= 52 && y < 548;
            if (bezel) c = mail ? 0x707480 : 0x101410;
            px[static_cast<size_t>(y) * 800 + x] = c;
        }
    return Tga(800, 600, px);
}

// A UTF-8 text file of subtitle lines as the UTF-16 file the player reads.
std::vector<uint8_t> Utf16(const std::string& utf8) {
    std::vector<uint8_t> out = {0xFF, 0xFE};
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = static_cast<unsigned char>(utf8[i]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra) c &= (0x3F >> extra);
        ++i;
        for (; extra > 0 && i < utf8.size(); --extra, ++i) c = c << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        if (c == '\n') out.insert(out.end(), {'\r', 0});
        out.push_back(static_cast<uint8_t>(c)), out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "make_videos: %s\n", what.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Fail("usage: make_videos <output folder> <font.ttf> [<preview folder>]");
    const fs::path out = argv[1];
    const std::string preview = argc > 3 ? argv[3] : "";

    // The scene.
    const int frames = 195;
    std::vector<TIndexedFrame> scene;
    for (int f = 0; f < frames; ++f) scene.push_back(SceneFrame(f, frames));
    std::vector<uint16_t> kinds;
    const std::vector<uint8_t> nxv = EncodeNxv(W, H, ScenePalette(), scene, &kinds);
    if (!Write(out / "Videos/AM/hmv1.nxv", nxv)) return Fail("cannot write the scene");
    TNoxVideo check;
    if (!check.LoadFromBytes(nxv.data(), nxv.size()) || check.FrameCount() != frames) return Fail("the scene does not load");
    TLayerPtr picture(create_layer(W, H, "preview"));
    for (int f = 0; f < frames; ++f) {
        check.DrawFrame(f, picture.get());
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (check.Buffer()->Row(y)[x] != scene[static_cast<size_t>(f)].pixels[static_cast<size_t>(y * W + x)])
                    return Fail("scene frame " + std::to_string(f) + " does not decode to its picture");
        if (!preview.empty() && (f == 0 || f == 60 || f == frames - 1)) {
            fs::create_directories(preview);
            WriteLayerPNG(picture.get(), preview + "/hmv1_" + std::to_string(f) + ".png");
        }
    }

    // The briefing and the font.
    std::string error;
    const std::vector<uint8_t> font = RenderGlyphFont(argv[2], error);
    if (font.empty()) return Fail(error);
    if (!Write(out / "intro/font.bmp", font)) return Fail("cannot write the font");
    const std::vector<TCellFrame> cells = Briefing();
    const std::vector<uint8_t> frm = EncodeFrm(cells);
    if (!Write(out / "Videos/AM/brief.frm", frm)) return Fail("cannot write the briefing");
    TAsciiPlayer player;
    player.LoadFromBytes(frm.data(), frm.size());
    if (player.FrameCount() != static_cast<int32_t>(cells.size())) return Fail("the briefing does not load");
    for (int32_t f = 0; f < player.FrameCount(); ++f) {
        const std::vector<int32_t> back = DecodeFrmCells(player.Frames()[static_cast<size_t>(f)], 80 * 32);
        if (!std::equal(back.begin(), back.end(), cells[static_cast<size_t>(f)].cells.begin(),
                        cells[static_cast<size_t>(f)].cells.end()))
            return Fail("briefing frame " + std::to_string(f) + " does not decode to its cells");
    }
    if (!preview.empty()) {
        player.SetFont(DecodeBmp(font.data(), font.size(), "font.bmp"));
        clear_layer(picture.get(), 0);
        player.DrawFrame(player.FrameCount() - 1, picture.get());
        WriteLayerPNG(picture.get(), preview + "/brief_last.png");
    }

    // The framed looks and the subtitles.
    if (!Write(out / "Interface/receiver.tga", LookPicture(false)) || !Write(out / "Interface/emailback.tga", LookPicture(true)))
        return Fail("cannot write the look pictures");
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        const std::string name = e.path().string();
        if (name.size() < 8 || name.compare(name.size() - 8, 8, ".wri.txt") != 0) continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!Write(name.substr(0, name.size() - 4), Utf16(text))) return Fail("cannot write " + name);
    }
    for (const auto& e : std::vector<fs::path>(fs::recursive_directory_iterator(out), fs::recursive_directory_iterator()))
        if (e.string().ends_with(".wri.txt")) fs::remove(e);
    std::size_t counts[10] = {};
    for (uint16_t k : kinds) ++counts[std::min<uint16_t>(k, 9)];
    std::printf("make_videos: scene %d frames, %zu bytes (raw %zu, pixels %zu, 2x2 %zu, 4x4 %zu, rect %zu, runs %zu); "
                "briefing %zu frames, %zu bytes\n",
                frames, nxv.size(), counts[0], counts[2], counts[3], counts[4], counts[8], counts[9], cells.size(), frm.size());
    return 0;
}

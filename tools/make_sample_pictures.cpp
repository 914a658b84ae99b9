// make_sample_pictures: draws the sample game's own pictures as PAM images
// (P7, RGB_ALPHA), one file per frame, for make_sprites to encode:
//
//   make_sample_pictures OUT_FOLDER
//   make_sample_pictures --interface OUT_FOLDER
//   make_sample_pictures --pieces OUT_FOLDER
//   make_sample_pictures --sizes FOLDER
//
// cursor_0..3.pam   24 x 24 mouse cursors (arrow, target, move, wait), soft edges (kind A)
// rover_0..5.pam    40 x 28 a small wheeled unit in six facings; alpha 128 and
//                   above is opaque and carries the depth (kind Z)
// rover_s0..5.pam   its shadow (kind S)
// tile_0..3.pam     32 x 16 ground patches (loam, sand, rock, marsh) whose
//                   edges fade out (kind E)
//
// With --interface, the interface pictures as uncompressed TGA files:
// sipka2.tga, sipka_hodiny.tga, sipka_dead.tga  the three mouse cursors, 64 x 64 (32-bit with alpha)
// ScrollbarImage.tga   32 x 48: up arrow (0, 0), down arrow (0, 16), left arrow (16, 0),
//                      right arrow (16, 16), thumb (0, 32); pure blue is the key
// FaceIcons.tga        88 x 20: the faces' status icons 0 to 10 in cells of 8 x 20; pure blue is the key
// MissingFace.TGA      80 x 100: the portrait of a unit without a picture of its own
// SaveTemplate.tga, SaveTemplate640/800/1024.tga  16-bit save-picture templates
// LoadingProgress.tga  320 x 24: the loading screen's progress picture
// <side>/Victory/m<slot><frame>.tga  40 x 48 medal frames on a dark plate (slots
//                      1-4; 9 frames for Amer, 12 for Rus and Arab)
// Alien/edit/special/server.tga, ready.tga, notready.tga  16 x 16: the lobby rows'
//                      status pictures; pure blue is the key
//
// With --pieces, the pictures the interface templates are assembled from, for
// every interface side (Alien, Amer, Rus, Arab) in the side's colours, as
// 24-bit TGA files in OUT_FOLDER/<side>/edit/: window frame corners, edges and
// middle, buttons in their four looks (the names starting with 1024, 800 and
// 640 differ in height), check boxes, combo boxes and scroll bars; for
// Alien also lock.tga and dedi.tga, the marks of the Internet game list.
// With --gamescreen OUT_FOLDER BUTTONS_TXT, the game screen's pictures of
// every side (Amer, Rus, Arab) at 1024, 800 and 640 in
// OUT_FOLDER/<side>/<width>/GameScreen/ (top bar, tool and pause buttons,
// resource bar and the resource panel's five rows with the signs of the
// materials and energy, the command buttons with the pictograms of the
// icons Buttons.txt places, the hint icons, the bottom panels, splitters,
// selection and log buttons, the side decoration), and the loading pictures
// OUT_FOLDER/Loading.tga and OUT_FOLDER/LoadImgs/<width>/Am01(_cont).tga.
// With --endscreens, the victory screen's pedestal and the debriefing's side
// icons and chapter pictures of every side (EndScreenPictures) and the help's
// pictures (HelpPictures), and the credits' background, water mask and logos
// and the demonstration menu's corner picture (CreditsPictures).
// With --objects RULES_FOLDER OUT_FOLDER, the object sprites every name of
// the rules asks for, and the info panel's portraits of the rules'
// buildings (OUT_FOLDER/Interface/<side>/Faces/<nation><group>.tga) and of
// every vehicle design (.../Faces/vehimg-<n>-cc-ee-oo-ww.TGA), 80 x 64 (16-bit).
// With --mappic MAP_SOURCE OUT.tga, a multiplayer map's preview picture drawn
// from its map source: two pixels a hex, the depots marked in their sides' colours.
// With --sizes, FOLDER/sizes.txt lists every TGA file of FOLDER with its size
// (File=, Width=, Height= and an empty line each), read from the files.
//
// Everything is computed from coordinates; the same build gives the same files.
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <array>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/devtools/image_sizes.h"
#include "tools/pictures/pictograms.h"
#include "tools/pictures/sample_object_sprites.h"
#include "tools/pictures/sample_portraits.h"
#include "tools/sample_team_pictures.h"

namespace {

struct TImage {
    int w, h;
    std::vector<uint32_t> argb; // 0xAARRGGBB
    TImage(int width, int height) : w(width), h(height), argb(static_cast<size_t>(width) * height, 0) {}
    void Put(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) argb[static_cast<size_t>(y) * w + x] = c;
    }
};

uint32_t ARGB(int a, int r, int g, int b) {
    auto clamp = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    return clamp(a) << 24 | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

void WritePAM(const TImage& img, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P7\nWIDTH " << img.w << "\nHEIGHT " << img.h << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (uint32_t p : img.argb) {
        const char c[4] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p),
                           static_cast<char>(p >> 24)};
        out.write(c, 4);
    }
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A small deterministic noise in 0..255 from the coordinates.
int Noise(int x, int y, int seed) {
    uint32_t v = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 static_cast<uint32_t>(seed) * 83492791u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    return static_cast<int>(v & 255);
}

// Coverage (0..1) of a pixel by the area where inside(x, y) holds, sampled 4 x 4.
template <class F>
double Coverage(int px, int py, F inside) {
    int n = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) n += inside(px + (sx + 0.5) / 4, py + (sy + 0.5) / 4) ? 1 : 0;
    return n / 16.0;
}

double Cross(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

bool InTriangle(double x, double y, const double t[6]) {
    const double a = Cross(t[0], t[1], t[2], t[3], x, y), b = Cross(t[2], t[3], t[4], t[5], x, y),
                 c = Cross(t[4], t[5], t[0], t[1], x, y);
    return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

// A shape with a dark outline one pixel wide: the outline is the shape grown by one pixel.
template <class F>
void DrawOutlined(TImage& img, F inside, int r, int g, int b) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const double body = Coverage(x, y, inside);
            const double grown = Coverage(x, y, [&](double fx, double fy) {
                for (int d = 0; d < 8; ++d) {
                    const double ang = d * 0.785398;
                    if (inside(fx + std::cos(ang), fy + std::sin(ang))) return true;
                }
                return inside(fx, fy);
            });
            if (grown <= 0) continue;
            const double a = grown;
            // Blend the body's colour over the outline's.
            const int cr = static_cast<int>(r * body + 20 * (1 - body)), cg = static_cast<int>(g * body + 20 * (1 - body)),
                      cb = static_cast<int>(b * body + 30 * (1 - body));
            img.Put(x, y, ARGB(static_cast<int>(a * 255 + 0.5), cr, cg, cb));
        }
}

std::vector<TImage> Cursors() {
    std::vector<TImage> out;
    {
        TImage arrow(24, 24);
        const double t[6] = {2, 2, 2, 18, 13, 13};
        DrawOutlined(arrow, [&](double x, double y) {
            return InTriangle(x, y, t) || (x > 7 && x < 10.5 && y > 11 && y < 21 && x - 7 > (y - 11) * 0.2);
        }, 250, 250, 240);
        out.push_back(arrow);
    }
    {
        TImage target(24, 24);
        DrawOutlined(target, [](double x, double y) {
            const double d = std::hypot(x - 12, y - 12);
            return (d > 6.5 && d < 8.5) || (std::fabs(x - 12) < 1 && std::fabs(y - 12) > 3 && std::fabs(y - 12) < 11) ||
                   (std::fabs(y - 12) < 1 && std::fabs(x - 12) > 3 && std::fabs(x - 12) < 11);
        }, 230, 60, 40);
        out.push_back(target);
    }
    {
        TImage move(24, 24);
        DrawOutlined(move, [](double x, double y) {
            const double dx = std::fabs(x - 12), dy = std::fabs(y - 12);
            const bool shaft = (dx < 1.2 && dy < 9) || (dy < 1.2 && dx < 9);
            const bool headV = dy > 6 && dy < 11 && dx < 11 - dy;
            const bool headH = dx > 6 && dx < 11 && dy < 11 - dx;
            return shaft || headV || headH;
        }, 90, 220, 90);
        out.push_back(move);
    }
    {
        TImage wait(24, 24);
        DrawOutlined(wait, [](double x, double y) {
            const double dx = std::fabs(x - 12), dy = y - 12;
            return std::fabs(dy) < 9 && dx < std::fabs(dy) * 0.7 + 0.8;
        }, 240, 200, 60);
        out.push_back(wait);
    }
    return out;
}

// The rover seen from above at an angle: a body, four wheels and a gun
// pointing in the facing (0 = north-east, then clockwise in steps of 60 degrees).
void Rovers(std::vector<TImage>& bodies, std::vector<TImage>& shadows) {
    const double kPi = 3.14159265358979;
    for (int f = 0; f < 6; ++f) {
        TImage img(40, 28), shadow(40, 28);
        const double ang = (f * 60 - 60) * kPi / 180;
        const double ux = std::cos(ang), uy = std::sin(ang) * 0.6; // flattened by the view
        const double cx = 20, cy = 14;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                const double px = x + 0.5 - cx, py = y + 0.5 - cy;
                // Coordinates along and across the facing.
                const double along = (px * ux + py * uy) / std::hypot(ux, uy);
                const double across = (-px * uy + py * ux) / std::hypot(ux, uy);
                const bool body = std::fabs(along) < 9 && std::fabs(across) < 5.5;
                const bool wheel = std::fabs(std::fabs(along) - 6) < 2.5 && std::fabs(std::fabs(across) - 6.5) < 1.6;
                const bool gun = along > 0 && along < 15 && std::fabs(across) < 1.1;
                const bool dome = along * along + across * across < 12;
                // Depth: nearer the bottom of the picture is nearer the viewer.
                const int depth = 128 + static_cast<int>(y * 2);
                if (gun || dome) img.Put(x, y, ARGB(depth + 20, 70, 90, 60));
                else if (body) {
                    const int shade = Noise(x, y, f) / 16;
                    img.Put(x, y, ARGB(depth, 120 + shade, 140 + shade, 80));
                } else if (wheel) img.Put(x, y, ARGB(depth, 35, 35, 35));
                // The shadow falls to the lower right.
                const double sx = px - 3, sy = py - 2;
                const double sa = (sx * ux + sy * uy) / std::hypot(ux, uy);
                const double sc = (-sx * uy + sy * ux) / std::hypot(ux, uy);
                if (std::fabs(sa) < 10 && std::fabs(sc) < 7) shadow.Put(x, y, ARGB(255, 0, 0, 0));
            }
        bodies.push_back(img);
        shadows.push_back(shadow);
    }
}

// Ground patches: a flat hexagon 32 x 16 whose outer two pixels fade out.
std::vector<TImage> Tiles() {
    const int colours[4][3] = {{120, 90, 60}, {214, 190, 130}, {128, 128, 132}, {70, 96, 64}};
    std::vector<TImage> out;
    for (int t = 0; t < 4; ++t) {
        TImage img(32, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) {
                const double dx = std::fabs(x + 0.5 - 16), dy = std::fabs(y + 0.5 - 8);
                // Distance inside the hexagon's edge (its side points at 16 and its slanted edges).
                const double edge = std::min(16 - dx - dy, 8 - dy) ;
                if (edge <= 0) continue;
                const int level = edge >= 2.5 ? 8 : static_cast<int>(edge * 3) + 1;
                const int n = Noise(x, y, t + 10) / 8 - 16;
                const int* c = colours[t];
                img.Put(x, y, ARGB(level * 32 - 1, c[0] + n, c[1] + n, c[2] + n));
            }
        out.push_back(img);
    }
    return out;
}

} // namespace

// An uncompressed TGA of 16 (555), 24 or 32 bits, rows bottom-up.
void WriteTGA(const TImage& img, int depth, const std::string& path) {
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;
    out[12] = static_cast<uint8_t>(img.w);
    out[13] = static_cast<uint8_t>(img.w >> 8);
    out[14] = static_cast<uint8_t>(img.h);
    out[15] = static_cast<uint8_t>(img.h >> 8);
    out[16] = static_cast<uint8_t>(depth);
    out[17] = depth == 32 ? 8 : 0;
    for (int y = img.h - 1; y >= 0; --y) {
        for (int x = 0; x < img.w; ++x) {
            const uint32_t p = img.argb[static_cast<size_t>(y) * img.w + x];
            const uint8_t a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            if (depth == 16) {
                const uint16_t v = static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
                out.push_back(static_cast<uint8_t>(v));
                out.push_back(static_cast<uint8_t>(v >> 8));
                continue;
            }
            // Transparent pixels are black: the cursors key pure black.
            const int k = depth == 32 ? a : 255;
            out.push_back(static_cast<uint8_t>(b * k / 255));
            out.push_back(static_cast<uint8_t>(g * k / 255));
            out.push_back(static_cast<uint8_t>(r * k / 255));
            if (depth == 32) out.push_back(a);
        }
    }
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!f) throw std::runtime_error("cannot write " + path);
}

// Digits 0-9 as 3 x 5 cells, one row per string.
const char* const kDigits[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", "..#", "..#"}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"}};

void DrawDigit(TImage& img, int digit, int left, int top, int scale, uint32_t c) {
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            if (kDigits[digit][y][x] == '#')
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx) img.Put(left + x * scale + sx, top + y * scale + sy, c);
}

void FillBox(TImage& img, int left, int top, int w, int h, uint32_t c) {
    for (int y = top; y < top + h; ++y)
        for (int x = left; x < left + w; ++x) img.Put(x, y, c);
}

// The loading screen's progress picture: a framed bar of segments growing brighter to the right.
void LoadingPicture(const std::string& dir) {
    TImage bar(320, 24);
    FillBox(bar, 0, 0, 320, 24, ARGB(255, 20, 24, 20));
    FillBox(bar, 0, 0, 320, 1, ARGB(255, 150, 160, 150));
    FillBox(bar, 0, 23, 320, 1, ARGB(255, 150, 160, 150));
    FillBox(bar, 0, 0, 1, 24, ARGB(255, 150, 160, 150));
    FillBox(bar, 319, 0, 1, 24, ARGB(255, 150, 160, 150));
    for (int i = 0; i < 26; ++i) FillBox(bar, 4 + i * 12, 4, 10, 16, ARGB(255, 40 + i * 6, 90 + i * 6, 40));
    WriteTGA(bar, 24, dir + "LoadingProgress.tga");
}

// The menus' background, 800 x 600: a night sky over a valley with a river,
// dark enough for the menu frames to stand out.
void MenuBackground(const std::string& dir) {
    TImage img(800, 600);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const double ridge = 330 + 40 * std::sin(x / 97.0) + 22 * std::sin(x / 31.0 + 1.3);
            const double valley = 430 + 25 * std::sin(x / 140.0 + 2.0);
            const int n = Noise(x / 2, y / 2, 7) % 9;
            uint32_t c;
            if (y < ridge) {
                const int t = y * 60 / 330;
                c = ARGB(255, 8 + t / 3, 12 + t / 2, 30 + t);
                if (Noise(x, y, 3) == 0 && Noise(y, x, 5) < 32) c = ARGB(255, 200, 200, 220);
            } else if (y < valley) {
                c = ARGB(255, 18 + n, 34 + n, 24 + n);
            } else {
                const double river = 520 + 30 * std::sin(x / 70.0);
                c = std::abs(y - river) < 10 ? ARGB(255, 30 + n, 50 + n, 80 + n) : ARGB(255, 26 + n, 44 + n, 28 + n);
            }
            img.Put(x, y, c);
        }
    }
    std::filesystem::create_directories(dir + "Menu/Brolt");
    WriteTGA(img, 24, dir + "Menu/Brolt/menu-main.tga");
}

// The campaign tree's pictures of each side, Interface/<side>/Tree/: the
// node by difficulty, the frame of the selected node, its shadow, the three
// marks and the star, and the column's camera and question signs. Magenta is
// the colour key.
void TreePictures(const std::string& dir) {
    const uint32_t key = ARGB(255, 255, 0, 255);
    const auto box = [&](int w, int h, uint32_t face, uint32_t edge, bool hollow) {
        TImage img(w, h);
        FillBox(img, 0, 0, w, h, key);
        FillBox(img, 0, 0, w, h, edge);
        FillBox(img, 2, 2, w - 4, h - 4, hollow ? key : face);
        return img;
    };
    for (const char* side : {"Amer", "Rus", "Arab"}) {
        const std::string out = dir + side + "/Tree/";
        std::filesystem::create_directories(out);
        const struct {
            const char* name;
            uint32_t face;
        } nodes[] = {{"First", ARGB(255, 190, 190, 200)}, {"Green", ARGB(255, 60, 190, 70)},
                     {"Yellow", ARGB(255, 225, 195, 60)}, {"Red", ARGB(255, 205, 65, 50)},
                     {"Empty", ARGB(255, 45, 45, 55)}};
        for (const auto& n : nodes) WriteTGA(box(34, 24, n.face, ARGB(255, 20, 20, 24), false), 24, out + n.name + ".tga");
        WriteTGA(box(34, 24, 0, ARGB(255, 255, 255, 255), true), 24, out + "Act.tga");
        TImage shadow(34, 24);
        FillBox(shadow, 0, 0, 34, 24, ARGB(255, 12, 12, 16));
        WriteTGA(shadow, 24, out + "Shadow.tga");
        for (int m = 1; m <= 3; ++m)
            WriteTGA(box(8, 8, ARGB(255, 250, 225, 120), ARGB(255, 120, 90, 20), false), 24,
                     out + "M" + std::to_string(m) + ".tga");
        TImage star(12, 12);
        FillBox(star, 0, 0, 12, 12, key);
        for (int i = 0; i < 12; ++i) {
            FillBox(star, i, 5, 1, 2, ARGB(255, 255, 240, 150));
            FillBox(star, 5, i, 2, 1, ARGB(255, 255, 240, 150));
        }
        WriteTGA(star, 24, out + "Star.tga");
        TImage camera(24, 24);
        FillBox(camera, 0, 0, 24, 24, key);
        FillBox(camera, 2, 7, 14, 10, ARGB(255, 200, 200, 210));
        for (int i = 0; i < 5; ++i) FillBox(camera, 16 + i, 9 - i / 2, 1, 6 + i, ARGB(255, 200, 200, 210));
        WriteTGA(camera, 24, out + "camera.tga");
        TImage question(24, 24);
        FillBox(question, 0, 0, 24, 24, key);
        const char* const mark[7] = {".###.", "#...#", "...#.", "..#..", "..#..", ".....", "..#.."};
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (mark[y][x] == '#') FillBox(question, 4 + x * 3, 2 + y * 3, 3, 3, ARGB(255, 230, 210, 120));
        WriteTGA(question, 24, out + "question.tga");
        // The lines between nodes: 4-pixel-wide pieces 1, 2 and 4 pixels
        // long, the corners and the T junction, each with its shadow piece.
        const uint32_t edge = ARGB(255, 110, 110, 120), core = ARGB(255, 200, 200, 210),
                       dark = ARGB(255, 12, 12, 16);
        for (int n : {1, 2, 4}) {
            const std::string len = std::to_string(n);
            TImage v(4, n), h(n, 4), vs(4, n), hs(n, 4);
            FillBox(v, 0, 0, 4, n, edge), FillBox(v, 1, 0, 2, n, core);
            FillBox(h, 0, 0, n, 4, edge), FillBox(h, 0, 1, n, 2, core);
            FillBox(vs, 0, 0, 4, n, dark), FillBox(hs, 0, 0, n, 4, dark);
            WriteTGA(v, 24, out + "V" + len + ".tga"), WriteTGA(h, 24, out + "H" + len + ".tga");
            WriteTGA(vs, 24, out + "V" + len + "s.tga"), WriteTGA(hs, 24, out + "H" + len + "s.tga");
        }
        // A corner turns the horizontal run down into the child's line: the
        // left corner opens to the right, the right corner to the left.
        const auto corner = [&](bool left, bool shadow) {
            TImage img(5, 5);
            FillBox(img, 0, 0, 5, 5, key);
            const int x0 = left ? 0 : 1;
            FillBox(img, x0, 0, 4, 5, shadow ? dark : edge);
            FillBox(img, left ? 1 : 0, 0, 4, 4, shadow ? dark : edge);
            if (!shadow) FillBox(img, x0 + 1, 1, 2, 4, core), FillBox(img, left ? 2 : 0, 1, 3, 2, core);
            return img;
        };
        WriteTGA(corner(true, false), 24, out + "LT.tga"), WriteTGA(corner(false, false), 24, out + "RT.tga");
        WriteTGA(corner(true, true), 24, out + "LTs.tga"), WriteTGA(corner(false, true), 24, out + "RTs.tga");
        TImage tee(4, 4), tees(4, 4);
        FillBox(tee, 0, 0, 4, 4, edge), FillBox(tee, 1, 0, 2, 4, core), FillBox(tee, 0, 1, 4, 2, core);
        FillBox(tees, 0, 0, 4, 4, dark);
        WriteTGA(tee, 24, out + "T.tga"), WriteTGA(tees, 24, out + "Ts.tga");
    }
}

// The victory screen's medals: per side and slot 1..4 a turning medal of
// the side's number of frames, <side>/Victory/m<slot><frame>.tga, on a dark plate
// (the panel draws its frames whole).
struct TMedalSide {
    const char* side;
    int frames;
};
constexpr TMedalSide kMedalSides[] = {{"Amer", 9}, {"Rus", 12}, {"Arab", 12}};

void Medals(const std::string& dir) {
    const uint32_t metal[4] = {ARGB(255, 230, 190, 60), ARGB(255, 200, 200, 210), ARGB(255, 190, 120, 70),
                               ARGB(255, 90, 160, 220)};
    for (const TMedalSide& m : kMedalSides) {
        const std::string folder = dir + m.side + "/Victory/";
        std::filesystem::create_directories(folder);
        for (int slot = 1; slot <= 4; ++slot)
            for (int f = 0; f < m.frames; ++f) {
                TImage img(40, 48);
                for (int y = 0; y < 48; ++y) FillBox(img, 0, y, 40, 1, ARGB(255, 16 + y / 4, 20 + y / 4, 32 + y / 3));
                FillBox(img, 14, 0, 12, 16, ARGB(255, 150, 30, 40)); // ribbon
                FillBox(img, 18, 0, 4, 16, ARGB(255, 240, 240, 240));
                // The disc narrows and widens as it turns; a shine runs across it.
                const double turn = std::cos(3.14159265358979 * f / m.frames);
                const double rx = 4 + 12 * std::fabs(turn), ry = 15;
                const uint32_t c = metal[slot - 1];
                for (int y = 16; y < 48; ++y)
                    for (int x = 0; x < 40; ++x) {
                        const double dx = (x + 0.5 - 20) / rx, dy = (y + 0.5 - 32) / ry;
                        if (dx * dx + dy * dy > 1) continue;
                        const bool rim = dx * dx + dy * dy > 0.7;
                        const bool shine = std::fabs(dx + dy - (2.0 * f / m.frames - 1) * 1.5) < 0.25;
                        const int k = rim ? -50 : shine ? 50 : 0;
                        img.Put(x, y, ARGB(255, int((c >> 16) & 255) + k, int((c >> 8) & 255) + k, int(c & 255) + k));
                    }
                char name[32];
                std::snprintf(name, sizeof name, "m%d%04d.tga", slot, f);
                WriteTGA(img, 24, folder + name);
            }
    }
}

// The lobby rows' status pictures (16 x 16 on the colour key, pure blue):
// the host's server, a ready mark and a not-ready mark.
void LobbyStatusPictures(const std::string& dir) {
    const std::string out = dir + "Alien/edit/special/";
    std::filesystem::create_directories(out);
    const uint32_t key = ARGB(255, 0, 0, 255);
    TImage server(16, 16), ready(16, 16), notReady(16, 16);
    for (TImage* img : {&server, &ready, &notReady}) FillBox(*img, 0, 0, 16, 16, key);
    FillBox(server, 3, 1, 10, 14, ARGB(255, 30, 30, 36));
    FillBox(server, 4, 2, 8, 12, ARGB(255, 150, 155, 165));
    for (int k = 0; k < 3; ++k) {
        FillBox(server, 5, 4 + 3 * k, 6, 1, ARGB(255, 60, 60, 70));
        FillBox(server, 10, 3 + 3 * k, 1, 1, ARGB(255, 60, 230, 80));
    }
    for (int i = 0; i < 5; ++i) FillBox(ready, 2 + i, 7 + i, 2, 2, ARGB(255, 60, 210, 80));  // the tick's short stroke
    for (int i = 0; i < 8; ++i) FillBox(ready, 6 + i, 11 - i, 2, 2, ARGB(255, 60, 210, 80)); // and its long one
    for (int i = 0; i < 11; ++i) {
        FillBox(notReady, 2 + i, 2 + i, 2, 2, ARGB(255, 220, 50, 40));
        FillBox(notReady, 12 - i, 2 + i, 2, 2, ARGB(255, 220, 50, 40));
    }
    WriteTGA(server, 24, out + "server.tga");
    WriteTGA(ready, 24, out + "ready.tga");
    WriteTGA(notReady, 24, out + "notready.tga");
}

void InterfacePictures(const std::string& dir) {
    // The program's cursor pictures are 64 x 64 with the hot spot at (17, 17): the arrow's tip.
    const auto cursors = Cursors();
    const auto cursor64 = [](const TImage& small) {
        TImage big(64, 64);
        for (int y = 0; y < small.h; ++y)
            for (int x = 0; x < small.w; ++x) big.Put(x + 15, y + 15, small.argb[static_cast<size_t>(y) * small.w + x]);
        return big;
    };
    WriteTGA(cursor64(cursors[0]), 32, dir + "sipka2.tga");
    WriteTGA(cursor64(cursors[3]), 32, dir + "sipka_hodiny.tga");
    WriteTGA(cursor64(cursors[1]), 32, dir + "sipka_dead.tga");
    LobbyStatusPictures(dir);
    const uint32_t key = ARGB(255, 0, 0, 255);
    TImage bar(32, 48);
    FillBox(bar, 0, 0, 32, 48, key);
    const uint32_t arrowFace = ARGB(255, 70, 70, 84), arrowInk = ARGB(255, 220, 220, 220);
    for (int i = 0; i < 4; ++i) FillBox(bar, (i % 2) * 16 + 1, (i / 2) * 16 + 1, 14, 14, arrowFace);
    for (int i = 0; i < 6; ++i) {
        FillBox(bar, 7 - i, 4 + i, 2 + 2 * i, 1, arrowInk);       // up arrow
        FillBox(bar, 7 - i, 27 - i, 2 + 2 * i, 1, arrowInk);      // down arrow
        FillBox(bar, 16 + 4 + i, 7 - i, 1, 2 + 2 * i, arrowInk);  // left arrow
        FillBox(bar, 16 + 11 - i, 23 - i, 1, 2 + 2 * i, arrowInk); // right arrow
    }
    FillBox(bar, 1, 33, 14, 14, ARGB(255, 150, 150, 170)); // thumb
    WriteTGA(bar, 24, dir + "ScrollbarImage.tga");
    // Status icons of the faces: cells of 8 x 20, icon n at x = 8 n.
    TImage icons(8 * 11, 20);
    FillBox(icons, 0, 0, 8 * 11, 20, key);
    for (int i = 0; i < 11; ++i) {
        FillBox(icons, i * 8 + 1, 2, 6, 16, ARGB(255, 60 + 18 * i, 210 - 15 * i, 60 + 12 * i));
        DrawDigit(icons, i % 10, i * 8 + 2, 8, 1, ARGB(255, 255, 255, 255));
    }
    WriteTGA(icons, 24, dir + "FaceIcons.tga");
    // The portrait of a unit without a picture of its own: a grey head and shoulders.
    TImage missing(80, 100);
    FillBox(missing, 0, 0, 80, 100, ARGB(255, 40, 44, 52));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 80; ++x) {
            const double hx = (x - 40) / 17.0, hy = (y - 40) / 22.0, sx = (x - 40) / 36.0, sy = (y - 100) / 26.0;
            if (hx * hx + hy * hy <= 1 || (sx * sx + sy * sy <= 1 && y > 74)) missing.Put(x, y, ARGB(255, 120, 124, 132));
        }
    WriteTGA(missing, 24, dir + "MissingFace.TGA");
    const struct {
        const char* name;
        int w, h;
    } templates[] = {{"SaveTemplate.tga", 160, 120}, {"SaveTemplate640.tga", 160, 120},
                     {"SaveTemplate800.tga", 200, 150}, {"SaveTemplate1024.tga", 256, 192}};
    for (const auto& t : templates) {
        TImage img(t.w, t.h);
        FillBox(img, 0, 0, t.w, t.h, ARGB(255, 64, 64, 64));
        WriteTGA(img, 16, dir + t.name);
    }
    LoadingPicture(dir);
    Medals(dir);
    MenuBackground(dir);
}

// One side's colours: frame, face, light edge, dark edge.
struct TSideColours {
    const char* side;
    uint32_t frame, face, light, dark;
};

void DrawPiece(TImage& img, const TSideColours& c, uint32_t face, bool bevelTop, bool bevelBottom, bool bevelLeft,
               bool bevelRight) {
    FillBox(img, 0, 0, img.w, img.h, face);
    if (bevelTop) FillBox(img, 0, 0, img.w, 2, c.light);
    if (bevelLeft) FillBox(img, 0, 0, 2, img.h, c.light);
    if (bevelBottom) FillBox(img, 0, img.h - 2, img.w, 2, c.dark);
    if (bevelRight) FillBox(img, img.w - 2, 0, 2, img.h, c.dark);
}

uint32_t Mix(uint32_t a, uint32_t b, int percent) {
    const auto ch = [&](int shift) {
        const int x = static_cast<int>((a >> shift) & 255), y = static_cast<int>((b >> shift) & 255);
        return x + (y - x) * percent / 100;
    };
    return ARGB(255, ch(16), ch(8), ch(0));
}

// The marks of the Internet game list, 11 x 11 on pure blue (the key): a
// padlock for a game with a password and a server box for a dedicated one.
void ServerListMarks(const std::string& out) {
    const uint32_t key = ARGB(255, 0, 0, 255);
    TImage lock(11, 11);
    FillBox(lock, 0, 0, 11, 11, key);
    FillBox(lock, 3, 0, 5, 1, ARGB(255, 200, 200, 210)); // the shackle
    FillBox(lock, 2, 1, 1, 4, ARGB(255, 200, 200, 210));
    FillBox(lock, 8, 1, 1, 4, ARGB(255, 200, 200, 210));
    FillBox(lock, 1, 5, 9, 6, ARGB(255, 230, 180, 40)); // the body
    FillBox(lock, 5, 7, 1, 2, ARGB(255, 60, 40, 10));   // the keyhole
    WriteTGA(lock, 24, out + "lock.tga");
    TImage dedi(11, 11);
    FillBox(dedi, 0, 0, 11, 11, key);
    FillBox(dedi, 2, 0, 7, 11, ARGB(255, 90, 100, 110));
    for (int y = 2; y <= 6; y += 2) FillBox(dedi, 3, y, 5, 1, ARGB(255, 30, 35, 40));
    FillBox(dedi, 4, 9, 1, 1, ARGB(255, 80, 230, 90)); // the power light
    WriteTGA(dedi, 24, out + "dedi.tga");
}

void InterfacePieces(const std::string& dir) {
    const TSideColours sides[] = {
        {"Alien", ARGB(255, 40, 110, 60), ARGB(255, 20, 48, 30), ARGB(255, 120, 200, 130), ARGB(255, 10, 30, 15)},
        {"Amer", ARGB(255, 50, 80, 140), ARGB(255, 22, 32, 60), ARGB(255, 130, 160, 220), ARGB(255, 10, 16, 36)},
        {"Rus", ARGB(255, 140, 50, 45), ARGB(255, 56, 22, 20), ARGB(255, 220, 130, 120), ARGB(255, 34, 10, 10)},
        {"Arab", ARGB(255, 150, 120, 60), ARGB(255, 60, 48, 24), ARGB(255, 225, 200, 130), ARGB(255, 36, 28, 12)},
    };
    for (const TSideColours& c : sides) {
        const std::string out = dir + c.side + "/edit/";
        const auto piece = [&](const std::string& name, int w, int h, uint32_t face, bool t, bool b, bool l, bool r) {
            TImage img(w, h);
            DrawPiece(img, c, face, t, b, l, r);
            WriteTGA(img, 24, out + name + ".tga");
        };
        // The window frame: 8-pixel corners and edges around a 16 x 16 middle tile.
        const char* const frame[9] = {"frame_lt", "frame_t", "frame_rt", "frame_l", "frame_m",
                                      "frame_r",  "frame_lb", "frame_b", "frame_rb"};
        for (int i = 0; i < 9; ++i) {
            const int col = i % 3, row = i / 3;
            piece(frame[i], col == 1 ? 16 : 8, row == 1 ? 16 : 8, i == 4 ? c.face : c.frame, row == 0, row == 2,
                  col == 0, col == 2);
        }
        // The row of a query window: edges and middle 64 pixels high, so that
        // one row holds the question and an answer's button (the Alien
        // interface gives the window one row per answer).
        piece("query_l", 8, 64, c.frame, false, false, true, false);
        piece("query_m", 16, 64, c.face, false, false, false, false);
        piece("query_r", 8, 64, c.frame, false, false, false, true);
        // The rows of a menu frame: edges and middle 24 pixels high, one button a row.
        piece("menu_l", 8, 24, c.frame, false, false, true, false);
        piece("menu_m", 16, 24, c.face, false, false, false, false);
        piece("menu_r", 8, 24, c.frame, false, false, false, true);
        piece("panel", 64, 48, c.face, true, true, true, true);
        // Buttons: left cap, repeated middle, right cap, in four looks; the height follows the resolution.
        const struct {
            const char* prefix;
            int percent;
        } looks[] = {{"btn", 0}, {"btnc", 35}, {"btno", -1}, {"btnd", 60}};
        const struct {
            const char* cls;
            int h;
        } classes[] = {{"1024", 24}, {"800", 20}, {"640", 16}};
        for (const auto& look : looks) {
            const uint32_t face = look.percent < 0 ? c.light : Mix(c.frame, ARGB(255, 96, 96, 96), look.percent);
            for (const auto& k : classes) {
                const std::string base = std::string(k.cls) + look.prefix;
                piece(base + "_l", 6, k.h, face, true, true, true, false);
                piece(base + "_m", 10, k.h, face, true, true, false, false);
                piece(base + "_r", 6, k.h, face, true, true, false, true);
            }
        }
        // Check boxes: empty, checked, and both disabled.
        const struct {
            const char* name;
            bool on, disabled;
        } checks[] = {{"chk", false, false}, {"chk_on", true, false}, {"chkd", false, true}, {"chkd_on", true, true}};
        for (const auto& k : checks) {
            TImage img(16, 16);
            DrawPiece(img, c, k.disabled ? Mix(c.face, ARGB(255, 96, 96, 96), 60) : c.face, true, true, true, true);
            if (k.on) FillBox(img, 4, 4, 8, 8, k.disabled ? ARGB(255, 150, 150, 150) : c.light);
            WriteTGA(img, 24, out + k.name + ".tga");
        }
        // Combo boxes and scroll bars.
        piece("cb_l", 4, 20, c.face, true, true, true, false);
        piece("cb_m", 16, 20, c.face, true, true, false, false);
        // The field's right end: its edge parts the field from the drop button beside it.
        piece("cb_e", 20, 20, c.face, true, true, false, true);
        TImage arrow(20, 20);
        DrawPiece(arrow, c, c.frame, true, true, false, true);
        for (int i = 0; i < 5; ++i) FillBox(arrow, 5 + i, 7 + i, 10 - 2 * i, 1, c.light);
        WriteTGA(arrow, 24, out + "cb_r.tga");
        const struct {
            const char* name;
            int w, h, dir; // 0 none, 1 up, 2 down, 3 left, 4 right
        } bars[] = {{"sb_up", 16, 16, 1},    {"sb_vtrack", 16, 16, 0}, {"sb_down", 16, 16, 2},
                    {"sb_left", 16, 16, 3},  {"sb_htrack", 16, 16, 0}, {"sb_right", 16, 16, 4},
                    {"sb_thumb", 16, 16, 0}, {"sb_htracktile", 8, 8, 0}};
        for (const auto& b : bars) {
            TImage img(b.w, b.h);
            const bool track = std::string(b.name).find("track") != std::string::npos;
            DrawPiece(img, c, track ? c.dark : c.frame, !track, !track, !track, !track);
            for (int i = 0; i < 4; ++i) {
                if (b.dir == 1) FillBox(img, 8 - i, 5 + i, 2 * i, 1, c.light);
                if (b.dir == 2) FillBox(img, 8 - i, 10 - i, 2 * i, 1, c.light);
                if (b.dir == 3) FillBox(img, 5 + i, 8 - i, 1, 2 * i, c.light);
                if (b.dir == 4) FillBox(img, 10 - i, 8 - i, 1, 2 * i, c.light);
            }
            WriteTGA(img, 24, out + b.name + ".tga");
        }
        // The game speed bar: minus and plus, a thumb and a track of seven steps,
        // one notch a step; at 640 narrower, so that it fits the command panel's
        // column left of the buttons.
        const struct {
            const char* cls;
            int arrow, step;
        } speedClasses[] = {{"1024", 8, 6}, {"800", 8, 6}, {"640", 5, 3}};
        for (const auto& k : speedClasses) {
            const int a = k.arrow, w = 7 * k.step, bar = a / 4;
            TImage minus(a, 10), plus(a, 10), thumb(k.step, 10), track(w, 10);
            DrawPiece(minus, c, c.frame, true, true, true, true);
            FillBox(minus, bar, 4, a - 2 * bar, 2, c.light);
            DrawPiece(plus, c, c.frame, true, true, true, true);
            FillBox(plus, bar, 4, a - 2 * bar, 2, c.light);
            FillBox(plus, (a - 1) / 2, 3, 2 - a % 2, 4, c.light);
            DrawPiece(thumb, c, c.light, true, true, true, true);
            FillBox(track, 0, 0, w, 10, c.dark);
            FillBox(track, 0, 4, w, 2, c.face);
            for (int n = 0; n < 7; ++n)
                FillBox(track, k.step / 2 + n * k.step, 2 + (6 - n) / 3, 1, 8 - 2 - (6 - n) / 3, c.light);
            const std::string base = out + k.cls;
            WriteTGA(minus, 24, base + "speed_minus.tga");
            WriteTGA(plus, 24, base + "speed_plus.tga");
            WriteTGA(thumb, 24, base + "speed_thumb.tga");
            WriteTGA(track, 24, base + "speed_track.tga");
        }
        if (std::string(c.side) == "Alien") ServerListMarks(out);
    }
}

// The game screen of each side and resolution: panels that fill the bottom
// line side by side (info, command, face, minimap) at the height ui.txt gives
// the kind, with the top bar and its buttons above the map.
// The command button picture: one row per placed icon (data/interface/Buttons.txt
// numbers them 0..kCommandIconRows-1), five looks across (disabled, normal, hover,
// done, pressed) of one half cell each; rows past the first half continue in
// the right half. Each row shows the pictogram of its icon's order (a row
// without one a plain shape of its number).
constexpr int kCommandIconRows = 224;

// The icon names of Buttons.txt by picture row.
std::vector<std::string> CommandIconNames(const std::string& buttons) {
    std::vector<std::string> names(kCommandIconRows);
    std::ifstream in(buttons);
    int col, row, picture;
    std::string name;
    while (in >> col >> row >> picture >> name)
        if (picture >= 0 && picture < kCommandIconRows) names[static_cast<size_t>(picture)] = name;
    return names;
}

// The inks of a look: disabled, normal, hover, done, pressed.
void LookInks(int look, uint32_t& ink, uint32_t& accent) {
    switch (look) {
    case 0: ink = ARGB(255, 112, 112, 112), accent = ARGB(255, 140, 140, 140); break;
    case 2: ink = ARGB(255, 24, 26, 36), accent = ARGB(255, 190, 70, 10); break; // on the light face
    case 3: ink = ARGB(255, 140, 255, 140), accent = ARGB(255, 90, 220, 90); break;
    default: ink = ARGB(255, 232, 232, 222), accent = ARGB(255, 250, 180, 60); break;
    }
}

void CommandIconPicture(const std::string& path, int cell, int cell_h, const TSideColours& c,
                        const std::vector<std::string>& names) {
    const int per_half = (kCommandIconRows + 1) / 2;
    TImage img(cell * 10, cell_h * per_half);
    korv::tools::pictures::TArgbView view{&img.argb, img.w, img.h};
    for (int r = 0; r < kCommandIconRows; ++r) {
        const int ox0 = r < per_half ? 0 : cell * 5, oy = (r % per_half) * cell_h;
        for (int look = 0; look < 5; ++look) {
            const int ox = ox0 + look * cell;
            const uint32_t back = look == 0 ? ARGB(255, 48, 48, 48) : look == 2 ? c.light : look == 4 ? c.dark : c.face;
            FillBox(img, ox, oy, cell, cell_h, back);
            FillBox(img, ox, oy, cell, 1, look == 4 ? c.dark : c.light);
            FillBox(img, ox, oy, 1, cell_h, look == 4 ? c.dark : c.light);
            FillBox(img, ox, oy + cell_h - 1, cell, 1, ARGB(255, 8, 8, 8));
            FillBox(img, ox + cell - 1, oy, 1, cell_h, ARGB(255, 8, 8, 8));
            uint32_t ink, accent;
            LookInks(look, ink, accent);
            const int press = look == 4 ? 1 : 0;
            const double size = std::min(cell - 2.0, cell_h * 0.72);
            if (korv::tools::pictures::DrawPictogram(view, names[static_cast<size_t>(r)], ox + (cell - size) / 2 + press,
                                                     oy + (cell_h - size) / 2 + press, size, ink, accent))
                continue;
            // A row without a pictogram: a plain shape and its number.
            const int cx = ox + cell / 2 + press, cy = oy + cell_h * 2 / 5 + press, rad = cell / 3;
            for (int y = -rad; y <= rad; ++y)
                for (int x = -rad; x <= rad; ++x)
                    if (x * x + y * y <= rad * rad) img.Put(cx + x, cy + y, ink);
            const std::string digits = std::to_string(r);
            const int dw = static_cast<int>(digits.size()) * 4;
            for (size_t k = 0; k < digits.size(); ++k)
                DrawDigit(img, digits[k] - '0', ox + (cell - dw) / 2 + static_cast<int>(k) * 4 + press, oy + cell_h - 7 + press, 1,
                          look == 0 ? ARGB(255, 140, 140, 140) : ARGB(255, 250, 250, 250));
        }
    }
    WriteTGA(img, 16, path);
}

// The symbol of a tool bar button in a box of s x s pixels at (x, y): 0 the
// file menu (three lines), 1 the team review (two people), 2 the objectives
// (a flag), 3 the options (a cog), 4 the help (a question mark), 5 pause
// (two bars), 6 running (a triangle).
void ToolGlyph(TImage& img, int kind, int x, int y, int s, uint32_t ink) {
    const auto box = [&](double l, double t, double w, double h) {
        const int L = x + static_cast<int>(l * s), T = y + static_cast<int>(t * s);
        FillBox(img, L, T, std::max(1, static_cast<int>(w * s + 0.5)), std::max(1, static_cast<int>(h * s + 0.5)), ink);
    };
    switch (kind) {
    case 0:
        for (int k = 0; k < 3; ++k) box(0.1, 0.15 + 0.3 * k, 0.8, 0.14);
        break;
    case 1:
        box(0.14, 0.1, 0.24, 0.24), box(0.05, 0.4, 0.42, 0.5);
        box(0.6, 0.1, 0.24, 0.24), box(0.52, 0.4, 0.42, 0.5);
        break;
    case 2:
        box(0.2, 0.05, 0.12, 0.9), box(0.32, 0.1, 0.5, 0.35);
        break;
    case 3:
        box(0.25, 0.25, 0.5, 0.5), box(0.42, 0.02, 0.16, 0.96), box(0.02, 0.42, 0.96, 0.16);
        for (int yy = 0; yy < s; ++yy)
            for (int xx = 0; xx < s; ++xx) {
                const double dx = (xx + 0.5) / s - 0.5, dy = (yy + 0.5) / s - 0.5;
                if (dx * dx + dy * dy < 0.012) img.Put(x + xx, y + yy, ARGB(255, 20, 20, 20));
            }
        break;
    case 4:
        box(0.25, 0.05, 0.5, 0.14), box(0.62, 0.05, 0.14, 0.4), box(0.42, 0.38, 0.34, 0.14);
        box(0.42, 0.45, 0.14, 0.22), box(0.42, 0.8, 0.14, 0.15);
        break;
    case 5:
        box(0.2, 0.1, 0.2, 0.8), box(0.6, 0.1, 0.2, 0.8);
        break;
    default:
        for (int yy = 0; yy < s; ++yy) {
            const int half = std::min(yy, s - 1 - yy);
            FillBox(img, x + s / 5, y + yy, std::max(1, half * 3 / 2), 1, ink);
        }
        break;
    }
}

// The info panel's pictures of one side and resolution in <out>InfoPanel/
// (pure blue is the key): the parameter icons (five cells, three for
// buildings), the skill bars (ten steps; the main skill's in its own colour),
// the skill icons (three columns: plain, highlighted, spare; four icons
// stacked), the building's level, defence, power and occupants icons, the
// progress bars (the empty bar above the full one), the small command icons
// (one row a picture row of the command buttons) and, in InfoPanelFaces/,
// the "None" picture of a factory entry without its own.
void InfoPanelPictures(const std::string& out, const TSideColours& c, int width, const std::vector<std::string>& names) {
    const auto scaled = [&](int v) { return std::max(1, v * width / 1024); };
    const uint32_t key = ARGB(255, 0, 0, 255);
    const std::string folder = out + "InfoPanel/";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(out + "InfoPanelFaces/");
    // A small symbol k in a box of s x s pixels.
    const auto symbol = [&](TImage& img, int k, int x, int y, int s, uint32_t colour) {
        for (int yy = 0; yy < s; ++yy)
            for (int xx = 0; xx < s; ++xx) {
                const int ax = std::abs(2 * xx - (s - 1)), ay = std::abs(2 * yy - (s - 1)), r = s - 1;
                bool on = false;
                switch (k % 6) {
                case 0: on = ax * ax + ay * ay <= r * r; break;           // a disc
                case 1: on = ax <= r && ay <= r && (ax >= r - 2 || ay >= r - 2); break; // a frame
                case 2: on = ax <= (2 * yy + 1) * r / (2 * s); break;      // a triangle
                case 3: on = ax + ay <= r; break;                          // a diamond
                case 4: on = ax <= r / 3 || ay <= r / 3; break;            // a cross
                default: on = ay <= r / 3; break;                          // a bar
                }
                if (on) img.Put(x + xx, y + yy, colour);
            }
    };
    const uint32_t palette[6] = {ARGB(255, 230, 90, 80),  ARGB(255, 90, 200, 90),  ARGB(255, 90, 160, 240),
                                 ARGB(255, 230, 190, 70), ARGB(255, 200, 120, 220), ARGB(255, 80, 210, 210)};
    // The figures' pictograms: speed, defence and attack on people,
    // vehicles and buildings (a building shows the attacks only).
    const auto pictogram = [&](TImage& img, const std::string& name, double x, double y, double s, uint32_t ink) {
        korv::tools::pictures::DrawPictogram({&img.argb, img.w, img.h}, name, x, y, s, ink, ARGB(255, 250, 180, 60));
    };
    const auto params = [&](const std::string& name, const std::vector<std::string>& figures, int w) {
        const int h = scaled(14);
        TImage img(w, h);
        FillBox(img, 0, 0, w, h, key);
        const int cells = static_cast<int>(figures.size()), cw = w / cells, s = std::max(3, h - 1);
        for (int k = 0; k < cells; ++k) pictogram(img, figures[static_cast<size_t>(k)], k * cw + (cw - s) / 2.0, (h - s) / 2.0, s, palette[k % 6]);
        WriteTGA(img, 24, folder + name + ".tga");
    };
    params("ParamsIcons", {"@speed", "@defence", "@attack_people", "@attack_vehicles", "@attack_buildings"}, scaled(220));
    params("Building ParamsIcons", {"@attack_people", "@attack_vehicles", "@attack_buildings"}, scaled(132));
    const auto bar = [&](const std::string& name, uint32_t colour) {
        const int w = scaled(100) / 10 * 10, h = std::max(2, scaled(8)), step = w / 10;
        TImage img(w, h);
        FillBox(img, 0, 0, w, h, key);
        for (int k = 0; k < 10; ++k) FillBox(img, k * step, 0, std::max(1, step - 1), h, colour);
        WriteTGA(img, 24, folder + name + ".tga");
    };
    bar("Human SkillBar", ARGB(255, 90, 160, 240));
    bar("Human SkillBarDouble", ARGB(255, 230, 190, 70));
    {
        const int s = std::max(3, scaled(9));
        TImage img(s * 3, s * 4);
        FillBox(img, 0, 0, s * 3, s * 4, key);
        const char* const skills[4] = {"@combat", "@engineering", "@mechanics", "@science"};
        for (int i = 0; i < 4; ++i) {
            pictogram(img, skills[i], 0, i * s, s, ARGB(255, 170, 170, 180));
            FillBox(img, s, i * s, s, s, c.light);
            pictogram(img, skills[i], s, i * s, s, palette[i]);
        }
        WriteTGA(img, 24, folder + "Human SkillsIcons.tga");
    }
    const char* const icons[4] = {"Building Level", "Building Defend", "Building Power", "Building Occupation"};
    const char* const figures[4] = {"@level", "@defence", "@energy", "@occupants"};
    for (int i = 0; i < 4; ++i) {
        const int s = std::max(3, scaled(14));
        TImage img(s, s);
        FillBox(img, 0, 0, s, s, key);
        pictogram(img, figures[i], 0, 0, s, palette[(i + 3) % 6]);
        WriteTGA(img, 24, folder + icons[i] + ".tga");
    }
    const struct {
        const char* name;
        uint32_t colour;
    } bars[] = {{"Build", ARGB(255, 90, 200, 90)},      {"Upgrade", ARGB(255, 200, 120, 220)},
                {"PlaceWeapon", ARGB(255, 230, 110, 80)}, {"Construct", ARGB(255, 230, 190, 70)},
                {"Research", ARGB(255, 90, 160, 240)}};
    for (const auto& b : bars) {
        const int w = scaled(216), h = std::max(2, scaled(8));
        TImage img(w, h * 2);
        FillBox(img, 0, 0, w, h * 2, ARGB(255, 8, 8, 8));
        FillBox(img, 1, 1, w - 2, h - 2, c.dark);
        FillBox(img, 1, h + 1, w - 2, h - 2, b.colour);
        WriteTGA(img, 24, folder + "ProgressBar " + b.name + ".tga");
    }
    {
        const int s = std::max(4, scaled(16));
        TImage img(s, s * kCommandIconRows);
        for (int r = 0; r < kCommandIconRows; ++r) {
            FillBox(img, 0, r * s, s, s, c.frame);
            FillBox(img, 0, r * s, s, 1, c.light);
            FillBox(img, 0, r * s + s - 1, s, 1, c.dark);
            if (!korv::tools::pictures::DrawPictogram({&img.argb, img.w, img.h}, names[static_cast<size_t>(r)], 1, r * s + 1.0,
                                                      s - 2.0, ARGB(255, 232, 232, 222), ARGB(255, 250, 180, 60)))
                symbol(img, r % 8 < 6 ? r % 8 : r % 6, 2, r * s + 2, s - 4, palette[(r / 8) % 6]);
        }
        WriteTGA(img, 24, folder + "Buttons Small.tga");
    }
    {
        const int w = scaled(40), h = scaled(30);
        TImage img(w, h);
        DrawPiece(img, c, c.dark, true, true, true, true);
        for (int i = 2; i < std::min(w, h) - 2; ++i) {
            img.Put(i * w / h, i, ARGB(255, 200, 60, 60));
            img.Put(w - 1 - i * w / h, i, ARGB(255, 200, 60, 60));
        }
        WriteTGA(img, 24, out + "InfoPanelFaces/None.tga");
    }
}

void GameScreenPictures(const std::string& dir, const std::string& buttons) {
    const std::vector<std::string> names = CommandIconNames(buttons);
    const TSideColours sides[] = {
        {"Amer", ARGB(255, 50, 80, 140), ARGB(255, 28, 44, 80), ARGB(255, 130, 160, 220), ARGB(255, 10, 16, 36)},
        {"Rus", ARGB(255, 140, 50, 45), ARGB(255, 70, 30, 26), ARGB(255, 220, 130, 120), ARGB(255, 34, 10, 10)},
        {"Arab", ARGB(255, 150, 120, 60), ARGB(255, 80, 64, 32), ARGB(255, 225, 200, 130), ARGB(255, 36, 28, 12)},
    };
    const struct {
        int width, height, bottom;
    } resolutions[] = {{1024, 768, 150}, {800, 600, 117}, {640, 480, 93}};
    for (const TSideColours& c : sides) {
        const bool three = std::string(c.side) != "Amer";
        for (const auto& r : resolutions) {
            const std::string out = dir + c.side + "/" + std::to_string(r.width) + "/GameScreen/";
            std::filesystem::create_directories(out);
            const auto scaled = [&](int v) { return v * r.width / 1024; };
            const auto panel = [&](const std::string& name, int w, int h, uint32_t face) {
                TImage img(w, h);
                DrawPiece(img, c, face, true, true, true, true);
                WriteTGA(img, 24, out + name);
            };
            // Buttons: three looks stacked (normal, hover, pressed) or side by side.
            const auto button = [&](const std::string& name, int w, int h, int looks, bool across) {
                TImage img(across ? w * looks : w, across ? h : h * looks);
                for (int k = 0; k < looks; ++k) {
                    TImage one(w, h);
                    DrawPiece(one, c, k == 0 ? c.frame : k == 1 ? c.light : c.dark, true, true, true, true);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) img.Put(across ? k * w + x : x, across ? y : k * h + y, one.argb[y * w + x]);
                }
                WriteTGA(img, 24, out + name);
            };
            const int info = scaled(232), comm = scaled(232), mini = scaled(192);
            const int face = r.width - info - comm - mini, bh = r.bottom, top = scaled(28);
            panel("toolbar.tga", scaled(360), top, c.face);
            // Tool buttons: three looks stacked (normal, hover, pressed), each with its symbol.
            const int bw = scaled(56), bh3 = top - 6, glyph = std::max(5, bh3 - 6);
            for (int i = 1; i <= 5; ++i) {
                TImage img(bw, bh3 * 3);
                for (int k = 0; k < 3; ++k) {
                    TImage one(bw, bh3);
                    DrawPiece(one, c, k == 0 ? c.frame : k == 1 ? c.light : c.dark, true, true, true, true);
                    ToolGlyph(one, i - 1, (bw - glyph) / 2 + (k == 2), (bh3 - glyph) / 2 + (k == 2), glyph,
                              k == 1 ? ARGB(255, 20, 20, 30) : ARGB(255, 235, 235, 235));
                    for (int y = 0; y < bh3; ++y)
                        for (int x = 0; x < bw; ++x) img.Put(x, k * bh3 + y, one.argb[y * bw + x]);
                }
                WriteTGA(img, 24, out + "ToolBtn" + std::to_string(i) + ".tga");
            }
            {
                // The pause button: four columns of cells (the first two show the pause
                // symbol, the last two the running one) in the three looks.
                const int cw = scaled(88) / 4;
                TImage img(cw * 4, bh3 * 3);
                for (int col = 0; col < 4; ++col)
                    for (int k = 0; k < 3; ++k) {
                        TImage one(cw, bh3);
                        DrawPiece(one, c, k == 0 ? c.frame : k == 1 ? c.light : c.dark, true, true, true, true);
                        const int g = std::max(5, std::min(cw, bh3) - 6);
                        ToolGlyph(one, col < 2 ? 5 : 6, (cw - g) / 2 + (k == 2), (bh3 - g) / 2 + (k == 2), g,
                                  k == 1 ? ARGB(255, 20, 20, 30) : ARGB(255, 235, 235, 235));
                        for (int y = 0; y < bh3; ++y)
                            for (int x = 0; x < cw; ++x) img.Put(col * cw + x, k * bh3 + y, one.argb[y * cw + x]);
                    }
                WriteTGA(img, 24, out + "ToolBar_button_pause.tga");
            }
            panel("ResourceBar.tga", scaled(300), top * 3, c.face);
            {
                // The resource panel's five rows: first line marked, first line, the empty
                // panel, a further line marked, a further line.
                const int w = scaled(264), rh = scaled(28);
                TImage img(w, rh * 5);
                for (int k = 0; k < 5; ++k) {
                    TImage one(w, rh);
                    const bool marked = k == 0 || k == 3;
                    DrawPiece(one, c, marked ? c.light : k == 2 ? c.dark : c.face, k < 2, true, true, true);
                    // The signs of the four figures each line shows (ui.txt
                    // places the figures just right of them): crates, oil,
                    // siberium, energy.
                    if (k != 2) {
                        const char* const signs[4] = {"@cans", "@oil", "@siberium", "@energy"};
                        const int xs[4] = {8, 72, 136, 200};
                        const double size = scaled(14);
                        const uint32_t inks[4] = {ARGB(255, 214, 164, 100), ARGB(255, 70, 70, 78), ARGB(255, 100, 225, 235),
                                                  ARGB(255, 250, 222, 70)};
                        for (int m = 0; m < 4; ++m)
                            korv::tools::pictures::DrawPictogram({&one.argb, one.w, one.h}, signs[m], scaled(xs[m]) - 1.0,
                                                                 (rh - size) / 2.0, size, inks[m], ARGB(255, 250, 180, 60));
                    }
                    for (int y = 0; y < rh; ++y)
                        for (int x = 0; x < w; ++x) img.Put(x, k * rh + y, one.argb[y * w + x]);
                }
                WriteTGA(img, 24, out + "ResourcePanel.tga");
            }
            // Hint icons: frames of 20 x 20 one below the other (information, book, alert).
            const struct {
                const char* name;
                int frames;
                uint32_t colour;
            } hints[] = {{"hint_info.tga", 4, ARGB(255, 80, 150, 230)},
                         {"hint_book.tga", 1, ARGB(255, 200, 180, 90)},
                         {"hint_alert.tga", 4, ARGB(255, 230, 70, 50)}};
            for (const auto& h : hints) {
                TImage img(20, 20 * h.frames);
                FillBox(img, 0, 0, 20, 20 * h.frames, ARGB(255, 0, 0, 255));
                for (int f = 0; f < h.frames; ++f) {
                    const int inset = 2 + f;
                    FillBox(img, inset, f * 20 + inset, 20 - 2 * inset, 20 - 2 * inset, h.colour);
                    FillBox(img, 9, f * 20 + 5, 2, 7, ARGB(255, 255, 255, 255));
                    FillBox(img, 9, f * 20 + 14, 2, 2, ARGB(255, 255, 255, 255));
                }
                WriteTGA(img, 24, out + h.name);
            }
            panel("InfoPanel.tga", info, bh, c.face);
            {
                TImage img(comm * (three ? 3 : 2), bh);
                for (int k = 0; k < (three ? 3 : 2); ++k) {
                    TImage one(comm, bh);
                    DrawPiece(one, c, k == 0 ? c.frame : c.face, true, true, true, true);
                    for (int y = 0; y < bh; ++y)
                        for (int x = 0; x < comm; ++x) img.Put(k * comm + x, y, one.argb[y * comm + x]);
                }
                WriteTGA(img, 24, out + "CommPanel.tga");
            }
            panel("FacePanel.tga", face, bh, c.dark);
            panel("MiniMap.tga", mini, bh, ARGB(255, 24, 24, 24));
            CommandIconPicture(out + "Buttons.tga", 18, r.width == 1024 ? 36 : r.width == 800 ? 28 : 22, c, names);
            button("sliders.tga", 6, bh * 2 / 5, 4, true);
            button("SelectionUndo.tga", scaled(24), scaled(24), 3, true);
            button("SelectionRedo.tga", scaled(24), scaled(24), 3, true);
            button("LogButton.tga", scaled(24), scaled(24), 3, false);
            panel("Panel1.tga", scaled(120), scaled(16), c.light);
            InfoPanelPictures(dir + c.side + "/" + std::to_string(r.width) + "/", c, r.width, names);
        }
    }
    // Loading pictures: a dark field with a horizon band.
    const auto loading = [&](const std::string& path, int w, int h, uint32_t sky) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        TImage img(w, h);
        FillBox(img, 0, 0, w, h, sky);
        FillBox(img, 0, h * 3 / 5, w, h * 2 / 5, ARGB(255, 40, 44, 30));
        FillBox(img, 0, h * 3 / 5 - 2, w, 4, ARGB(255, 120, 110, 80));
        WriteTGA(img, 24, path);
    };
    loading(dir + "Loading.tga", 1024, 768, ARGB(255, 30, 40, 70));
    for (const auto& r : resolutions) {
        const std::string folder = dir + "LoadImgs/" + std::to_string(r.width) + "/";
        loading(folder + "Am01.tga", r.width, r.height, ARGB(255, 30, 40, 70));
        loading(folder + "Am01_cont.tga", r.width, r.height, ARGB(255, 50, 34, 60));
    }
}

// The help's pictures in help/Images/: ford.tga (a picture block, grey
// 106 is its key), icon.tga (an icon, pure blue is its key) and NoImg.tga,
// shown for a picture that is missing.
void HelpPictures(const std::string& dir) {
    const std::string folder = dir + "help/Images/";
    std::filesystem::create_directories(folder);
    TImage ford(200, 110);
    for (int y = 0; y < 110; ++y) FillBox(ford, 0, y, 200, 1, ARGB(255, 70 + y / 3, 110 + y / 4, 160));
    for (int x = 0; x < 200; ++x) {
        const int bank = 60 + int(8 * std::sin(x / 17.0));
        FillBox(ford, x, bank, 1, 110 - bank, ARGB(255, 60, 90, 40));
    }
    FillBox(ford, 80, 58, 40, 52, ARGB(255, 80, 140, 200)); // the ford
    FillBox(ford, 96, 70, 12, 6, ARGB(255, 200, 200, 60));  // the rover
    WriteTGA(ford, 24, folder + "ford.tga");
    TImage icon(24, 24);
    FillBox(icon, 0, 0, 24, 24, ARGB(255, 0, 0, 255));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const int dx = x - 12, dy = y - 12;
            if (dx * dx + dy * dy <= 100 && dx * dx + dy * dy >= 49) icon.Put(x, y, ARGB(255, 240, 200, 40));
        }
    FillBox(icon, 11, 4, 2, 16, ARGB(255, 240, 200, 40));
    WriteTGA(icon, 24, folder + "icon.tga");
    TImage none(64, 48);
    FillBox(none, 0, 0, 64, 48, ARGB(255, 60, 60, 60));
    for (int i = 0; i < 48; ++i) {
        none.Put(8 + i, i, ARGB(255, 200, 60, 60));
        none.Put(55 - i, i, ARGB(255, 200, 60, 60));
    }
    WriteTGA(none, 24, folder + "NoImg.tga");
}

// The end screens' pictures of every side: the victory screen's pedestal
// <side>/Victory/pad.tga (280 x 240), the debriefing's side icons
// <side>/debriefing/icons.tga (one 14 x 13 cell per side 0..8 and icon row
// 1..5: creature, human, vehicle, building, technology; pure blue is the
// key) and its five chapter pictures <side>/debriefing/deb1..5.tga.
void EndScreenPictures(const std::string& dir) {
    const uint32_t key = ARGB(255, 0, 0, 255);
    const uint32_t sideColours[9] = {ARGB(255, 200, 200, 200), ARGB(255, 230, 200, 40), ARGB(255, 200, 40, 40),
                                     ARGB(255, 40, 90, 220),   ARGB(255, 40, 180, 60),  ARGB(255, 200, 100, 30),
                                     ARGB(255, 150, 60, 190),  ARGB(255, 40, 190, 190), ARGB(255, 120, 120, 120)};
    for (const char* side : {"Alien", "Amer", "Rus", "Arab"}) {
        const std::string s = side;
        const uint32_t tone = s == "Rus" ? ARGB(255, 90, 40, 36) : s == "Arab" ? ARGB(255, 96, 78, 40)
                            : s == "Alien" ? ARGB(255, 40, 70, 50) : ARGB(255, 36, 48, 90);
        const auto shade = [](uint32_t c, int k) {
            return ARGB(255, int((c >> 16) & 255) + k, int((c >> 8) & 255) + k, int(c & 255) + k);
        };
        if (s != "Alien") {
            std::filesystem::create_directories(dir + s + "/Victory");
            TImage pad(280, 240);
            for (int y = 0; y < 240; ++y) FillBox(pad, 0, y, 280, 1, shade(tone, -30 + y / 8));
            // A stand lit from above: the top shelf carries medals 1 to 3, the
            // lower one medal 4 (whose place differs by side).
            const int low = s == "Amer" ? 218 : 181;
            FillBox(pad, 0, 48, 280, 6, shade(tone, 60));
            FillBox(pad, 0, 54, 280, 20, shade(tone, 30));
            FillBox(pad, 60, low, 160, 6, shade(tone, 50));
            FillBox(pad, 60, low + 6, 160, 240 - low - 6, shade(tone, 20));
            FillBox(pad, 120, 74, 40, low - 74, shade(tone, 10));
            WriteTGA(pad, 24, dir + s + "/Victory/pad.tga");
        }
        const std::string deb = dir + s + "/debriefing/";
        std::filesystem::create_directories(deb);
        TImage icons(9 * 14, 5 * 13);
        FillBox(icons, 0, 0, icons.w, icons.h, key);
        for (int side9 = 0; side9 < 9; ++side9)
            for (int row = 1; row <= 5; ++row) {
                const int x0 = side9 * 14, y0 = (row - 1) * 13;
                const uint32_t c = sideColours[side9], dark = ARGB(255, 16, 16, 16);
                switch (row) {
                case 1: // a creature: body on four legs
                    FillBox(icons, x0 + 2, y0 + 4, 9, 4, c);
                    FillBox(icons, x0 + 10, y0 + 2, 3, 3, c);
                    for (int l : {2, 4, 8, 10}) FillBox(icons, x0 + l, y0 + 8, 1, 3, c);
                    break;
                case 2: // a human: head and body
                    FillBox(icons, x0 + 5, y0 + 1, 4, 3, c);
                    FillBox(icons, x0 + 4, y0 + 4, 6, 5, c);
                    FillBox(icons, x0 + 4, y0 + 9, 2, 3, c);
                    FillBox(icons, x0 + 8, y0 + 9, 2, 3, c);
                    break;
                case 3: // a vehicle: hull and wheels
                    FillBox(icons, x0 + 1, y0 + 4, 12, 5, c);
                    FillBox(icons, x0 + 4, y0 + 2, 5, 2, c);
                    for (int w : {2, 6, 10}) FillBox(icons, x0 + w, y0 + 9, 2, 2, dark);
                    break;
                case 4: // a building: walls and a roof
                    FillBox(icons, x0 + 2, y0 + 5, 10, 7, c);
                    FillBox(icons, x0 + 4, y0 + 2, 6, 3, c);
                    FillBox(icons, x0 + 6, y0 + 8, 2, 4, dark);
                    break;
                default: // a technology: a flask
                    FillBox(icons, x0 + 6, y0 + 1, 2, 4, c);
                    FillBox(icons, x0 + 4, y0 + 5, 6, 3, c);
                    FillBox(icons, x0 + 3, y0 + 8, 8, 4, c);
                    break;
                }
                // A dark rim round the figure: the debriefing draws the icons of
                // one period 2 pixels apart, and the rim keeps each one apart
                // from the one it overlaps.
                const auto at = [&](int x, int y) { return icons.argb[static_cast<size_t>(y) * icons.w + x]; };
                std::vector<std::pair<int, int>> rim;
                for (int y = y0; y < y0 + 13; ++y)
                    for (int x = x0; x < x0 + 14; ++x) {
                        if (at(x, y) != key) continue;
                        const bool beside = (x > x0 && at(x - 1, y) == c) || (x < x0 + 13 && at(x + 1, y) == c) ||
                                            (y > y0 && at(x, y - 1) == c) || (y < y0 + 12 && at(x, y + 1) == c);
                        if (beside) rim.emplace_back(x, y);
                    }
                for (const auto& [x, y] : rim) icons.Put(x, y, dark);
            }
        WriteTGA(icons, 24, deb + "icons.tga");
        for (int chapter = 1; chapter <= 5; ++chapter) {
            TImage pic(220, 165);
            for (int y = 0; y < 165; ++y) FillBox(pic, 0, y, 220, 1, shade(tone, 20 - y / 6 + chapter * 6));
            // A horizon with hills whose shape follows the chapter.
            for (int x = 0; x < 220; ++x) {
                const int h = 100 + int(12 * std::sin((x + chapter * 37) / 23.0) + 6 * std::sin(x / 9.0 + chapter));
                FillBox(pic, x, h, 1, 165 - h, ARGB(255, 30 + chapter * 8, 60 + chapter * 6, 34));
            }
            DrawDigit(pic, chapter, 10, 10, 4, ARGB(255, 240, 230, 200));
            WriteTGA(pic, 24, deb + "deb" + std::to_string(chapter) + ".tga");
        }
    }
}

// sizes.txt of a folder of TGA files, read from their headers, sorted by name.
// The credits' background: a night valley with a river that the water
// switch animates (the mask holds the river's colours, elsewhere black),
// and the logo bar's two logos, each plain and selected.
void CreditsPictures(const std::string& dir) {
    TImage bk(800, 600), mask(800, 600);
    auto river = [](int x, int y) {
        const double centre = 400 + 120 * std::sin(y / 90.0) + (y - 300) * 0.3;
        const double half = 20 + (y - 250) * 0.18;
        return y > 250 && std::abs(x - centre) < half;
    };
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const double hill = 260 + 40 * std::sin(x / 70.0) + 25 * std::sin(x / 23.0 + 1);
            uint32_t c = y < hill ? ARGB(255, 8 + y / 20, 10 + y / 14, 30 + y / 8)
                                  : ARGB(255, 14 + (y - 250) / 16, 26 + (y - 250) / 12, 16 + (y - 250) / 24);
            if (((static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u)) % 1200u == 0 && y < hill - 20) c = ARGB(255, 200, 200, 220); // a star
            if (river(x, y)) {
                const uint32_t w = ARGB(255, 30 + (x + y) % 9, 60 + y / 12, 110 + y / 8);
                c = w;
                mask.Put(x, y, w);
            }
            bk.Put(x, y, c);
        }
    WriteTGA(bk, 24, dir + "CreditsBk.tga");
    WriteTGA(mask, 24, dir + "CreditsBkMask.tga");
    struct TLogo {
        const char* plain;
        const char* selected;
        int width;
        uint32_t colour;
    };
    for (const TLogo& l : {TLogo{"black_studiologo.tga", "black_studiologo_sel.tga", 102, ARGB(255, 220, 170, 60)},
                           TLogo{"black_grouplogo.tga", "black_grouplogo_selected.tga", 100, ARGB(255, 90, 170, 220)}})
        for (bool sel : {false, true}) {
            TImage logo(l.width, 69);
            FillBox(logo, 0, 0, l.width, 69, ARGB(255, 0, 0, 0));
            const uint32_t c = sel ? l.colour : ARGB(255, 90, 90, 90);
            FillBox(logo, 8, 8, l.width - 16, 2, c);
            FillBox(logo, 8, 59, l.width - 16, 2, c);
            // A ford: three stepping stones across a band of water.
            FillBox(logo, 14, 30, l.width - 28, 10, sel ? ARGB(255, 40, 80, 140) : ARGB(255, 50, 50, 60));
            for (int k = 0; k < 3; ++k) FillBox(logo, 22 + k * (l.width - 44) / 2 - 5, 27, 12, 16, c);
            WriteTGA(logo, 24, dir + (sel ? l.selected : l.plain));
        }
    // The demonstration menu's corner picture: the ford's stones on black.
    TImage loga(220, 160);
    FillBox(loga, 0, 0, 220, 160, ARGB(255, 0, 0, 0));
    FillBox(loga, 20, 70, 180, 24, ARGB(255, 40, 80, 140));
    for (int k = 0; k < 4; ++k) FillBox(loga, 34 + k * 44, 62, 20, 40, ARGB(255, 150, 140, 120));
    FillBox(loga, 20, 130, 180, 3, ARGB(255, 220, 170, 60));
    WriteTGA(loga, 24, dir + "loga.tga");
}

void WriteSizes(const std::string& dir) {
    const std::string text = korv::ImageSizesText(dir);
    std::ofstream out(dir + "/sizes.txt", std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + dir + "/sizes.txt");
}

// A multiplayer map's preview picture (mappic.tga, 24 bits): two pixels a
// hex of the map source's rows, coloured by the hex character, each depot
// marked by a box in its side's colour.
void MapPicture(const std::string& source, const std::string& path) {
    std::ifstream in(source);
    if (!in) throw std::runtime_error("cannot open " + source);
    std::vector<std::string> rows;
    std::vector<std::array<int, 3>> depots; // column, row, side
    std::string line;
    bool inRows = false;
    while (std::getline(in, line)) {
        if (line == "ROWS") inRows = true;
        else if (line == "END_OF_ROWS") inRows = false;
        else if (inRows) rows.push_back(line.size() > 2 ? line.substr(2) : std::string());
        else if (line.rfind("BUILDING ", 0) == 0) {
            std::istringstream words(line);
            std::string kw, name, sideKw;
            int x = 0, y = 0, side = 0;
            words >> kw >> name >> x >> y >> sideKw >> side;
            depots.push_back({x - (y + 1) / 2, y, side});
        }
    }
    if (rows.empty()) throw std::runtime_error(source + " has no rows");
    const int cols = static_cast<int>(rows[0].size());
    TImage img(cols * 2, static_cast<int>(rows.size()) * 2);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            uint32_t colour = ARGB(255, 150, 130, 80); // loam
            switch (rows[r][static_cast<size_t>(c)]) {
            case ',': colour = ARGB(255, 205, 185, 120); break;
            case ':': colour = ARGB(255, 120, 115, 105); break;
            case '~': colour = ARGB(255, 60, 90, 120); break;
            case '#': colour = ARGB(255, 70, 65, 60); break;
            case '^': colour = ARGB(255, 175, 160, 110); break;
            case 'T': colour = ARGB(255, 40, 90, 40); break;
            case 'o': colour = ARGB(255, 70, 110, 45); break;
            case 'b': colour = ARGB(255, 130, 125, 120); break;
            default: break;
            }
            FillBox(img, c * 2, static_cast<int>(r) * 2, 2, 2, colour);
        }
    const uint32_t sides[5] = {ARGB(255, 255, 255, 255), ARGB(255, 60, 110, 230), ARGB(255, 220, 50, 40),
                               ARGB(255, 60, 190, 70), ARGB(255, 235, 210, 50)};
    for (const auto& d : depots) {
        FillBox(img, d[0] * 2 - 3, d[1] * 2 - 3, 8, 8, ARGB(255, 20, 20, 20));
        FillBox(img, d[0] * 2 - 2, d[1] * 2 - 2, 6, 6, sides[d[2] >= 1 && d[2] <= 4 ? d[2] : 0]);
    }
    WriteTGA(img, 24, path);
}

int main(int argc, char** argv) {
    if ((argc == 3 && (std::string(argv[1]) == "--pieces" || std::string(argv[1]) == "--sizes" ||
                       std::string(argv[1]) == "--tree" || std::string(argv[1]) == "--endscreens")) ||
        (argc == 4 && std::string(argv[1]) == "--gamescreen")) {
        try {
            if (std::string(argv[1]) == "--pieces") InterfacePieces(std::string(argv[2]) + "/");
            else if (std::string(argv[1]) == "--tree") TreePictures(std::string(argv[2]) + "/");
            else if (std::string(argv[1]) == "--endscreens") {
                EndScreenPictures(std::string(argv[2]) + "/");
                HelpPictures(std::string(argv[2]) + "/");
                CreditsPictures(std::string(argv[2]) + "/");
            }
            else if (std::string(argv[1]) == "--gamescreen") GameScreenPictures(std::string(argv[2]) + "/", argv[3]);
            else WriteSizes(argv[2]);
            return 0;
        } catch (const std::exception& e) {
            std::cerr << "make_sample_pictures: " << e.what() << "\n";
            return 1;
        }
    }
    if (argc == 3 && std::string(argv[1]) == "--team") {
        try {
            const auto write = [](int32_t w, int32_t h, const std::vector<uint32_t>& argb, const std::string& path) {
                TImage img(w, h);
                img.argb = argb;
                WriteTGA(img, 24, path);
            };
            std::cout << korv::tools::WriteTeamScreenPictures(std::string(argv[2]) + "/", write)
                      << " team screen pictures\n";
            return 0;
        } catch (const std::exception& e) {
            std::cerr << "make_sample_pictures: " << e.what() << "\n";
            return 1;
        }
    }
    if (argc == 4 && std::string(argv[1]) == "--objects") {
        try {
            std::cout << korv::tools::WriteSampleObjectSprites(argv[2], argv[3]) << " object sprite files\n";
            const std::vector<korv::tools::pictures::TPortraitFile> portraits = korv::tools::pictures::SamplePortraits();
            for (const auto& p : portraits) {
                const std::string path = std::string(argv[3]) + "/Interface/" + p.path;
                std::filesystem::create_directories(std::filesystem::path(path).parent_path());
                TImage img(p.w, p.h);
                img.argb = p.argb;
                // The game shows them in 16 bits: 16-bit files keep the archive small.
                WriteTGA(img, 16, path);
            }
            std::cout << portraits.size() << " portraits\n";
            return 0;
        } catch (const std::exception& e) {
            std::cerr << "make_sample_pictures: " << e.what() << "\n";
            return 1;
        }
    }
    if (argc == 4 && std::string(argv[1]) == "--mappic") {
        try {
            MapPicture(argv[2], argv[3]);
            return 0;
        } catch (const std::exception& e) {
            std::cerr << "make_sample_pictures: " << e.what() << "\n";
            return 1;
        }
    }
    if (argc == 3 && std::string(argv[1]) == "--interface") {
        try {
            InterfacePictures(std::string(argv[2]) + "/");
            return 0;
        } catch (const std::exception& e) {
            std::cerr << "make_sample_pictures: " << e.what() << "\n";
            return 1;
        }
    }
    if (argc != 2) {
        std::cerr << "usage: make_sample_pictures [--interface] OUT_FOLDER | --objects RULES_FOLDER OUT_FOLDER\n";
        return 2;
    }
    try {
        const std::string dir = std::string(argv[1]) + "/";
        const auto cursors = Cursors();
        for (size_t i = 0; i < cursors.size(); ++i) WritePAM(cursors[i], dir + "cursor_" + std::to_string(i) + ".pam");
        std::vector<TImage> bodies, shadows;
        Rovers(bodies, shadows);
        for (size_t i = 0; i < bodies.size(); ++i) {
            WritePAM(bodies[i], dir + "rover_" + std::to_string(i) + ".pam");
            WritePAM(shadows[i], dir + "rover_s" + std::to_string(i) + ".pam");
        }
        const auto tiles = Tiles();
        for (size_t i = 0; i < tiles.size(); ++i) WritePAM(tiles[i], dir + "tile_" + std::to_string(i) + ".pam");
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "make_sample_pictures: " << e.what() << "\n";
        return 1;
    }
}

/*
 * Draws the placeholder bars and class icons of the team screens in memory and hands each one to
 * the caller's writer. For each of four sides it makes the output folder first, then the skill and
 * life bars at one fixed size, then icons and level bars in three sizes. Pixels are row by row,
 * 0xAARRGGBB. Nothing is kept between calls except what the writer stores.
 */
#include "tools/sample_team_pictures.h"

#include <cmath>
#include <filesystem>

namespace korv::tools {

namespace {

constexpr uint32_t kKey = 0xFFFF00FF;

// Channels must already lie in 0 to 255, since nothing is masked here: a green of 265 would carry
// into red, and a negative value would set the bits above it.
uint32_t Rgb(int r, int g, int b) {
    return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

// A bar with a lighter top row and a darker bottom row, so a clipped width shows.
std::vector<uint32_t> Bar(int32_t w, int32_t h, int r, int g, int b) {
    std::vector<uint32_t> p(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // The first and last rows take precedence over the ticks, so the darker column at x 9,
            // 19, 29 and so on shows only in the rows between.
            const int k = y == 0 ? 40 : (y == h - 1 ? -40 : (x % 10 == 9 ? -25 : 0));
            // Clamping keeps Rgb's precondition: the red life bar's blue of 35 becomes -5 in the
            // bottom row and is stored as 0.
            const auto c = [k](int v) { return v + k < 0 ? 0 : (v + k > 255 ? 255 : v + k); };
            p[static_cast<size_t>(y) * w + x] = Rgb(c(r), c(g), c(b));
        }
    return p;
}

// A class icon: a coloured disc with a pattern per class type on the key colour.
std::vector<uint32_t> Icon(int32_t size, int32_t type, int r, int g, int b) {
    std::vector<uint32_t> p(static_cast<size_t>(size) * size, kKey);
    // For an even size the centre lies between two pixels: size 10 gives 4.5, so offsets run -4.5,
    // -3.5 up to 4.5 and a limit of 1.2 marks two columns.
    const double c = (size - 1) / 2.0, radius = size / 2.0 - 0.5;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const double dx = x - c, dy = y - c;
            // Pixels outside the disc keep the key colour they were filled with.
            if (dx * dx + dy * dy > radius * radius) continue;
            bool mark = false;
            switch (type) {
            case 1: mark = std::abs(dx) < 1.2 || std::abs(dy) < 1.2; break;           // a cross
            case 2: mark = std::abs(dx + dy) < 1.5; break;                            // a slash
            case 3: mark = dx * dx + dy * dy < radius * radius / 4; break;            // a hub
            default: mark = std::abs(dy + radius / 3) < 1.2 || std::abs(dx) < 1.0; break; // a flask
            }
            p[static_cast<size_t>(y) * size + x] = mark ? Rgb(250, 250, 240) : Rgb(r, g, b);
        }
    return p;
}

} // namespace

// Returns 108 pictures: 27 for each side, being 6 skill bars, 3 life bars and 6 for each of 3
// sizes. The count rises after each write call, whatever the writer did, unless it throws.
int32_t WriteTeamScreenPictures(const std::string& dir, const TPictureWriter& write) {
    int32_t count = 0;
    const auto put = [&](const std::string& path, int32_t w, int32_t h, const std::vector<uint32_t>& p) {
        write(w, h, p, path);
        ++count;
    };
    for (const char* side : {"Alien", "Amer", "Rus", "Arab"}) {
        // The side name is appended directly, so dir must end with a separator.
        const std::string out = dir + side + "/edit/special/";
        std::filesystem::create_directories(out);
        const struct {
            const char* name;
            int r, g, b;
        } skills[] = {{"human skillBar.tga", 80, 150, 220},           {"human skillbardoubleaktold.tga", 225, 190, 60},
                      {"human skillbardoubleaktnew.tga", 255, 240, 130}, {"human skillbardoubleold.tga", 90, 140, 190},
                      {"human skillbardoubleoldnew.tga", 160, 210, 255}, {"human skillbardoubleoldrel.tga", 70, 85, 105}};
        for (const auto& s : skills) put(out + s.name, 200, 8, Bar(200, 8, s.r, s.g, s.b));
        put(out + "lifeg.tga", 120, 5, Bar(120, 5, 50, 200, 60));
        put(out + "lifey.tga", 120, 5, Bar(120, 5, 225, 210, 50));
        put(out + "lifer.tga", 120, 5, Bar(120, 5, 210, 50, 35));
        const struct {
            const char* prefix;
            int32_t icon, bar;
        } sizes[] = {{"640", 10, 80}, {"800", 12, 100}, {"1024", 14, 120}};
        constexpr const char* kIcons[4] = {"infoiconcmb.tga", "infoiconeng.tga", "infoiconmch.tga", "infoiconsci.tga"};
        constexpr int kIconColours[4][3] = {{170, 60, 50}, {190, 150, 40}, {70, 120, 170}, {80, 160, 90}};
        for (const auto& s : sizes) {
            // Names and colours share the index k; type k + 1 makes the fourth icon take Icon's
            // default pattern.
            for (int32_t k = 0; k < 4; ++k)
                put(out + s.prefix + kIcons[k], s.icon, s.icon,
                    Icon(s.icon, k + 1, kIconColours[k][0], kIconColours[k][1], kIconColours[k][2]));
            put(out + s.prefix + "levelbar.tga", s.bar, 4, Bar(s.bar, 4, 70, 180, 240));
            put(out + s.prefix + "levelbarempty.tga", s.bar, 4, Bar(s.bar, 4, 30, 45, 60));
        }
    }
    return count;
}

} // namespace korv::tools

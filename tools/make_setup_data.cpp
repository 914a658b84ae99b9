// Builds the installer's sample material from its text sources:
//   make_setup_data --language SOURCE.txt OUT.wri
//     a UTF-8 language source becomes the installer's UTF-16LE language file
//     (byte-order mark, every line ended by CR LF);
//   make_setup_data --text SOURCE.txt OUT.txt
//     a page or layout source with its lines ended by CR LF (the installer
//     reads these files by CR);
//   make_setup_data --ansi SOURCE.txt OUT.txt
//     a UTF-8 source becomes a text in the game's 8-bit code page (the
//     mission folders' text files), every line ended by CR LF;
//   make_setup_data --pictures FOLDER [--icon]
//     draws the page pictures side.jpg (170 x 375) and band.jpg (8 x 8), and
//     with --icon the uninstaller icon icon.ico (32 x 32, 32 bits with its
//     mask).
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/jpeg.h"

namespace {

// Binary mode keeps the bytes as they are; text mode on Windows would put a second CR into each
// line end. The folder must exist already, since ofstream creates only the file.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw korv::Error("Cannot write " + path);
}

// Drops every CR and writes CR LF for each LF, so sources with either line ending give the same
// result and no CR is doubled. A lone CR vanishes, and a last line without LF gets no ending.
std::string CrLfText(const std::string& source) {
    std::ifstream in(source, std::ios::binary);
    if (!in)
        throw korv::Error("Cannot open " + source);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string lines;
    for (char c : text)
        if (c == '\n')
            lines += "\r\n";
        else if (c != '\r')
            lines += c;
    return lines;
}

void Text(const std::string& source, const std::string& target) {
    const std::string lines = CrLfText(source);
    WriteFile(target, std::vector<uint8_t>(lines.begin(), lines.end()));
}

void Ansi(const std::string& source, const std::string& target) {
    const auto wide = korv::platform::Utf8ToUtf16(CrLfText(source));
    if (!wide)
        throw korv::Error(source + " is not UTF-8");
    const std::string bytes = korv::platform::Utf16ToCp1252(*wide);
    // Converting back and comparing finds characters lost or replaced on the way to 8 bits,
    // however the converter marks them. It comes before the write, so a refused source leaves the
    // target untouched.
    if (korv::platform::Cp1252ToUtf16(bytes) != *wide)
        throw korv::Error(source + " holds a character the 8-bit code page lacks");
    WriteFile(target, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void Language(const std::string& source, const std::string& target) {
    const std::string lines = CrLfText(source);
    const auto wide = korv::platform::Utf8ToUtf16(lines);
    if (!wide)
        throw korv::Error(source + " is not UTF-8");
    // The byte-order mark goes low byte first, like the units after it: U+20AC is stored as AC 20.
    // A character beyond U+FFFF is two units and takes four bytes.
    std::vector<uint8_t> bytes{0xFF, 0xFE};
    for (char16_t u : *wide) {
        bytes.push_back(static_cast<uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    WriteFile(target, bytes);
}

// Limits before the cast, because converting a double outside the range of uint8_t is undefined.
// Fractions are cut off: 28.5 becomes 28.
uint8_t Clamp(double v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// A dusk sky over three ridges of hills and a low sun.
korv::platform::TRgbPicture SidePicture() {
    korv::platform::TRgbPicture p;
    p.Width = 170;
    p.Height = 375;
    p.Rgb.resize(static_cast<size_t>(p.Width) * p.Height * 3);
    for (int32_t y = 0; y < p.Height; ++y)
        for (int32_t x = 0; x < p.Width; ++x) {
            const double t = static_cast<double>(y) / p.Height;
            double r = 40 + 180 * t, g = 30 + 90 * t, b = 90 - 40 * t;
            const double sun = std::hypot(x - 110.0, y - 170.0);
            if (sun < 26) {
                r = 250, g = 210, b = 120;
            } else if (sun < 60) {
                // The glow fades from k = 1 at the disc's edge (distance 26) to 0 at 60, so it
                // meets the plain sky without a step; at 43, k is 0.5 and red gains 30.
                const double k = (60 - sun) / 34;
                r += 60 * k, g += 50 * k, b += 10 * k;
            }
            // Later ridges lie lower and are painted over earlier ones, so the loop order gives
            // the depth. At x = 110 the top of ridge 0 is near 172.7, just below the sun's centre
            // at y = 170.
            for (int ridge = 0; ridge < 3; ++ridge) {
                const double top = 190 + ridge * 55 + 18 * std::sin(x / (22.0 + ridge * 9) + ridge * 1.7);
                if (y > top) {
                    const double shade = 1.0 - 0.25 * ridge;
                    r = 30 * shade + ridge * 6, g = 60 * shade + 20 - ridge * 6, b = 40 * shade;
                }
            }
            uint8_t* d = &p.Rgb[(static_cast<size_t>(y) * p.Width + x) * 3];
            d[0] = Clamp(r), d[1] = Clamp(g), d[2] = Clamp(b);
        }
    return p;
}

korv::platform::TRgbPicture BandPicture() {
    korv::platform::TRgbPicture p;
    p.Width = 8;
    p.Height = 8;
    p.Rgb.resize(8 * 8 * 3);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            uint8_t* d = &p.Rgb[(y * 8 + x) * 3];
            // The stripes repeat every 8 pixels, the side of the picture, so copies laid side by
            // side join without a seam: x + y = 3 is light, 4 is dark, 8 is light again.
            const bool stripe = ((x + y) / 4) % 2 == 0;
            d[0] = stripe ? 200 : 120, d[1] = stripe ? 120 : 70, d[2] = stripe ? 40 : 30;
        }
    return p;
}

// Little-endian whatever the host's byte order: 40 gives the hex bytes 28 00 00 00.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// A round sign with a bin: the uninstaller.
std::vector<uint8_t> Icon() {
    constexpr int n = 32;
    std::vector<uint8_t> image;
    // The height is given as 64 because an icon's bitmap counts colour rows and mask rows
    // together. These fields take 16 bytes; the six zeros below fill the header to its declared
    // 40.
    Put32(image, 40), Put32(image, n), Put32(image, n * 2), Put16(image, 1), Put16(image, 32);
    for (int i = 0; i < 6; ++i)
        Put32(image, 0);
    std::vector<uint8_t> mask;
    // Bitmap rows are stored bottom row first, and colour and mask must both keep that order.
    for (int row = n - 1; row >= 0; --row) {
        uint32_t bits = 0;
        for (int x = 0; x < n; ++x) {
            const double d = std::hypot(x - 15.5, row - 15.5);
            uint8_t r = 0, g = 0, b = 0, a = 0;
            if (d < 15.5) {
                a = 255;
                r = 180, g = 40, b = 30;
                const bool bin = x >= 10 && x <= 21 && row >= 8 && row <= 23;
                const bool lid = x >= 8 && x <= 23 && row >= 6 && row <= 7;
                if (bin || lid)
                    r = 240, g = 240, b = 240;
                if (bin && (x == 13 || x == 18) && row >= 10 && row <= 21)
                    r = 120, g = 120, b = 120;
            } else {
                // A set mask bit means transparent, and the leftmost pixel has the top bit: x = 0
                // sets bit 31.
                bits |= 1u << (31 - x);
            }
            image.push_back(b), image.push_back(g), image.push_back(r), image.push_back(a);
        }
        // High byte first, so the leftmost eight pixels lead. 32 pixels fill four bytes exactly,
        // so the row needs no padding to its 4-byte boundary.
        mask.push_back(static_cast<uint8_t>(bits >> 24)), mask.push_back(static_cast<uint8_t>(bits >> 16));
        mask.push_back(static_cast<uint8_t>(bits >> 8)), mask.push_back(static_cast<uint8_t>(bits));
    }
    image.insert(image.end(), mask.begin(), mask.end());
    std::vector<uint8_t> ico;
    Put16(ico, 0), Put16(ico, 1), Put16(ico, 1);
    ico.push_back(n), ico.push_back(n), ico.push_back(0), ico.push_back(0);
    // The image starts at 22: a 6-byte file header plus this one 16-byte entry. Its size is 4264:
    // 40 of header, 4096 of colour, 128 of mask.
    Put16(ico, 1), Put16(ico, 32), Put32(ico, static_cast<uint32_t>(image.size())), Put32(ico, 22);
    ico.insert(ico.end(), image.begin(), image.end());
    return ico;
}

void Pictures(const std::string& folder, bool icon) {
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // Both pictures are encoded before either is written, so an encoding failure leaves the folder
    // as it was.
    const auto side = korv::platform::EncodeJpeg(SidePicture(), 88);
    const auto band = korv::platform::EncodeJpeg(BandPicture(), 90);
    if (side.empty() || band.empty())
        throw korv::Error("JPEG encoding failed");
    WriteFile(base + "side.jpg", side);
    WriteFile(base + "band.jpg", band);
    if (icon)
        WriteFile(base + "icon.ico", Icon());
}

} // namespace

int main(int argc, char** argv) {
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        // The argument count must match exactly; a missing or extra one ends in the usage text and
        // exit code 2, while a failed job returns 1.
        if (mode == "--language" && argc == 4)
            Language(argv[2], argv[3]);
        else if (mode == "--text" && argc == 4)
            Text(argv[2], argv[3]);
        else if (mode == "--ansi" && argc == 4)
            Ansi(argv[2], argv[3]);
        else if (mode == "--pictures" && (argc == 3 || (argc == 4 && std::string(argv[3]) == "--icon")))
            Pictures(argv[2], argc == 4);
        else {
            std::fprintf(stderr, "usage: make_setup_data --language SOURCE.txt OUT.wri | --text SOURCE.txt OUT.txt | "
                                 "--ansi SOURCE.txt OUT.txt | --pictures FOLDER [--icon]\n");
            return 2;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_setup_data: %s\n", e.what());
        return 1;
    }
}

// make_sprites: builds a picture-set file (and its .p16 palette) from
// 32-bit images in the PAM format (P7, RGB_ALPHA or RGB, MAXVAL 255) or PPM
// (P6), one image per frame.
//
//   make_sprites KIND OUT.gmx [--p16 OUT.p16] [--offset X Y] FRAME.pam...
//
// KIND is A, E, S, X or Z. Alpha below 128 (for A and E: alpha rounded to
// eighths of 0) is transparent. For Z the alpha of an opaque pixel is also
// its depth offset. E, X and Z frames share one palette, written with --p16.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tools/sprite_encode.h"

using namespace korv::spriteenc;

namespace {

struct TImage {
    uint16_t w = 0, h = 0;
    std::vector<uint32_t> argb;
};

TImage ReadImage(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::string magic;
    in >> magic;
    // P6 has no depth field, so 3 stands unless a P7 header changes it. A header without MAXVAL
    // leaves 0 and is refused below.
    int w = 0, h = 0, depth = 3, maxval = 0;
    if (magic == "P7") {
        std::string key;
        // Keys may come in any order. For one not listed, such as TUPLTYPE, the rest of its line
        // is skipped.
        while (in >> key && key != "ENDHDR") {
            if (key == "WIDTH") in >> w;
            else if (key == "HEIGHT") in >> h;
            else if (key == "DEPTH") in >> depth;
            else if (key == "MAXVAL") in >> maxval;
            else std::getline(in, key);
        }
    } else if (magic == "P6") {
        in >> w >> h >> maxval;
    } else {
        throw std::runtime_error(path + ": not a PAM or PPM image");
    }
    // Exactly one whitespace byte parts the header from the pixels. Skipping more could eat pixel
    // bytes that happen to look like spaces.
    in.get();
    // Must come before the casts below, which would silently cut a size above 65535 to 16 bits.
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535 || maxval != 255 || (depth != 3 && depth != 4))
        throw std::runtime_error(path + ": unsupported image header");
    TImage img{static_cast<uint16_t>(w), static_cast<uint16_t>(h), {}};
    img.argb.resize(static_cast<size_t>(w) * h);
    for (uint32_t& p : img.argb) {
        // The preset 255 makes three-channel pixels opaque, since the read then leaves c[3] alone.
        unsigned char c[4] = {0, 0, 0, 255};
        if (!in.read(reinterpret_cast<char*>(c), depth)) throw std::runtime_error(path + ": truncated");
        // The bytes 10 20 30 FF (hex) become 0xFF102030. Alpha is cast first because shifting an
        // int of 128 or more by 24 would reach the sign bit.
        p = (static_cast<uint32_t>(c[3]) << 24) | (c[0] << 16) | (c[1] << 8) | c[2];
    }
    return img;
}

void WriteFile(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc < 4) {
            std::cerr << "usage: make_sprites KIND OUT [--p16 PALETTE] [--offset X Y] FRAME...\n";
            return 2;
        }
        // Only the first letter of KIND counts.
        const char kind = argv[1][0];
        const std::string out = argv[2];
        std::string p16;
        int ox = 0, oy = 0;
        bool offset = false;
        std::vector<TImage> images;
        for (int i = 3; i < argc; ++i) {
            const std::string a = argv[i];
            // An option without its values falls through and is read as a frame path. Options may
            // stand between frames, as they are applied after the loop.
            if (a == "--p16" && i + 1 < argc) p16 = argv[++i];
            else if (a == "--offset" && i + 2 < argc) {
                ox = std::stoi(argv[++i]);
                oy = std::stoi(argv[++i]);
                offset = true;
            } else images.push_back(ReadImage(a));
        }
        // Holds pointers into images, which must not grow from here on: a reallocation would leave
        // them dangling.
        std::vector<const std::vector<uint32_t>*> all;
        for (const TImage& img : images) all.push_back(&img.argb);
        std::vector<uint16_t> palette;
        // The shared palette needs the colours of all frames, so it is built before the first is
        // encoded. For the other kinds it stays empty.
        if (kind == 'E') palette = BuildEPalette(all);
        else if (kind == 'X' || kind == 'Z') palette = BuildPalette(all);
        std::vector<TFrame> frames;
        for (const TImage& img : images) {
            TFrame f;
            f.width = img.w;
            f.height = img.h;
            f.ox = static_cast<int16_t>(ox);
            f.oy = static_cast<int16_t>(oy);
            // Set whenever --offset was given, even as 0 0.
            f.has_extra = offset;
            switch (kind) {
            case 'A': f.data = EncodeAFromARGB(img.argb); break;
            case 'E': f.data = EncodeEFromARGB(img.argb, palette); break;
            case 'S': f.data = EncodeSFromARGB(img.argb); break;
            case 'X': f.data = EncodeXFromARGB(img.argb, palette); break;
            case 'Z': {
                std::vector<uint8_t> depth(img.argb.size());
                // Alpha serves twice for Z: a pixel 0xC0FF8040 gets depth 192, and the encoder
                // still receives the same alpha in its colours.
                for (size_t k = 0; k < depth.size(); ++k) depth[k] = static_cast<uint8_t>(img.argb[k] >> 24);
                f.data = EncodeZFromARGB(img.argb, depth, img.w, img.h, palette);
                break;
            }
            default: throw std::runtime_error(std::string("unknown kind ") + kind);
            }
            frames.push_back(std::move(f));
        }
        // Frames are all encoded by now, so a bad image or kind met above leaves existing output
        // files untouched.
        WriteFile(out, WritePicSet(kind, frames));
        if (!p16.empty()) WriteFile(p16, WriteP16(palette));
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "make_sprites: " << e.what() << "\n";
        return 1;
    }
}

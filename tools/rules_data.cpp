// Builds the generated files of the sample rule set:
//   korv_rules_data <source folder> <output folder>
// The name tables (<Name>.txt, UTF-8) become <Name>.wri (UTF-16 with its
// byte-order mark) and buildings_anim.txt becomes buildings_anim.bin.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Binary mode hands the bytes on unchanged, so the UTF-8 decoder sees the file as stored and a CR
// LF line end keeps its CR. A file that cannot be opened throws, which ends the run in main.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The bytes go to a file beside the target, which takes the target's name only after the write has
// been checked. A write error therefore throws before the rename and leaves the file at path as it
// was. The inner block closes the stream before the rename.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + temp);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot rename " + temp);
}

// UTF-8 to UTF-16 little-endian code units, with the byte-order mark first.
std::vector<uint8_t> Utf8ToWri(const std::string& text, const std::string& name) {
    std::vector<uint8_t> out{0xFF, 0xFE};
    // Takes one 16-bit code unit and stores its low byte first, to match the FF FE mark. A code
    // point of 0x10000 or more must be split before it gets here.
    auto put = [&](uint32_t u) {
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>(u >> 8));
    };
    for (size_t i = 0; i < text.size();) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        uint32_t cp;
        size_t len;
        // The high bits of the lead byte give the length of the sequence, and the rest start the
        // code point. For C3 A9, C3 gives length 2 and the value 3, then A9 adds its low six bits:
        // (3 << 6) | 0x29 = 0xE9. A continuation byte in the lead place matches no case and
        // throws.
        if (c < 0x80) cp = c, len = 1;
        else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, len = 2;
        else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, len = 3;
        else if ((c & 0xF8) == 0xF0) cp = c & 0x07, len = 4;
        else throw std::runtime_error(name + ": not UTF-8");
        // Must come before the loop below, which reads up to len - 1 bytes past i.
        if (i + len > text.size()) throw std::runtime_error(name + ": UTF-8 cut short");
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        i += len;
        if (cp >= 0x10000) {
            // Such a code point takes two units, each carrying ten bits. U+1F600 becomes 0xF600,
            // whose upper bits 0x3D give D83D and whose lower bits 0x200 give DE00.
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

struct Frame {
    int16_t dx, dy, dz, picture, mode, duration, phase, pause, pause2;
    uint8_t conditional;
};

struct Part {
    char letter = '-', m = '-', w = '-', o = '-';
    int16_t state = 0, value2 = 0;
    std::vector<Frame> facings[6];
    bool has_frames = false;
};

// The defaults matter: a kind that the text skips is still written, with the value 0 and no parts.
struct Building {
    int16_t anim_value = 0;
    std::vector<Part> parts;
};

class Bin {
public:
    std::vector<uint8_t> bytes;
    void U8(uint8_t v) { bytes.push_back(v); }
    // The cast to unsigned comes before the shift, so a negative value is written as its two's
    // complement: -1 gives FF FF.
    void I16(int16_t v) {
        U8(static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF));
        U8(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    }
    void I32(int32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
};

// Parses the whole text into buildings first and writes the binary form afterwards. A bad line
// throws with its number, so the caller never gets part of a result.
std::vector<uint8_t> CompileBuildingsAnim(const std::string& text) {
    // Entry 0 is a filler that lets a kind serve as its own index. It is not written, and a size
    // below 2 means that no building line has been read.
    std::vector<Building> buildings(1); // kinds from 1
    std::istringstream in(text);
    std::string line;
    int line_no = 0;
    auto fail = [&](const std::string& why) {
        throw std::runtime_error("buildings_anim.txt line " + std::to_string(line_no) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#') continue;
        if (word == "building") {
            int kind = 0, value = 0;
            if (!(words >> kind >> value) || kind < 1 || kind > 100) fail("bad building line");
            // The size is one more than the last kind, so this refuses a repeated kind as well as
            // a lower one.
            if (kind < static_cast<int>(buildings.size())) fail("kinds must rise");
            // Kinds left out get default entries: 5 followed by 8 also creates 6 and 7. The new
            // kind is then last, which is why part and frame lines work on back().
            buildings.resize(kind + 1);
            buildings[kind].anim_value = static_cast<int16_t>(value);
        } else if (word == "part") {
            if (buildings.size() < 2) fail("part before any building");
            Part p;
            int state = 0, value2 = 0;
            if (!(words >> p.letter >> state >> value2 >> p.m >> p.w >> p.o)) fail("bad part line");
            p.state = static_cast<int16_t>(state);
            p.value2 = static_cast<int16_t>(value2);
            if (buildings.back().parts.size() >= 21) fail("more than 21 parts");
            buildings.back().parts.push_back(p);
        } else if (word == "frame") {
            if (buildings.size() < 2 || buildings.back().parts.empty()) fail("frame before any part");
            std::string facing;
            int v[10];
            if (!(words >> facing)) fail("bad frame line");
            for (int& x : v)
                if (!(words >> x)) fail("bad frame line");
            // The text order differs from the field order: the sixth number is the conditional
            // byte, and the seventh to tenth fill duration, phase, pause and pause2.
            const Frame f{static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]), static_cast<int16_t>(v[2]),
                          static_cast<int16_t>(v[3]), static_cast<int16_t>(v[4]), static_cast<int16_t>(v[6]),
                          static_cast<int16_t>(v[7]), static_cast<int16_t>(v[8]), static_cast<int16_t>(v[9]),
                          static_cast<uint8_t>(v[5])};
            Part& p = buildings.back().parts.back();
            p.has_frames = true;
            // A star puts the frame into all six lists, a digit from 0 to 5 into one. The limit of
            // 21 holds for each list by itself.
            for (int d = 0; d < 6; ++d)
                if (facing == "*" || facing == std::to_string(d)) {
                    if (p.facings[d].size() >= 21) fail("more than 21 frames");
                    p.facings[d].push_back(f);
                }
        } else {
            fail("unknown word " + word);
        }
    }
    Bin out;
    out.I32(4);
    out.I16(static_cast<int16_t>(buildings.size() - 1));
    for (size_t k = 1; k < buildings.size(); ++k) {
        const Building& b = buildings[k];
        out.I16(0);
        out.I16(b.anim_value);
        // The part count is stored less one, so three parts give 2 and a building without parts
        // gives -1. The frame counts below are stored as they are.
        out.I16(static_cast<int16_t>(static_cast<int>(b.parts.size()) - 1));
        for (const Part& p : b.parts) {
            out.I16(0);
            out.U8(static_cast<uint8_t>(p.letter));
            out.I16(p.state);
            out.I16(p.value2);
            out.U8(static_cast<uint8_t>(p.m));
            out.U8(static_cast<uint8_t>(p.w));
            out.U8(static_cast<uint8_t>(p.o));
            out.I16(0);
            // The flag tells a reader whether six frame lists follow. When they do, a facing
            // without frames still writes its count of 0.
            out.U8(p.has_frames ? 1 : 0);
            if (p.has_frames)
                for (const auto& list : p.facings) {
                    out.I16(static_cast<int16_t>(list.size()));
                    for (const Frame& f : list) {
                        // Each frame is a record of 30 bytes, zeroed first and then filled at
                        // fixed offsets. Bytes 10 to 12, 14 to 17 and 26 to 29 stay zero.
                        const size_t at = out.bytes.size();
                        out.bytes.resize(at + 30, 0);
                        auto put16 = [&](size_t off, int16_t v) {
                            out.bytes[at + off] = static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF);
                            out.bytes[at + off + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
                        };
                        put16(0, f.dx);
                        put16(2, f.dy);
                        put16(4, f.dz);
                        put16(6, f.picture);
                        put16(8, f.mode);
                        out.bytes[at + 13] = f.conditional;
                        put16(18, f.duration);
                        put16(20, f.phase);
                        put16(22, f.pause);
                        put16(24, f.pause2);
                    }
                }
            out.I16(0);
        }
        out.I16(0);
    }
    return out.bytes;
}

} // namespace

// Returns 2 for a wrong argument count, 1 when a file cannot be read, converted or written, and 0
// otherwise. Files are made one after another, so those finished before a failure remain.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: korv_rules_data <source folder> <output folder>\n");
        return 2;
    }
    const std::string src = std::string(argv[1]) + "/";
    const std::string dst = std::string(argv[2]) + "/";
    try {
        for (const char* name : {"Exclamations", "TechNames", "BuildNames", "PeopleNames", "BonusNames", "VehicleNames"})
            WriteFile(dst + name + ".wri", Utf8ToWri(ReadFile(src + name + ".txt"), name));
        WriteFile(dst + "buildings_anim.bin", CompileBuildingsAnim(ReadFile(src + "buildings_anim.txt")));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korv_rules_data: %s\n", e.what());
        return 1;
    }
    return 0;
}

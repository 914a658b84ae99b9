#pragma once
// Helpers of the pak tests: a scratch folder, files, WAV sources, and
// archives assembled byte by byte.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "core/pak.h"
#include "core/pakformat.h"
#include "platform/error.h"

namespace korv::test {

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A UTF-16 file's bytes: the byte-order mark, then the code units low byte first.
inline Bytes Utf16Bytes(const std::u16string& s) {
    Bytes b = {0xFF, 0xFE};
    for (char16_t c : s) {
        b.push_back(static_cast<uint8_t>(c & 0xFF));
        b.push_back(static_cast<uint8_t>(c >> 8));
    }
    return b;
}

// The text of the korv::Error that f raises, or "(no error)".
inline std::string ErrorText(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

// A fresh folder under the temporary folder, removed at the end; it is also
// the game folder while it lives.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string templ = (std::filesystem::temp_directory_path() / "korv_pak_XXXXXX").string();
        path_ = mkdtemp(templ.data());
        path_ += "/";
        SetGameFolder(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + rel; }

    void Write(const std::string& rel, const Bytes& data, int64_t mtime = 1700000000) const {
        const std::string full = path_ + rel;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        out.close();
        struct utimbuf t{static_cast<time_t>(mtime), static_cast<time_t>(mtime)};
        utime(full.c_str(), &t);
    }
    void Write(const std::string& rel, const std::string& text, int64_t mtime = 1700000000) const {
        Write(rel, ToBytes(text), mtime);
    }
    Bytes Read(const std::string& rel) const {
        std::ifstream in(path_ + rel, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
};

inline void Put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutTag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

// Samples of a simple tone: any 16-bit content will do, but a tone exercises
// the coder's whole step range.
inline Bytes ToneSamples(size_t bytes, uint32_t seed = 1) {
    Bytes b(bytes);
    uint32_t s = seed;
    for (size_t i = 0; i < bytes; i += 2) {
        s = s * 1103515245u + 12345u;
        const int v = static_cast<int>((i / 2 % 97) * 600) - 29000 + static_cast<int>((s >> 16) % 2000);
        b[i] = static_cast<uint8_t>(v & 0xFF);
        if (i + 1 < bytes) b[i + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
    return b;
}

struct WavSpec {
    uint16_t channels = 1;
    uint16_t bits = 16;
    uint32_t rate = 22050;
    uint32_t fmtSize = 16;
    std::vector<uint32_t> cues;      // sample positions of a "cue " chunk
    bool cueBeforeData = false;
};

// A plain WAV file: RIFF, fmt (with extension bytes for 18/30), optional
// "LIST" before data, the data, then a "cue " chunk.
inline Bytes MakeWav(const WavSpec& w, const Bytes& pcm) {
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, 0);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, w.fmtSize);
    Put16(b, 1);
    Put16(b, w.channels);
    Put32(b, w.rate);
    const uint16_t align = static_cast<uint16_t>(w.channels * w.bits / 8);
    Put32(b, w.rate * align);
    Put16(b, align);
    Put16(b, w.bits);
    for (uint32_t i = 16; i < w.fmtSize; ++i) b.push_back(0);
    PutTag(b, "LIST");
    Put32(b, 4);
    PutTag(b, "INFO");
    PutTag(b, "data");
    Put32(b, static_cast<uint32_t>(pcm.size()));
    b.insert(b.end(), pcm.begin(), pcm.end());
    if (!w.cues.empty()) {
        PutTag(b, "cue ");
        Put32(b, static_cast<uint32_t>(4 + 24 * w.cues.size()));
        Put32(b, static_cast<uint32_t>(w.cues.size()));
        for (size_t i = 0; i < w.cues.size(); ++i) {
            Put32(b, static_cast<uint32_t>(i + 1));
            Put32(b, w.cues[i]);
            PutTag(b, "data");
            Put32(b, 0);
            Put32(b, 0);
            Put32(b, w.cues[i]);
        }
    }
    const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

// One member of a hand-assembled archive.
struct RawMember {
    std::string name;
    uint8_t method;
    Bytes stored;
    int32_t size;
};

// Member data, directory, header and a KVP3/EIH2 trailer with the tag.
inline Bytes AssembleArchive(const std::vector<RawMember>& members, const std::string& tag = "",
                             bool official = false) {
    Bytes out;
    std::vector<TPakDirEntry> entries;
    for (const auto& m : members) {
        TPakDirEntry e;
        e.Method = m.method;
        e.Name = m.name;
        e.Offset = static_cast<int32_t>(out.size());
        e.StoredSize = static_cast<int32_t>(m.stored.size());
        e.Size = m.size;
        e.Date = 0x5A210000;
        out.insert(out.end(), m.stored.begin(), m.stored.end());
        entries.push_back(e);
    }
    const Bytes dir = MakePakDirectory(entries);
    out.insert(out.end(), dir.begin(), dir.end());
    const Bytes trailer = MakePakTrailer(tag, official, 3, 4);
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

inline RawMember ZlibMember(const std::string& name, const std::string& text) {
    const Bytes b = ToBytes(text);
    return {name, kMethodZlib, MakeZlibMember(b.data(), b.size()), static_cast<int32_t>(b.size())};
}

// Reads a whole WAV stream with reads of the given sizes, cycling.
template <class Wav>
Bytes ReadAllWith(Wav& wav, const std::vector<int>& sizes) {
    Bytes out;
    std::vector<uint8_t> buf(8192);
    for (size_t i = 0;; ++i) {
        const int n = sizes[i % sizes.size()];
        const int got = wav.Read(buf.data(), n);
        if (got == 0) break;
        out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    return out;
}

} // namespace korv::test

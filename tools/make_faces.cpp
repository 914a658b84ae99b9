// Draws the sample face set into a folder, ready for the pak builder:
//   make_faces <folder>
// Writes <folder>/male/dro ... <folder>/ape/pop/kun-ar.fp.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/face_art.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_faces <folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (const auto& [name, bytes] : korv::DrawSampleFaces()) {
        std::string rel = name;
        // The sample names separate their folders with backslashes, which only Windows treats as
        // separators. With forward slashes the name splits into folders on other systems too.
        for (char& c : rel)
            if (c == '\\') c = '/';
        const std::filesystem::path path = root / rel;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // One test covers both steps: a stream that failed to open stays in the failed state
        // through the write.
        if (!out) {
            std::fprintf(stderr, "make_faces: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}

/*
 * Gives a test a folder of its own and moves whole files in and out as strings, byte for byte.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with its content.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace korv::testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korv_test_XXXXXX").string();
        // mkdtemp writes the name it chose over the X's in pattern itself.
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // The folder, ending in '/'.
    std::string Path() const { return path_ + "/"; }
    std::string operator/(const std::string& name) const { return Path() + name; }

private:
    std::string path_;
};

inline void WriteBytes(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(name).parent_path());
    // The stream is a temporary, so the file is closed when this statement ends.
    std::ofstream(name, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace korv::testing

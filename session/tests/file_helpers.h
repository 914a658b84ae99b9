#pragma once
// File helpers shared by the session tests: whole files read and written,
// texts as bytes and as UTF-16 files.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korv::session::testio {

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes the text, making the folders on the way.
inline void WriteAll(const std::filesystem::path& p, const std::string& text) {
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// An 8-bit text as a UTF-16 file with its byte-order mark.
inline std::vector<uint8_t> Utf16(const std::string& text) {
    std::vector<uint8_t> b = {0xFF, 0xFE};
    for (char c : text) b.push_back(static_cast<uint8_t>(c)), b.push_back(0);
    return b;
}

} // namespace korv::session::testio

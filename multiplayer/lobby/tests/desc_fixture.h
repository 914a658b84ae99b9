#pragma once
// Shared pieces of the description and start check tests: marker texts
// ("T<n>", with the arguments the lobby's texts take) and UTF-16 files.
#include "core/lang.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korv::multiplayer::testing {

inline std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Texts "T<n>" for idents 1..1120; the start check's texts show their
// arguments after the marker.
inline void LoadLobbyMarkerTexts() {
    const std::map<int, std::string> formats = {
        {864, " %s %s"}, {865, " %s"}, {866, " %s %s"}, {867, " %s"}, {868, " %s %s"}, {878, " %s"}, {887, " %s"},
        {894, " %d"},    {895, " %d"}, {896, " %d %s"}, {897, " %d %s"}, {898, " %d"},  {899, " %d"}};
    std::vector<std::u16string> texts;
    for (int i = 1; i <= 1120; ++i) {
        std::string t = "T" + std::to_string(i);
        if (auto f = formats.find(i); f != formats.end()) t += f->second;
        texts.push_back(Wide(t));
    }
    LoadTextsBinBytes(MakeTextsBin(texts), "lobby test texts");
}

// A description's bytes: UTF-16 little-endian with its byte-order mark.
inline std::vector<uint8_t> Utf16File(const std::u16string& text) {
    std::vector<uint8_t> bytes{0xFF, 0xFE};
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}
inline std::vector<uint8_t> Utf16File(const std::string& ascii) { return Utf16File(Wide(ascii)); }

} // namespace korv::multiplayer::testing

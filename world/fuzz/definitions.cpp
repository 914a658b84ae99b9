// Fuzz target: one definition file of any bytes through the whole loader, and
// the same bytes as buildings_anim.bin. Every input must end in a loaded file
// or a korv::Error, never a crash, a read out of bounds or an endless loop.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "core/cp1252.h"
#include "core/datafile.h"
#include "platform/error.h"
#include "world/def_buildings.h"
#include "world/definition_loader.h"

namespace {

class OneFile : public korv::TDataSource {
public:
    std::map<std::string, korv::TDataBlock> files;
    bool Has(const std::string& name) override { return files.count(korv::AsciiLower(name)) != 0; }
    std::optional<korv::TDataBlock> Load(const std::string& name, int32_t& size) override {
        const auto it = files.find(korv::AsciiLower(name));
        if (it == files.end()) {
            size = 0;
            return std::nullopt;
        }
        size = static_cast<int32_t>(it->second.size());
        return it->second;
    }
    std::string ExpandOverlayPath(const std::string& name) override { return name; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OneFile source;
    korv::TDataBlock bytes(data, data + size);
    source.files["data\\gameinit\\fuzz.txt"] = bytes;
    source.files["data\\gameinit\\buildings_anim.bin"] = bytes;
    korv::SetDataSources({&source}, {&source});
    try {
        korv::LoadGameInitFile("fuzz");
    } catch (const korv::Error&) {
    }
    try {
        korv::ReadBuildingsAnim(data, size);
    } catch (const korv::Error&) {
    }
    korv::SetDataSources({}, {});
    return 0;
}

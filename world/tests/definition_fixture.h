#pragma once
// Test fixtures for the definition loader: data files held in memory and
// served through the data-file lookup.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/cp1252.h"
#include "core/datafile.h"
#include "world/definition_loader.h"

namespace korv::test {

class MemoryDataSource : public TDataSource {
public:
    std::map<std::string, TDataBlock> files; // by lower-cased name

    static std::string Key(const std::string& name) {
        std::string k = AsciiLower(name);
        for (char& c : k)
            if (c == '/') c = '\\';
        return k;
    }
    void Put(const std::string& name, const std::string& text) { files[Key(name)] = TDataBlock(text.begin(), text.end()); }
    void PutBytes(const std::string& name, TDataBlock bytes) { files[Key(name)] = std::move(bytes); }
    // A UTF-16 file with its byte-order mark, from single-byte text.
    void PutWri(const std::string& name, const std::string& text) {
        TDataBlock b{0xFF, 0xFE};
        for (char16_t u : Cp1252ToUtf16(text)) {
            b.push_back(static_cast<uint8_t>(u & 0xFF));
            b.push_back(static_cast<uint8_t>(u >> 8));
        }
        files[Key(name)] = b;
    }

    bool Has(const std::string& name) override { return files.count(Key(name)) != 0; }
    void FindFiles(const std::string&, const std::string&, const std::string&, TFileList&,
                   const std::vector<std::string>*, const std::vector<std::string>*) override {}
    std::optional<TDataBlock> Load(const std::string& name, int32_t& size) override {
        const auto it = files.find(Key(name));
        if (it == files.end()) {
            size = 0;
            return std::nullopt;
        }
        size = static_cast<int32_t>(it->second.size());
        return it->second;
    }
    std::string ExpandOverlayPath(const std::string& name) override { return name; }
};

// Installs a memory source as the only data source for the test's length.
class DefinitionTest : public ::testing::Test {
protected:
    MemoryDataSource data;

    void SetUp() override { SetDataSources({&data}, {&data}); }
    void TearDown() override { SetDataSources({}, {}); }

    // Loads one definition file holding the text between GAMEINIT and
    // END_OF_GAMEINIT.
    void Load(const std::string& sections) {
        data.Put("data\\gameinit\\t.txt", "GAMEINIT\r\n" + sections + "\r\nEND_OF_GAMEINIT\r\n");
        LoadGameInitFile("t");
    }
    // The error text a load raises, or "" when it loads.
    std::string LoadError(const std::string& sections) {
        try {
            Load(sections);
        } catch (const Error& e) {
            return e.text();
        }
        return "";
    }
};

} // namespace korv::test

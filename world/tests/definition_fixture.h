#pragma once
// Test fixtures for the definition loader: data files held in memory and
// served through the data-file lookup.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/cp1252.h"
#include "core/datafile.h"
#include "world/rules/definition_loader.h"

namespace korv::test {

class MemoryDataSource : public TMemoryDataSource {
public:
    void Put(const std::string& name, const std::string& text) { PutBytes(name, TDataBlock(text.begin(), text.end())); }
    void PutBytes(const std::string& name, TDataBlock bytes) { TMemoryDataSource::Put(name, std::move(bytes)); }
    // A UTF-16 file with its byte-order mark, from single-byte text.
    void PutWri(const std::string& name, const std::string& text) {
        TDataBlock b{0xFF, 0xFE};
        for (char16_t u : Cp1252ToUtf16(text)) {
            b.push_back(static_cast<uint8_t>(u & 0xFF));
            b.push_back(static_cast<uint8_t>(u >> 8));
        }
        PutBytes(name, std::move(b));
    }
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

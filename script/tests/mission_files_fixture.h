/*
 * Tests fill a map with named files, each with bytes and a date, and the code under test reads
 * them through the TMissionFiles interface; read_test_file fetches real bytes from the test data
 * folder.
 */
#pragma once
// Mission files in memory, with dates, for the cache and saved-state tests.
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "script/program.h"

namespace korv::test {

struct TMemoryMissionFiles : TMissionFiles {
    struct TFile {
        std::string bytes;
        int64_t age = 0;
    };
    std::map<std::string, TFile> files;
    std::optional<std::string> Load(const std::string& name) override {
        auto it = files.find(name);
        if (it == files.end()) return std::nullopt;
        return it->second.bytes;
    }
    int64_t FileAge(const std::string& name) override {
        auto it = files.find(name);
        // A missing file and one with no date set both give 0.
        return it == files.end() ? 0 : it->second.age;
    }
};

inline std::string read_test_file(const std::string& name) {
    std::ifstream in(std::string(KORV_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace korv::test

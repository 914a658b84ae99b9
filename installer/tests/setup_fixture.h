/*
 * Puts the installer's process-wide state back to a known start around a test and makes the
 * payload files it reads. SetupTest::SetUp turns on headless message boxes, resets the globals and
 * the uninstall list, registers the commands and moves the registry into the temporary folder;
 * TearDown takes the move back and resets again. A derived fixture therefore calls the base SetUp
 * before its own steps and the base TearDown after them.
 */
#pragma once
// Shared pieces of the installer tests: a fresh installer state per test and
// payloads built with the archive writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/commands.h"
#include "installer/setupglobals.h"
#include "installer/tpak.h"
#include "installer/uninstalllist.h"
#include "platform/error.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/tests/temp_folder.h"

namespace korv::setup::testing {

using korv::testing::ReadBytes;
using korv::testing::TempFolder;
using korv::testing::WriteBytes;

// The numbers of the script commands the tests run.
enum : int32_t { kGoto = 1, kIfFileExists = 6, kFile = 7, kDelete = 8, kWriteRegStr = 9, kKvpUpdate = 11,
                 kRmDir = 12, kCreateDirectory = 13, kCreateShortcut = 14, kMessage = 15, kMessageBox = 16,
                 kCopyFile = 17, kFailure = 19, kLogLoad = 25, kLogSave = 26, kKvpOfficial = 27,
                 kWriteRegStrUrl = 29, kVfsUpdate = 30, kRename = 31, kExecute = 32 };

struct TEntry {
    std::string Name;
    std::string Content;
    uint16_t Group = 0;
};

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Writes front (may be empty) and appends an archive of the entries.
inline void BuildPayload(const std::string& path, const std::string& front, const std::vector<TEntry>& entries) {
    WriteBytes(path, front);
    TPak pak;
    // An empty front asks for a new archive, a filled one for an archive added behind the bytes
    // already written.
    ASSERT_TRUE(pak.OpenPayload(path, front.empty(), !front.empty()));
    for (const TEntry& e : entries) {
        const int32_t i = pak.AddPayloadEntry(e.Name, "", e.Group);
        if (!e.Content.empty()) {
            ASSERT_TRUE(pak.WriteEntryFromBuffer(i, reinterpret_cast<const uint8_t*>(e.Content.data()),
                                                 e.Content.size()));
        }
    }
    // Comes last, when the entries and their data are complete.
    pak.WritePayloadDirectory();
}

// Records what the status label shows.
struct TRecordingLabel : TSetupLabel {
    std::vector<std::string> Captions;
    void SetCaption(const std::string& text) override { Captions.push_back(text); }
};

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetHeadless(true);
        ResetSetupGlobals();
        UninstallList().Clear();
        RegisterCommands();
        platform::OverrideRegistryFolder(temp_ / "config");
    }
    void TearDown() override {
        platform::OverrideRegistryFolder("");
        ResetSetupGlobals();
        UninstallList().Clear();
    }
    static std::string LastText() { return platform::LastMessageBox().text; }
    static std::string LastTitle() { return platform::LastMessageBox().title; }

    // Outlives TearDown, which points the registry away from the config folder before the folder
    // goes.
    TempFolder temp_;
};

} // namespace korv::setup::testing

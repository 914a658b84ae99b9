#pragma once
// The game pak updater: adds the files of a payload group to one of the
// installed game's .KVP archives, marks an archive official, and gives a
// member a second name. The archive layout is the game's (core/pakformat).
//
// The archive is the user's data, so it is never changed in place: its
// trailer, directory and password are checked first, then a copy beside it
// ("<name>.update") takes the new members, directory and trailer and is
// renamed over the archive once it is complete and on the disk. A wrong
// password, a full disk, a damaged archive or a crash leaves the archive as
// it was.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/pakformat.h"
#include "platform/error.h"
#include "platform/file_system.h"

namespace korv::setup {

// A failure that ends the installer; the text is that of its fatal box.
class TPakUpdateError : public korv::Error {
public:
    using korv::Error::Error;
};

// The access word of kvpofficial (a build setting).
const std::string& PakOfficialWord();

// The suffix of the copy that is built beside an archive.
inline const std::string kUpdateSuffix = ".update";

class TPakSystem {
public:
    // The archive is reached through files (the host's unless a test gives another).
    explicit TPakSystem(platform::TFileSystem& files = platform::HostFileSystem()) : files_(files) {}
    ~TPakSystem();
    TPakSystem(const TPakSystem&) = delete;
    TPakSystem& operator=(const TPakSystem&) = delete;

    // Opens an archive for modification (a local path), asking Retry or
    // Cancel while it cannot be; reads and checks its trailer and directory
    // and prepares the copy. False when the user cancelled. Raises
    // TPakUpdateError for a damaged archive or when the copy cannot be made.
    bool Open(const std::string& fullName, const std::string& displayName);
    bool IsOpen() const { return out_ != nullptr; }

    // Adds or replaces one member from its content. A ".WAV" member that is
    // not a plain 16-byte-format PCM file with its data at 36 and inside the
    // content is left out (false). An unchanged member (the same stored
    // bytes, or a zlib member of the same content) is not written again.
    bool AddMember(const std::string& name, const std::vector<uint8_t>& content);
    // The same for an entry of the installer's payload.
    bool AddEntry(int32_t payloadIndex);
    // newName refers to the data of source (both case ignored); nothing when
    // source is missing, or when newName exists with other data.
    void DuplicateEntry(const std::string& source, const std::string& newName);

    // Writes the directory and the trailer to the copy and puts it in place
    // of the archive. Raises TPakUpdateError when that fails (the archive is
    // then as it was).
    void Commit();
    // Drops the copy; the archive stays as it was.
    void Discard();

    bool HasTag() const { return hasTag_; }
    const std::string& Tag() const { return tag_; }
    void SetTag(const std::string& tag);
    bool Official() const { return official_; }
    void SetOfficial(bool official) { official_ = official; }
    // Members written by AddMember since Open (unchanged ones not counted).
    int32_t MembersWritten() const { return written_; }
    // The live entries in directory order.
    std::vector<TPakDirEntry> Entries() const;

private:
    bool OpenForModify();
    void ReadDirectory();
    void Add(TPakDirEntry entry);
    bool ReadBack(int64_t offset, std::vector<uint8_t>& bytes);
    [[noreturn]] void DiskFull();

    std::string fullName_, displayName_, temp_;
    platform::TFileSystem& files_;
    std::unique_ptr<platform::TFile> out_;
    int64_t dirOffset_ = 0;
    int64_t writeOffset_ = 0;
    // Entries in directory order; replaced ones are marked dead.
    std::vector<TPakDirEntry> list_;
    std::vector<bool> live_;
    std::map<std::string, size_t> byName_; // lower-cased name -> list index
    bool hasTag_ = false;
    bool official_ = false;
    std::string tag_;
    int32_t written_ = 0;
};

// The bodies of the script commands kvpupdate, kvpofficial and
// duplicateentry; pakFile is a local path, displayName what the progress
// texts show. Fatal conditions raise TPakUpdateError; a cancelled open ends
// the program with code 1.
void KVPUpdateRun(uint16_t group, const std::string& pakFile, const std::string& displayName,
                  const std::string& password);
void KVPOfficialRun(const std::string& pakFile, const std::string& displayName, const std::string& accessWord,
                    bool official);
void DuplicateEntryRun(const std::string& pakFile, const std::string& displayName, const std::string& source,
                       const std::string& newName);

// The longest password a trailer can carry readably.
bool PasswordFitsTrailer(const std::string& password);

} // namespace korv::setup

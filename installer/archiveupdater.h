#pragma once
// What the script commands ask of the game pak updater and the VFS update.
// The commands do their own part (unscrambling, paths, the stop flag) and
// hand the archive work to the updater installed here.
#include <cstdint>
#include <string>

namespace korv::setup {

class TArchiveUpdater {
public:
    virtual ~TArchiveUpdater() = default;
    // Adds the entries of the payload group to the game pak (a local path),
    // checking the password against the pak.
    virtual void UpdateGamePak(const std::string& pakFile, const std::string& password, uint16_t group) = 0;
    // Sets the pak's official flag when the access word agrees.
    virtual void SetOfficial(const std::string& pakFile, const std::string& accessWord, bool official) = 0;
    // Makes newName refer to the data of the existing entry.
    virtual void DuplicateEntry(const std::string& pakFile, const std::string& existing,
                                const std::string& newName) = 0;
    // Adds the group's entries to the VFS archive and, with close, writes and
    // closes it. False when the archive file is missing (the run stops).
    virtual bool UpdateVfs(const std::string& archiveFile, uint16_t group, bool close) = 0;
    // The script has ended: an archive that a command kept open is written
    // and closed with the files it was given.
    virtual void EndOfScript() = 0;
};

// The updater of the program; none installed means the commands report that
// this build has no archive updates and go on.
void SetArchiveUpdater(TArchiveUpdater* updater);
TArchiveUpdater* ArchiveUpdater();

} // namespace korv::setup

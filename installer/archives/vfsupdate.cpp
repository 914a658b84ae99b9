/*
 * Adds the payload entries of one group to the tree of a VFS archive while showing progress. The
 * functions share one state, the archive and its display name, which is empty while none is open.
 * VFSUpdateRun opens the archive, adds the entries, then closes it or leaves it for a later call.
 * Closing is a flush followed by a drop.
 */
#include "installer/archives/vfsupdate.h"

#include <memory>
#include <vector>

#include "installer/archives/vfsfile.h"
#include "installer/archives/vfstree.h"
#include "installer/archives/setuparchives.h"
#include "installer/setupglobals.h"
#include "platform/msgbox.h"

namespace korv::setup {
namespace {

struct TVfsUpdateState {
    std::unique_ptr<TVFSFile> Archive;
    std::string Name;
};

TVfsUpdateState& State() {
    static TVfsUpdateState state;
    return state;
}

std::string Progress(int32_t text, const std::string& name, int32_t count, int32_t total) {
    std::string s = ReplaceNoCase(LanguageString(text), "<%KVPNAME%>", name);
    s = ReplaceNoCase(s, "<%FNUM%>", std::to_string(count));
    return ReplaceNoCase(s, "<%FTOTAL%>", std::to_string(total));
}

} // namespace

TVFSFile* OpenedVFSArchive() { return State().Archive.get(); }

// An archive still open is flushed and closed first, even when it is the same file; a failure
// there prevents the new open.
void OpenVFSArchive(const std::string& archiveFile, const std::string& displayName) {
    CloseVFSArchive();
    SetStatusText(Progress(29, displayName, 0, 0));
    // Held in a local until Open has returned, so that a throw leaves the shared state empty.
    auto archive = std::make_unique<TVFSFile>(SetupFiles());
    archive->Open(archiveFile, true);
    State().Archive = std::move(archive);
    State().Name = displayName;
}

void FlushVFSArchive() {
    TVfsUpdateState& s = State();
    if (!s.Archive)
        return;
    SetStatusText(Progress(20, s.Name, 0, 0));
    s.Archive->Flush();
}

void CloseVFSArchive() {
    TVfsUpdateState& s = State();
    if (!s.Archive)
        return;
    try {
        FlushVFSArchive();
    } catch (...) {
        // Otherwise the failed archive would stay in the state and the next open would flush it
        // again.
        DropVFSArchive();
        throw;
    }
    DropVFSArchive();
}

void DropVFSArchive() {
    TVfsUpdateState& s = State();
    if (s.Archive)
        s.Archive->Close();
    s.Archive.reset();
    s.Name.clear();
}

bool VFSUpdateRun(uint16_t group, const std::string& archiveFile, const std::string& displayName, bool close) {
    TPak& payload = Globals().Payload;
    const int32_t total = payload.CountGroup(group);
    // An empty group succeeds before the archive is looked for.
    if (total <= 0)
        return true;
    if (!SetupFiles().IsFile(archiveFile)) {
        platform::ShowMessageBox("VFS Error", "Error: Unable to find <" + displayName + ">",
                                 platform::TMsgButtons::Ok, platform::TMsgKind::Error, platform::TMsgAnswer::Ok);
        SetFinishText(LanguageString(23), true);
        return false;
    }
    OpenVFSArchive(archiveFile, displayName);
    int32_t count = 0, last = 0;
    SetStatusText(Progress(19, displayName, 0, total));
    try {
        payload.ForEachInGroup(group, [&](int32_t index) {
            // Counts the entries already done: 5 of 8 gives 500 / 8 = 62. The product is 64-bit so
            // that it cannot overflow, and repaint is set only when the whole percent has grown.
            const int32_t percent = static_cast<int32_t>(static_cast<int64_t>(count) * 100 / total);
            const bool repaint = percent > last;
            if (repaint)
                last = percent;
            SetStatusText(Progress(19, displayName, count, total));
            std::vector<uint8_t> content;
            // An entry that gives false here is not added but still moves the gauge and the count.
            if (PayloadEntryContent(index, content))
                State().Archive->Tree().AddFile(payload.Entries()[size_t(index)].Name,
                                                content.empty() ? nullptr : content.data(), content.size());
            StepProgressGauge(repaint);
            ++count;
        });
    } catch (...) {
        // What was added before the failure is written as a whole archive
        // when the command asked for the close; the failure goes on to the
        // worker's error report either way.
        if (close) {
            // A second error is swallowed so that the throw below passes on the first one.
            try {
                CloseVFSArchive();
            } catch (...) {
                DropVFSArchive();
            }
        } else {
            DropVFSArchive();
        }
        throw;
    }
    if (close)
        CloseVFSArchive();
    return true;
}

} // namespace korv::setup

/*
 * Clears an installed folder tree in two passes: a walk down removes the files found in a set of
 * written paths, then the visited folders are removed from the deepest up. Paths are matched as
 * text, so both sides go through Normal or are built from its result. The set is built on each
 * call from the uninstall list and the setup globals, which must be filled in before; a file
 * missing from them is reported as kept, not removed.
 */
#include "installer/folderremoval.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "installer/binhelpers.h"
#include "installer/setupglobals.h"
#include "installer/uninstalllist.h"
#include "platform/xdgfolders.h"

namespace korv::setup {
namespace {

namespace fs = std::filesystem;

// The path with "." and ".." resolved by name and no '/' at its end.
std::string Normal(const std::string& path) {
    std::string s = fs::path(path).lexically_normal().string();
    // lexically_normal turns "/a/b/." into "/a/b/"; with that '/' left on, Holds would look for
    // the separator one place too far. "/" itself stays.
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

// The normal path and, when it differs, the path with its links resolved.
std::vector<std::string> Forms(const std::string& path) {
    std::vector<std::string> forms{Normal(path)};
    std::error_code ec;
    // Also works when the end of the path does not exist; on an error only the form by name is
    // compared.
    const fs::path resolved = fs::weakly_canonical(forms[0], ec);
    if (!ec && Normal(resolved.string()) != forms[0])
        forms.push_back(Normal(resolved.string()));
    return forms;
}

// "/a/b" holds "/a/b/c" but not "/a/bc": the character after the prefix must be '/'.
bool Holds(const std::string& folder, const std::string& path) {
    return folder == "/" || path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                                               path[folder.size()] == '/');
}

// What the installation wrote, as normal local paths.
class TWrittenFiles {
public:
    TWrittenFiles() {
        for (const std::string& f : UninstallList().Files())
            Add(ExpandMacros(f));
        const TSetupInfoFile& info = Globals().SetupInfo;
        if (!info.InstallDir.empty()) {
            Add(InstallLogPath(LocalSetupPath(info.InstallDir), info.LogPrefix));
            if (!info.UninstallExeName.empty()) {
                Add(UninstallerPath());
                Add(UninstallerIconPath());
            }
        }
    }
    bool Has(const std::string& path) const {
        if (paths_.count(path))
            return true;
        // "x" in the set also covers "x" plus the suffix; a path that is the suffix alone never
        // matches.
        const size_t n = kPartSuffix.size();
        return path.size() > n && path.compare(path.size() - n, n, kPartSuffix) == 0 &&
               paths_.count(path.substr(0, path.size() - n));
    }

private:
    void Add(const std::string& path) {
        if (!path.empty() && path[0] == '/')
            paths_.insert(Normal(path));
    }
    std::set<std::string> paths_;
};

} // namespace

bool ProtectedFolder(const std::string& folder) {
    const TSetupGlobals& g = Globals();
    std::vector<std::string> kept{"/", g.RootFolder, platform::HomeFolder(), ProgramFilesFolder(), ProgramsFolder(),
                                  g.ProgramFilesDir, g.StartMenuProgramsDir};
    for (const std::string& f : platform::DesktopUserFolders())
        kept.push_back(f);
    const std::vector<std::string> forms = Forms(folder);
    for (size_t i = 0; i < kept.size(); ++i) {
        const std::string& k = kept[i];
        // A folder named twice (the home folder, the program-files and
        // programs folders) is looked at once.
        if (k.empty() || k[0] != '/' || std::find(kept.begin(), kept.begin() + i, k) != kept.begin() + i)
            continue;
        for (const std::string& keptForm : Forms(k))
            for (const std::string& form : forms)
                if (Holds(form, keptForm))
                    return true;
    }
    return false;
}

TFolderRemoval RemoveInstalledFolder(const std::string& folder) {
    platform::TFileSystem& files = SetupFiles();
    TFolderRemoval result;
    const std::string root = Normal(folder);
    if (root.empty() || root[0] != '/' || ProtectedFolder(root)) {
        result.Protected = true;
        return result;
    }
    if (files.IsLink(root)) {
        result.Link = true;
        return result;
    }
    if (!files.IsFolder(root))
        return result;
    const TWrittenFiles written;
    // Every folder of the tree, parents before their sub-folders; the files
    // are handled as their folder is listed.
    std::vector<std::string> order, work{root};
    while (!work.empty()) {
        const std::string current = work.back();
        work.pop_back();
        order.push_back(current);
        std::vector<std::string> names;
        if (!files.ListFolder(current, names))
            continue;
        for (const std::string& name : names) {
            // No double '/' can arise, since ProtectedFolder has refused "/" as root.
            const std::string path = current + "/" + name;
            // The link test comes first, so a link to a folder is handled as a file and not
            // entered.
            if (!files.IsLink(path) && files.IsFolder(path))
                work.push_back(path);
            else if (!written.Has(path))
                result.Kept.push_back(path);
            else if (!files.Remove(path))
                DebugLine("rmdir: " + path + " could not be removed");
        }
    }
    // Backwards, "/a/b" goes before "/a", which may be empty only then. Relies on RemoveFolder
    // leaving folders that still have content.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        files.RemoveFolder(*it);
    return result;
}

} // namespace korv::setup

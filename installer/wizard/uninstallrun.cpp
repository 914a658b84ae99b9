/*
 * Undoes an install from its recorded lists and reports progress through the view's callbacks.
 * RunUninstall first clears what the uninstaller's build left, then goes through files, folders
 * and registry values, and ends with the uninstall key and the log. Files come before folders
 * because a folder is removed only when it is empty. File and folder removals first pass
 * InsideUninstallRoots, with the roots taken once at the start. File system errors land in error
 * codes and are passed over, so one stubborn item does not stop the rest.
 */
#include "installer/wizard/uninstallrun.h"

#include <filesystem>
#include <system_error>

#include "installer/binhelpers.h"
#include "installer/folderremoval.h"
#include "installer/setupglobals.h"
#include "installer/setupregistry.h"
#include "installer/splittoken.h"
#include "installer/uninstalllist.h"
#include "installer/wizard/languages.h"
#include "platform/codepage.h"
#include "platform/registry.h"

namespace korv::setup {
namespace {

namespace fs = std::filesystem;

std::u16string Wide(const std::string& s) { return platform::Cp1252ToUtf16(s); }
std::u16string Number(size_t n) { return Wide(std::to_string(n)); }

// "/opt/app//" becomes "/opt/app", but a lone "/" is kept, so that InsideUninstallRoots can still
// recognise it as the root of the file system.
std::string WithoutTrailingSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

std::u16string ProgressText(const std::u16string& kind, size_t k, size_t total) {
    std::u16string t = SetupLanguages().GetString(19);
    t = ReplaceAllNoCase(t, u"<%KVPNAME%>", kind);
    t = ReplaceAllNoCase(t, u"<%FNUM%>", Number(k));
    return ReplaceAllNoCase(t, u"<%FTOTAL%>", Number(total));
}

// Removes a file or a link (never a folder) when it is inside the roots.
void RemoveFileInside(const std::string& path, const std::vector<std::string>& roots) {
    if (!InsideUninstallRoots(path, roots))
        return;
    std::error_code ec;
    // symlink_status describes the link itself, so a link to a folder does not count as a
    // directory here and is removed without touching its target.
    const fs::file_status st = fs::symlink_status(path, ec);
    if (!ec && fs::exists(st) && !fs::is_directory(st))
        fs::remove(path, ec);
}

} // namespace

bool InsideUninstallRoots(const std::string& path, const std::vector<std::string>& roots) {
    if (path.empty() || path[0] != '/')
        return false;
    const fs::path p = fs::path(path).lexically_normal();
    for (const std::string& rootText : roots) {
        if (rootText.empty() || rootText[0] != '/')
            continue;
        const fs::path root = fs::path(WithoutTrailingSlash(rootText)).lexically_normal();
        if (root == root.root_path())
            continue; // the whole file system is no install folder
        // With the root /opt/app, the path /opt/app/../etc/x has become /opt/etc/x and gives
        // "../etc/x", which is refused. So is /opt/application/x, although its text starts like
        // the root. The root itself gives "." and passes.
        const fs::path rel = p.lexically_relative(root);
        if (rel.empty() || *rel.begin() == "..")
            continue;
        // Every folder strictly between the root and the last component.
        bool linked = false;
        fs::path at = root;
        std::vector<fs::path> parts(rel.begin(), rel.end());
        // Without this, the empty part after a final slash would count as the last component. For
        // data/sub/x the loop below checks data and sub but not x, which may itself be a link.
        while (!parts.empty() && (parts.back().empty() || parts.back() == "."))
            parts.pop_back();
        for (size_t i = 0; i + 1 < parts.size() && !linked; ++i) {
            at /= parts[i];
            std::error_code ec;
            linked = fs::is_symlink(fs::symlink_status(at, ec));
        }
        if (!linked)
            return true;
    }
    return false;
}

std::vector<std::string> UninstallRoots() {
    const TSetupInfoFile& info = Globals().SetupInfo;
    return {AddTrailingSlash(LocalSetupPath(info.InstallDir)), ProgramsFolder()};
}

std::string UninstallKeyPath(const std::string& shortTitle) {
    return "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + shortTitle;
}

// The prefix is joined without a separator: "abc_" gives "abc_uninstall.desktop". Build and
// uninstall both take the path from here, so they agree on it.
std::string UninstallerDesktopEntryPath() {
    return ProgramsFolder() + Globals().SetupInfo.LogPrefix + "uninstall.desktop";
}

void RunUninstall(const TUninstallView& view) {
    TSetupGlobals& g = Globals();
    const TUninstallList& list = UninstallList();
    const std::vector<std::string> roots = UninstallRoots();
    const size_t files = list.Files().size(), folders = list.Folders().size(), values = list.Registry().size();
    const size_t total = files + folders + values;
    const auto status = [&](const std::u16string& t) {
        if (view.Status)
            view.Status(t);
    };
    const auto gauge = [&](size_t position) {
        if (view.Gauge)
            view.Gauge(static_cast<int32_t>(position), static_cast<int32_t>(total));
    };
    status(u"Status: 0 of " + Number(total) + u" items remaining");
    gauge(0);

    // What the build of the uninstaller put beside it, so its folders can
    // empty, and the part files of the end of an install that was cut short.
    const std::string log = InstallLogPath(LocalSetupPath(g.SetupInfo.InstallDir), g.SetupInfo.LogPrefix);
    for (const std::string& file : {UninstallerIconPath(), UninstallerDesktopEntryPath()})
        RemoveFileInside(file, roots);
    for (const std::string& file : {UninstallerIconPath(), UninstallerDesktopEntryPath(), log, UninstallerPath()})
        RemoveFileInside(file + kPartSuffix, roots);

    for (size_t k = 1; k <= files; ++k) {
        // Holds back reports below one percent: of 1000 files the first 9 pass silently and the
        // 10th is the first shown. Lists of up to 100 report from the first item. An empty list
        // never gets here, so nothing is divided by zero.
        if (k * 100 / files > 0) {
            status(ProgressText(u"", k, files));
            gauge(k);
        }
        const std::string file = ExpandMacros(list.Files()[k - 1]);
        RemoveFileInside(file, roots);
        // The part file of a write that was cut short.
        RemoveFileInside(file + kPartSuffix, roots);
    }
    const std::u16string folderWord = SetupLanguages().GetString(25);
    for (size_t k = 1; k <= folders; ++k) {
        if (k * 100 / folders > 0) {
            status(ProgressText(folderWord, k, folders));
            // Positions run on across the three lists: after 10 files, the second folder is 12.
            gauge(files + k);
        }
        // Of 3 folders, indexes 2, 1 and 0 are taken in turn, so a subfolder recorded after its
        // parent goes first and the parent can become empty.
        const std::string folder = WithoutTrailingSlash(list.Folders()[folders - k]);
        std::error_code ec;
        // is_empty is asked only of a real directory, never of a link to one, and an error from it
        // leaves the folder in place.
        if (InsideUninstallRoots(folder, roots) && !ProtectedFolder(folder) &&
            fs::is_directory(fs::symlink_status(folder, ec)) &&
            fs::is_empty(folder, ec) && !ec)
            fs::remove(folder, ec);
    }
    const std::u16string valueWord = SetupLanguages().GetString(24);
    platform::TRegistryStore& reg = platform::Registry();
    for (size_t k = 1; k <= values; ++k) {
        if (k * 100 / values > 0) {
            status(ProgressText(valueWord, k, values));
            gauge(files + folders + k);
        }
        // The words are the root, the key and the value name; a line with fewer than two names no
        // key and is skipped.
        const std::vector<std::string> words = SplitTokens(list.Registry()[k - 1]);
        if (words.size() < 2)
            continue;
        const std::u16string key = Wide(RegistryKeyPath(words[0], words[1]));
        if (reg.KeyExists(key))
            reg.DeleteValue(key, Wide(words.size() > 2 ? words[2] : std::string()));
    }
    // Mirrors RegisterUninstallAndBuild, which writes these two values under the same key.
    const std::u16string uninstallKey = Wide(RegistryKeyPath("HKLM", UninstallKeyPath(g.SetupInfo.SetupShortTitle)));
    if (reg.KeyExists(uninstallKey)) {
        reg.DeleteValue(uninstallKey, u"DisplayName");
        reg.DeleteValue(uninstallKey, u"UninstallString");
        reg.DeleteKey(uninstallKey);
    }
    // Removed last, so that an uninstall which stops earlier still has its list on disk.
    RemoveFileInside(log, roots);
}

} // namespace korv::setup

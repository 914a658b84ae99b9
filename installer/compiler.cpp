/*
 * Turns script text into numbered compiled lines and payload groups. CompileText parses each text
 * row into the entry of Lines with the same index, runs CompileLine over the entries in order and
 * then puts the result through CheckCompiledLine. CompileLine rewrites labels to line indexes,
 * fills SetupInfo and sends source files to TCompilerFileList, which reads folders and settings
 * back from the TCompiler that owns it. Order matters, since a script line can change what a later
 * one does. Fail keeps the first error.
 */
#include "installer/compiler.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "core/pakformat.h"
#include "installer/binhelpers.h"
#include "installer/commands.h"
#include "installer/digitscramble.h"
#include "installer/setupglobals.h"
#include "installer/splittoken.h"

namespace korv::setup {
namespace {

namespace fs = std::filesystem;

enum : int32_t { kGoto = 1, kName = 2, kOutFile = 3, kInstallDir = 4, kInstallDirRegKey = 5, kIfFileExists = 6,
                 kFile = 7, kChangeLog = 10, kKvpUpdate = 11, kMessageBox = 16, kLanguage = 18, kPages = 20,
                 kShortName = 21, kUninstallPages = 22, kUninstallLanguage = 23, kPrefix = 24,
                 kKvpOfficial = 27, kVfsUpdate = 30 };

std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Equal without regard to case, compared letter by letter (no upper-cased copies).
bool SameNoCase(std::string_view a, std::string_view b) { return PakSameText(a, b); }

bool IsDecimal(const std::string& s) {
    int32_t v = 0;
    return ParseInt32(s, v);
}

std::string LocalSlashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::string Join(const std::string& folder, const std::string& path) {
    const std::string p = LocalSlashes(path);
    if (folder.empty() || (!p.empty() && p[0] == '/'))
        return p;
    return AddTrailingSlash(folder) + p;
}

// The keyword list is built once, on the first call. The -1 for an unknown keyword is also the
// number of a line that does nothing, so the caller has to report it.
int32_t CommandOfKeyword(std::string_view keyword) {
    static const auto keywords = [] {
        std::array<std::string_view, kCommandCount> k;
        for (int32_t n = 1; n <= kCommandCount; ++n)
            k[static_cast<size_t>(n - 1)] = CommandSpec(n)->Keyword;
        return k;
    }();
    for (size_t i = 0; i < keywords.size(); ++i)
        if (SameNoCase(keyword, keywords[i]))
            return static_cast<int32_t>(i) + 1;
    return -1;
}

} // namespace

void TCompilerFileList::Reset() {
    Groups.assign(1, TCompilerGroup{});
    FileCount = 0;
    GroupCounter = 0;
}

void TCompilerFileList::EnsureGroup(uint16_t group, const std::string& name) {
    // The name is applied only when the list grows, so a group that exists keeps its name. With
    // groups 0 to 2 present, asking for 4 adds 3 and 4 and names only 4.
    if (Groups.size() < static_cast<size_t>(group) + 1) {
        Groups.resize(static_cast<size_t>(group) + 1);
        Groups.back().Name = Lower(name);
    }
}

void TCompilerFileList::AddSource(const std::string& path, uint16_t group, const std::string& prefix, bool absolute,
                                  const std::string& groupName) {
    EnsureGroup(group, groupName);
    const std::string full = absolute ? LocalSlashes(path) : Join(owner_.BaseFolder, path);
    std::error_code ec;
    if (fs::is_regular_file(full, ec)) {
        AddFile(full, fs::path(full).filename().string(), prefix, group);
        return;
    }
    if (!fs::is_directory(full, ec))
        return;
    const std::string base = AddTrailingSlash(full);
    // The layout's own icon is left out of folder sources. The path uses the pages name as it
    // stands now, so a kPages line further down the script comes too late for it.
    const std::string icon =
        AddTrailingSlash(owner_.ToolFolder) + "layout/" + AddTrailingSlash(owner_.SetupInfo.PagesName) + "icon.ico";
    // Breadth first: a folder's files (in name order) before its sub-folders.
    std::vector<std::string> work{base};
    // Indexed, not iterated, because push_back below can move the vector's storage while the loop
    // runs.
    for (size_t w = 0; w < work.size(); ++w) {
        std::vector<fs::directory_entry> entries;
        for (fs::directory_iterator it(work[w], ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(*it);
        std::sort(entries.begin(), entries.end(),
                  [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
        for (const fs::directory_entry& e : entries) {
            const std::string name = e.path().filename().string();
            // A linked folder fails both tests and is skipped, which keeps a link to a parent
            // folder from looping for ever; a link to a file is taken as a file.
            if (e.is_directory(ec) && !e.is_symlink(ec)) {
                work.push_back(work[w] + name + "/");
            } else if (e.is_regular_file(ec) && !SameNoCase(work[w] + name, icon)) {
                // The archive name is the path below the source folder: with base "/src/data/",
                // "/src/data/maps/a.txt" becomes "maps\a.txt".
                std::string archive = (work[w] + name).substr(base.size());
                std::replace(archive.begin(), archive.end(), '/', '\\');
                AddFile(work[w] + name, archive, prefix, group);
            }
        }
    }
}

void TCompilerFileList::AddFile(const std::string& fullPath, const std::string& archiveName,
                                const std::string& prefix, uint16_t group) {
    std::error_code ec;
    if (!fs::is_regular_file(fullPath, ec))
        return;
    owner_.Detail("Adding To List " + archiveName + " Current Count: " + std::to_string(FileCount));
    uint16_t other = 0;
    size_t index = 0;
    // A file already held by another group of the same name is replaced in place, so the later
    // source wins and FileCount stays the same. Group 0 takes no part in this.
    if (group != 0 && FindDuplicate(archiveName, group, other, index)) {
        Groups[other].Files[index].SourcePath = fullPath;
        Groups[other].Files[index].ArchiveName = archiveName;
        owner_.Message("Replacing Previous Instance of " + archiveName);
        return;
    }
    const uint16_t target = FindGroupByName(group);
    EnsureGroup(target, std::string());
    Groups[target].Files.push_back({fullPath, prefix + archiveName, target});
    ++FileCount;
}

// With groups 1 and 2 both named "game", asking for 2 gives 1. The search skips the group itself,
// and a group that has no name or is out of range comes back unchanged.
uint16_t TCompilerFileList::FindGroupByName(uint16_t group) const {
    if (group >= Groups.size() || Groups[group].Name.empty())
        return group;
    for (size_t g = 1; g < Groups.size(); ++g)
        if (g != group && SameNoCase(Groups[g].Name, Groups[group].Name))
            return static_cast<uint16_t>(g);
    return group;
}

bool TCompilerFileList::FindDuplicate(const std::string& archiveName, uint16_t group, uint16_t& foundGroup,
                                      size_t& fileIndex) const {
    if (group >= Groups.size() || Groups[group].Name.empty())
        return false;
    for (size_t g = 1; g < Groups.size(); ++g) {
        if (g == group || !SameNoCase(Groups[g].Name, Groups[group].Name))
            continue;
        for (size_t f = 0; f < Groups[g].Files.size(); ++f)
            if (SameNoCase(Groups[g].Files[f].ArchiveName, archiveName)) {
                foundGroup = static_cast<uint16_t>(g);
                fileIndex = f;
                return true;
            }
    }
    return false;
}

void TCompiler::Fail(const std::string& text, int32_t line) {
    if (ErrorText.empty()) {
        ErrorText = text;
        ErrorLine = line;
    }
}

std::string TCompiler::ResolveLabel(const std::string& label, int32_t sourceLine) {
    // Starts from the label text itself, so a plain number passes through when no label has that
    // name. The scan does not stop at a match, which is how the last label wins.
    std::string result = label;
    for (size_t i = 0; i < Lines.Lines.size(); ++i) {
        const TCompLine& l = Lines.Lines[i];
        if (l.Command == 0 && !l.Params.empty() && SameNoCase(l.Params[0], label))
            result = std::to_string(i);
    }
    if (!IsDecimal(result))
        Fail("Label not found - " + label, sourceLine);
    return result;
}

void TCompiler::ResolveTarget(TCompLine& line, size_t i) {
    if (i < line.Params.size())
        line.Params[i] = line.Params[i] == "0" ? "-1" : ResolveLabel(line.Params[i], line.SourceLine);
}

void TCompiler::AddGroup(TCompLine& line, size_t sourceIndex, const std::string& groupName) {
    // Stops before the 16-bit counter would wrap to 0, the group of the language files.
    if (Files.GroupCounter == 65535) {
        Fail("too many payload groups", line.SourceLine);
        return;
    }
    const uint16_t group = ++Files.GroupCounter;
    line.Params.push_back(std::to_string(group));
    Files.AddSource(line.Params[sourceIndex], group, std::string(), false, groupName);
}

// Must run once per line: a second run would append another group number and scramble a password
// again.
void TCompiler::CompileLine(size_t index) {
    if (index >= Lines.Lines.size())
        return;
    TCompLine& line = Lines.Lines[index];
    const TCommandSpec* spec = CommandSpec(line.Command);
    if (!spec)
        return;
    const auto& p = line.Params;
    // The table's minimum counts the group number that the build appends.
    const size_t minimum = static_cast<size_t>(spec->MinParams) - (spec->Kind != kGroupNone ? 1 : 0);
    // Cases below read p by index without a test of their own, so the table's minimum has to cover
    // the highest index they use.
    if (p.size() < minimum) {
        Fail(std::string("\"") + spec->Keyword + "\" needs " + std::to_string(minimum) + " parameters",
             line.SourceLine);
        return;
    }
    TSetupInfoFile& info = SetupInfo;
    switch (line.Command) {
    case kGoto: {
        bool found = false;
        for (size_t i = 0; i < Lines.Lines.size() && !found; ++i) {
            const TCompLine& l = Lines.Lines[i];
            if (l.Command == 0 && !l.Params.empty() && SameNoCase(l.Params[0], p[0])) {
                line.Params[0] = std::to_string(i);
                found = true;
            }
        }
        if (!IsDecimal(line.Params[0]))
            Fail("Label not found - " + line.Params[0], line.SourceLine);
        break;
    }
    case kIfFileExists: ResolveTarget(line, 1); ResolveTarget(line, 2); break;
    case kMessageBox: ResolveTarget(line, 2); ResolveTarget(line, 3); break;
    case kFile: AddGroup(line, 0, std::string()); break;
    case kKvpUpdate:
        AddGroup(line, 0, p[2]);
        // Overwritten so that the compiled line carries the scrambled text; the installer's
        // command unscrambles parameter 1 with the same key.
        line.Params[1] = DigitScramble(PasswordKey(), line.Params[1]);
        break;
    case kVfsUpdate: AddGroup(line, 0, p[1]); break;
    case kKvpOfficial: line.Params[1] = DigitScramble(PasswordKey(), line.Params[1]); break;
    case kLanguage:
    case kUninstallLanguage:
        // For p[0] "German" this adds languages/German.wri to group 0 as "LANGUAGE-German". A
        // language file that is missing is passed over without an error.
        Files.AddFile(AddTrailingSlash(ToolFolder) + "languages/" + LocalSlashes(p[0]) + ".wri",
                      std::string(line.Command == kLanguage ? "LANGUAGE-" : "UNINSTALL_LANGUAGE-") + p[0],
                      std::string(), 0);
        break;
    // Sets the short title too, so a kShortName line has a lasting effect only after this one.
    case kName: info.SetupTitle = p[0]; info.SetupShortTitle = p[0]; break;
    case kOutFile: info.SetupExeName = p[0]; break;
    case kInstallDir: info.InstallDir = p[0]; break;
    case kInstallDirRegKey:
        info.InstallDirRegRoot = static_cast<uint8_t>(RegRootIndex(p[0]));
        info.InstallDirRegKey = p[1];
        info.InstallDirRegValue = p[2];
        break;
    case kChangeLog: info.ChangeLog = BaseFolder.empty() ? p[0] : Join(BaseFolder, p[0]); break;
    case kPages: info.PagesName = p[0]; break;
    case kShortName: info.SetupShortTitle = p[0]; break;
    case kUninstallPages: info.UninstallPagesName = p[0]; info.BuildUninstaller = 1; break;
    case kPrefix: info.LogPrefix = p[0] + "_"; info.UninstallExeName = p[0] + "_Uninstall.exe"; break;
    default: break;
    }
}

bool TCompiler::CompileText(const std::string& text) {
    // SetupInfo is left alone, so values set before the call stay unless a line of the script sets
    // them.
    ErrorText.clear();
    ErrorLine = -1;
    Lines.Lines.clear();
    Files.Reset();
    // One script line per text line; a last line end starts no line, an
    // empty text is one empty line.
    const size_t rows = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1 -
                        (!text.empty() && text.back() == '\n' ? 1 : 0);
    // "a\nb" counts 2 rows, "a\n" counts 1 and an empty text 1. The limit is what the 16-bit line
    // count of the stored form can hold.
    if (rows > kMaxCount16) {
        Fail("the script has more than 65535 lines", -1);
        return false;
    }
    Lines.Lines.resize(rows);
    const std::string_view all(text);
    size_t from = 0;
    for (size_t i = 0; i < rows; ++i) {
        size_t end = all.find('\n', from);
        if (end == std::string_view::npos)
            end = all.size();
        std::string_view row = all.substr(from, end - from);
        // After a last row without a line end this points past the text, where substr would throw;
        // the exact row count ends the loop first.
        from = end + 1;
        if (!row.empty() && row.back() == '\r')
            row.remove_suffix(1);
        // The splitter trims the row itself; a row that is blank or starts
        // (after its blanks) with ';' is a line that does nothing.
        const size_t first = row.find_first_not_of(" \t");
        if (first == std::string_view::npos || row[first] == ';')
            continue;
        TCompLine& line = Lines.Lines[i];
        std::vector<std::string> tokens = SplitTokens(row);
        const std::string keyword = std::move(tokens[0]);
        tokens.erase(tokens.begin());
        if (SameNoCase(keyword, "label")) {
            if (tokens.empty())
                Fail("a label needs a name", static_cast<int32_t>(i));
            line.Command = 0;
        } else {
            line.Command = CommandOfKeyword(keyword);
            if (line.Command < 0)
                Fail("unknown command \"" + keyword + "\"", static_cast<int32_t>(i));
            else
                line.SourceLine = static_cast<int32_t>(i);
        }
        line.Params = std::move(tokens);
    }
    // A separate pass, because a jump may name a label further down, which has to be parsed first.
    for (size_t i = 0; i < Lines.Lines.size() && ErrorText.empty(); ++i) {
        CompileLine(i);
        // Build-time lines have done their work and do nothing when run.
        TCompLine& l = Lines.Lines[i];
        // Blanked in place: removing the entry would shift the indexes already written into jumps
        // and SourceLine.
        if (const TCommandSpec* s = CommandSpec(l.Command); s && s->CompileOnly)
            l = TCompLine{};
    }
    // LoadFromBuffer applies this same check, so a jump number past the last line fails the build
    // and not the installation.
    for (size_t i = 0; i < Lines.Lines.size() && ErrorText.empty(); ++i)
        if (const std::string why = CheckCompiledLine(Lines.Lines, i); !why.empty())
            Fail(why, static_cast<int32_t>(i));
    return ErrorText.empty();
}

} // namespace korv::setup

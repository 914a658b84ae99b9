// Packs files into the installer's payload archive and appends it to a copy
// of the Setup program (or writes a bare archive).
//
//   make_payload --out FILE [--program SETUP]
//                [--script SCRIPT [--base FOLDER] [--tools FOLDER]]
//                [--setupinfo INFO] [--lines LINES]
//                [--group N] [--dir FOLDER] [NAME=PATH | PATH] ...
//
// --script compiles an install script (the syntax is described in
// installer/compiler.h): its build-time commands give the setup information
// record "SetupInfo", its lines the entry "CompiledLines", and the files its
// file, kvpupdate and vfsupdate lines name (relative to the base folder,
// default the script's folder) go into their groups; languages come from the tools folder (default: the
// script's folder) under languages/. A --setupinfo given as well replaces
// the script's record. The script's page sets come from the tools folder
// as well: every file of layout/<pages>/ goes into group 0 under its name,
// every file of layout/<uninstallpages>/ under "UNINSTALL_" and its name,
// its icon.ico as "UNINSTALL_ICON.ICO" (the uninstaller's icon).
//
// Files and folders go into the group of the last --group before them (0 at
// start). --dir adds every file below FOLDER under its relative name, with
// "\" between folder names. --setupinfo reads "Field=value" lines (the field
// names of the setup information record; the byte fields as numbers) and
// stores them as the group-0 entry "SetupInfo". --lines reads one script line
// per text line, fields separated by tabs: a command keyword and its
// parameters as the installer runs them, "label" and its name, or an empty
// line or one starting with ";" for a line that does nothing; keywords of
// build-time commands also give lines that do nothing. They are stored as
// the group-0 entry "CompiledLines".
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "installer/commands.h"
#include "installer/compiler.h"
#include "installer/complines.h"
#include "installer/setupglobals.h"
#include "installer/setupinfo.h"
#include "installer/tpak.h"
#include "core/pakformat.h"
#include "platform/error.h"

namespace fs = std::filesystem;
using namespace korv::setup;

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw korv::Error("Cannot open " + path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        const size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos)
            return fields;
        from = tab + 1;
    }
}

uint8_t ByteField(const std::string& value, const std::string& field) {
    const int32_t v = StrToIntOrMinus1(value);
    if (v < 0 || v > 255)
        throw korv::Error(field + " must be a number from 0 to 255");
    return static_cast<uint8_t>(v);
}

TSetupInfoFile ReadSetupInfo(const std::string& path) {
    TSetupInfoFile r;
    std::map<std::string, std::string*> texts = {
        {"SetupTitle", &r.SetupTitle},
        {"SetupShortTitle", &r.SetupShortTitle},
        {"SetupExeName", &r.SetupExeName},
        {"UninstallExeName", &r.UninstallExeName},
        {"LogPrefix", &r.LogPrefix},
        {"InstallDir", &r.InstallDir},
        {"ChangeLog", &r.ChangeLog},
        {"InstallDirRegKey", &r.InstallDirRegKey},
        {"InstallDirRegValue", &r.InstallDirRegValue},
        {"PagesName", &r.PagesName},
        {"UninstallPagesName", &r.UninstallPagesName}};
    std::map<std::string, uint8_t*> bytes = {{"InstallDirRegRoot", &r.InstallDirRegRoot},
                                             {"UninstallMode", &r.UninstallMode},
                                             {"BuildUninstaller", &r.BuildUninstaller}};
    for (const std::string& line : ReadLines(path)) {
        if (line.empty() || line[0] == ';')
            continue;
        std::string name, value;
        SplitNameValue(line, name, value);
        if (auto t = texts.find(name); t != texts.end())
            *t->second = value;
        else if (auto b = bytes.find(name); b != bytes.end())
            *b->second = ByteField(value, name);
        else
            throw korv::Error(path + ": unknown field \"" + name + "\"");
    }
    return r;
}

TCompLines ReadScript(const std::string& path) {
    TCompLines lines;
    const std::vector<std::string> text = ReadLines(path);
    for (size_t i = 0; i < text.size(); ++i) {
        TCompLine line;
        if (!text[i].empty() && text[i][0] != ';') {
            std::vector<std::string> f = SplitTabs(text[i]);
            const std::string keyword = f[0];
            f.erase(f.begin());
            if (keyword == "label") {
                line.Command = 0;
                line.Params = f;
            } else {
                int32_t number = 0;
                for (int32_t n = 1; n <= kCommandCount; ++n)
                    if (keyword == CommandSpec(n)->Keyword)
                        number = n;
                if (number == 0)
                    throw korv::Error(path + " line " + std::to_string(i + 1) + ": unknown command \"" + keyword +
                                      "\"");
                if (!CommandSpec(number)->CompileOnly) {
                    line.Command = number;
                    line.Params = f;
                    line.SourceLine = static_cast<int32_t>(i);
                }
            }
        }
        lines.Lines.push_back(line);
    }
    for (size_t i = 0; i < lines.Lines.size(); ++i)
        if (const std::string why = CheckCompiledLine(lines.Lines, i); !why.empty())
            throw korv::Error(path + " line " + std::to_string(i + 1) + ": " + why);
    return lines;
}

struct TEntrySource {
    std::string Name;
    std::string Path;
    uint16_t Group;
};

void AddFolder(const std::string& folder, uint16_t group, std::vector<TEntrySource>& out) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        std::string name = fs::relative(p, folder).generic_string();
        std::replace(name.begin(), name.end(), '/', '\\');
        out.push_back({name, p.string(), group});
    }
}

// The files of one page set, in name order; a set that does not exist is an error.
void AddLayoutSet(const std::string& tools, const std::string& set, const std::string& prefix,
                  std::vector<TEntrySource>& out) {
    if (set.empty())
        return;
    const fs::path folder = fs::path(tools) / "layout" / set;
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        throw korv::Error("page set " + set + " not found: " + folder.string());
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (e.is_regular_file())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        const std::string name = f.filename().string();
        const bool icon = korv::PakUpperCase(name) == "ICON.ICO";
        if (icon && prefix.empty())
            continue;
        out.push_back({icon ? prefix + "ICON.ICO" : prefix + name, f.string(), 0});
    }
}

int Run(int argc, char** argv) {
    std::string out, program, setupInfo, script, source, tools, base;
    uint16_t group = 0;
    std::vector<TEntrySource> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto next = [&]() -> std::string {
            if (i + 1 >= argc)
                throw korv::Error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--out")
            out = next();
        else if (a == "--program")
            program = next();
        else if (a == "--setupinfo")
            setupInfo = next();
        else if (a == "--lines")
            script = next();
        else if (a == "--script")
            source = next();
        else if (a == "--tools")
            tools = next();
        else if (a == "--base")
            base = next();
        else if (a == "--group") {
            const int32_t g = StrToIntOrMinus1(next());
            if (g < 0 || g > 65535)
                throw korv::Error("--group needs a number from 0 to 65535");
            group = static_cast<uint16_t>(g);
        } else if (a == "--dir")
            AddFolder(next(), group, sources);
        else if (a.rfind("--", 0) == 0)
            throw korv::Error("unknown option " + a);
        else if (const size_t eq = a.find('='); eq != std::string::npos)
            sources.push_back({a.substr(0, eq), a.substr(eq + 1), group});
        else
            sources.push_back({fs::path(a).filename().string(), a, group});
    }
    if (out.empty())
        throw korv::Error("usage: make_payload --out FILE [--program SETUP] [--setupinfo INFO] [--lines LINES] "
                          "[--group N] [--dir FOLDER] [NAME=PATH | PATH] ...");
    const std::string temp = out + ".part";
    if (!program.empty())
        fs::copy_file(program, temp, fs::copy_options::overwrite_existing);
    TPak pak;
    if (!pak.OpenPayload(temp, program.empty(), !program.empty()))
        throw korv::Error("Cannot open " + temp);
    const auto addBlock = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        const int32_t index = pak.AddPayloadEntry(name, "", 0);
        if (!bytes.empty() && !pak.WriteEntryFromBuffer(index, bytes.data(), bytes.size()))
            throw korv::Error("Cannot write " + temp);
    };
    TCompiler compiler;
    if (!source.empty()) {
        std::ifstream in(source, std::ios::binary);
        if (!in)
            throw korv::Error("Cannot open " + source);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string scriptFolder = fs::absolute(source).parent_path().string();
        compiler.BaseFolder = base.empty() ? scriptFolder : base;
        compiler.ToolFolder = tools.empty() ? scriptFolder : tools;
        compiler.OnMessage = [](const std::string& t) { std::printf("%s\n", t.c_str()); };
        if (!compiler.CompileText(text))
            throw korv::Error(source + " line " + std::to_string(compiler.ErrorLine + 1) + ": " + compiler.ErrorText);
        if (!script.empty())
            throw korv::Error("--script and --lines exclude each other");
    }
    if (!setupInfo.empty())
        addBlock("SetupInfo", ReadSetupInfo(setupInfo).SaveToBuffer());
    else if (!source.empty())
        addBlock("SetupInfo", compiler.SetupInfo.SaveToBuffer());
    if (!script.empty())
        addBlock("CompiledLines", ReadScript(script).SaveToBuffer());
    else if (!source.empty())
        addBlock("CompiledLines", compiler.Lines.SaveToBuffer());
    for (size_t g = 0; g < compiler.Files.Groups.size() && !source.empty(); ++g)
        for (const TCompilerFile& f : compiler.Files.Groups[g].Files)
            sources.push_back({f.ArchiveName, f.SourcePath, static_cast<uint16_t>(g)});
    if (!source.empty()) {
        AddLayoutSet(compiler.ToolFolder, compiler.SetupInfo.PagesName, "", sources);
        AddLayoutSet(compiler.ToolFolder, compiler.SetupInfo.UninstallPagesName, "UNINSTALL_", sources);
    }
    for (const TEntrySource& s : sources) {
        const int32_t index = pak.AddPayloadEntry(s.Name, s.Path, s.Group);
        if (!pak.WriteEntryFromFile(index) && fs::file_size(s.Path) != 0)
            throw korv::Error("Cannot write " + temp);
    }
    pak.WritePayloadDirectory();
    pak.ClosePayload();
    fs::rename(temp, out);
    std::printf("%s: %zu entries\n", out.c_str(), pak.Count());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_payload: %s\n", e.what());
        return 1;
    }
}

#pragma once
// The build side of install scripts: the text of a script becomes the
// compiled lines the installer runs, the files its commands name are
// collected into payload groups, labels become line indexes and the pak
// passwords are scrambled.
//
// Script text, one script line per text line: a keyword and its parameters
// separated by blanks or tabs, a parameter with blanks in double quotes.
// "label NAME" defines a label; an empty line or one starting with ";" does
// nothing. Source paths are local (either separator) and relative to the
// script's folder unless absolute.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "installer/complines.h"
#include "installer/setupinfo.h"

namespace korv::setup {

struct TCompilerFile {
    std::string SourcePath;
    std::string ArchiveName; // '\' between folder names
    uint16_t Group = 0;
};

struct TCompilerGroup {
    std::string Name; // lower-cased; empty for file groups
    std::vector<TCompilerFile> Files;
};

class TCompiler;

class TCompilerFileList {
public:
    explicit TCompilerFileList(TCompiler& owner) : owner_(owner) { Reset(); }
    void Reset();
    void EnsureGroup(uint16_t group, const std::string& name);
    // A file, or a folder tree scanned breadth first (sub-folders sorted by
    // name); a path that is neither adds nothing.
    void AddSource(const std::string& path, uint16_t group, const std::string& prefix, bool absolute,
                   const std::string& groupName);
    void AddFile(const std::string& fullPath, const std::string& archiveName, const std::string& prefix,
                 uint16_t group);
    // The first group from 1 up with this group's non-empty name; else group.
    uint16_t FindGroupByName(uint16_t group) const;
    // A file of that name in another group of the same non-empty name.
    bool FindDuplicate(const std::string& archiveName, uint16_t group, uint16_t& foundGroup,
                       size_t& fileIndex) const;

    std::vector<TCompilerGroup> Groups;
    int32_t FileCount = 0;
    uint16_t GroupCounter = 0;

private:
    TCompiler& owner_;
};

class TCompiler {
public:
    TCompiler() : Files(*this) {}

    // Compiles a script text: parses its lines, does each command's build
    // work and resolves the labels. False with ErrorText and ErrorLine (0-based
    // source line) set on the first error.
    bool CompileText(const std::string& text);
    // Build work of one line of Lines.
    void CompileLine(size_t index);
    // The last label line of that name (case ignored) as a decimal index,
    // or a label that is itself a number; else ErrorText is set.
    std::string ResolveLabel(const std::string& label, int32_t sourceLine);

    void Message(const std::string& text) const { if (OnMessage) OnMessage(text); }
    void Detail(const std::string& text) const { if (OnDetail) OnDetail(text); }

    std::function<void(const std::string&)> OnMessage, OnDetail;
    std::string BaseFolder;  // local; empty: paths as written
    std::string ToolFolder;  // the folder of languages/ and layout/
    TSetupInfoFile SetupInfo;
    TCompLines Lines;
    TCompilerFileList Files;
    std::string ErrorText;
    int32_t ErrorLine = -1;

private:
    void Fail(const std::string& text, int32_t line);
    void ResolveTarget(TCompLine& line, size_t i);
    void AddGroup(TCompLine& line, size_t sourceIndex, const std::string& groupName);
};

} // namespace korv::setup

#pragma once
// Data-file lookup: every data file is named by its relative path (such as
// "Texts\texts.bin") and found in the mod pak first (while a mod is active),
// then in the game pak with everything linked into it. Face data has its own
// pair: the mod pak, then the face pak. The same family turns a name into
// its language variant ("Texts\#GER\texts.bin").
//
// Nothing here raises for a missing file: it gives false, nothing, size 0, an
// unchanged name or an unbound record.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/textfile.h"

namespace korv {

class TPak;
class TFileList;
struct TBitmap;

using TDataBlock = std::vector<uint8_t>;

// One place data files are found in (a pak, or a folder of loose files): the
// seam between the lookup and the archives.
class TDataSource {
public:
    virtual ~TDataSource() = default;
    // Whether the source holds the name (an existence query: a miss is no warning).
    virtual bool Has(const std::string& name) = 0;
    // The whole file, decoded; size as for LoadDataFileSized.
    virtual std::optional<TDataBlock> Load(const std::string& name, int32_t& size) = 0;
    // The disk path of the name for a folder of loose files, else the name.
    virtual std::string ExpandOverlayPath(const std::string& name) = 0;
    // Adds the files of a folder (and, with a folder mask, its subfolders)
    // that the list does not hold yet. A source that cannot list adds nothing.
    virtual void FindFiles(const std::string& folder, const std::string& fileMask, const std::string& folderMask,
                           TFileList& list, const std::vector<std::string>* onlyNames,
                           const std::vector<std::string>* exceptNames);
};

// A pak as a data source.
class TPakDataSource : public TDataSource {
public:
    explicit TPakDataSource(TPak& pak) : pak_(pak) {}
    bool Has(const std::string& name) override;
    std::optional<TDataBlock> Load(const std::string& name, int32_t& size) override;
    std::string ExpandOverlayPath(const std::string& name) override;
    void FindFiles(const std::string& folder, const std::string& fileMask, const std::string& folderMask,
                   TFileList& list, const std::vector<std::string>* onlyNames,
                   const std::vector<std::string>* exceptNames) override;
    TPak& Pak() { return pak_; }

private:
    TPak& pak_;
};

// Loose files below one folder (names are matched without regard to case).
class TFolderDataSource : public TDataSource {
public:
    explicit TFolderDataSource(std::string folder);
    bool Has(const std::string& name) override;
    std::optional<TDataBlock> Load(const std::string& name, int32_t& size) override;
    std::string ExpandOverlayPath(const std::string& name) override;
    void FindFiles(const std::string& folder, const std::string& fileMask, const std::string& folderMask,
                   TFileList& list, const std::vector<std::string>* onlyNames,
                   const std::vector<std::string>* exceptNames) override;
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_; // ends in '/'
};

// Files held in memory under their names (compared without case, "/" and
// "\\" alike), for tools, tests and fuzzing. Its listing is empty.
class TMemoryDataSource : public TDataSource {
public:
    static std::string Key(const std::string& name);
    void Put(const std::string& name, TDataBlock bytes) { files_[Key(name)] = std::move(bytes); }
    bool Has(const std::string& name) override;
    std::optional<TDataBlock> Load(const std::string& name, int32_t& size) override;
    std::string ExpandOverlayPath(const std::string& name) override { return name; }
    void FindFiles(const std::string&, const std::string&, const std::string&, TFileList&,
                   const std::vector<std::string>*, const std::vector<std::string>*) override {}

private:
    std::map<std::string, TDataBlock> files_;
};

// The search orders, first to last: data files (the mod pak while a mod is
// active, then the game pak) and face data (the mod pak, then the face pak).
// The data set-up installs them; the sources stay owned by the caller.
void SetDataSources(std::vector<TDataSource*> data, std::vector<TDataSource*> face);

// The chosen language ("#GER", empty for English) and the detected one, the
// fallback of LocalizeDataName; set by the data set-up.
extern std::string LangCode;
extern std::string LangCode2;

bool DataFileExists(const std::string& name);
std::optional<TDataBlock> ReadDataFile(const std::string& name);
std::optional<TDataBlock> LoadDataFile(const std::string& name);
// size: the member's size, 0 when missing, -1 when it exists but could not
// be read whole (as the last pak asked reported it).
std::optional<TDataBlock> LoadDataFileSized(const std::string& name, int32_t& size);
// Fills the list with the file's lines when a data pak has it; otherwise
// leaves the list as it was. Returns whether a pak had it.
bool LoadDataStringList(std::vector<std::string>& list, const std::string& name);
// Binds a text record to the first data pak that has the name; leaves it
// untouched when none has.
void AssignDataFile(TTextRecord& record, const std::string& name);
void AssignFaceDataFile(TTextRecord& record, const std::string& name);
// Decodes the BMP file of the first data pak that has the name into bitmap;
// nothing happens when none has it. Raises "Cannot load bitmap " + name when
// that pak cannot give its bytes, and the decoder's error for a damaged file.
void LoadDataBitmap(TBitmap& bitmap, const std::string& name);
// The disk path a writer uses for a data name: the file's path in the first
// folder pak that has it, else the name unchanged.
std::string ResolveDataPath(const std::string& name);
// A listing of a data folder over the data paks in order; a name the mod
// pak lists shadows the game pak's file of that name.
void FindDataFiles(const std::string& folder, const std::string& fileMask, const std::string& folderMask,
                   const std::vector<std::string>* onlyNames, const std::vector<std::string>* exceptNames,
                   TFileList& list);
// The language variant of a name ("Texts\texts.bin" with "#GER" gives
// "Texts\#GER\texts.bin").
std::string LanguageVariant(const std::string& name, const std::string& code);
// The data name to load for a name: its variant in the chosen language, else
// in the detected language, else the name unchanged.
std::string LocalizeDataName(const std::string& name);
// The localised name in one source: the chosen language's variant, else the
// detected language's; the empty text when it has neither.
std::string FindLocalizedFile(const std::string& name, TDataSource& source);
// The same in one pak, giving the name itself when it has neither.
std::string PakFindLocalizedFile(TPak& pak, const std::string& name);

// Lines of a text file's bytes, as the platform's line reader cuts them
// (CR, LF or CR LF end a line; a last line without line end counts).
std::vector<std::string> SplitTextLines(const TDataBlock& bytes);

} // namespace korv

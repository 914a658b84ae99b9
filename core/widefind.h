#pragma once
// A file search that returns wide names, with the contract of the classic
// FindFirst / FindNext / FindClose: a pattern of a folder and a name with the
// wildcards '*' and '?', matched without regard to case, and an attribute
// mask that admits hidden entries and folders only when asked for. Entries
// come in the order of their upper-cased names, the same on every machine.
#include <cstdint>
#include <memory>
#include <string>

namespace korv {

constexpr int32_t faReadOnly = 0x01, faHidden = 0x02, faSysFile = 0x04, faVolumeID = 0x08, faDirectory = 0x10,
                  faArchive = 0x20, faAnyFile = 0x3F;

// Results of the search calls, with the system's numbers.
constexpr int32_t kErrorFileNotFound = 2, kErrorPathNotFound = 3, kErrorNoMoreFiles = 18;

struct TSearchRecW {
    int32_t Time = 0;        // local last-write time in the DOS date-and-time packing
    int64_t Size = 0;        // bytes
    int32_t Attr = 0;        // fa* flags of the entry
    std::u16string Name;     // the entry's name, without its folder
    int32_t ExcludeAttr = 0; // entries with any of these flags are skipped
    std::shared_ptr<struct TFindState> FindHandle;
};

// Starts a search; fills rec with the first entry that has none of the
// excluded attributes (the complement of attributes within hidden, system,
// volume label and folder). Returns 0, or an error number after closing the
// search. '\' and '/' both separate folders; names on disk are UTF-8. Hidden
// entries are those whose name begins with '.'.
int32_t FindFirstW(const std::u16string& pattern, int32_t attributes, TSearchRecW& rec);
// The next entry: 0, or kErrorNoMoreFiles at the end.
int32_t FindNextW(TSearchRecW& rec);
void FindCloseW(TSearchRecW& rec);

// Whether name matches a pattern with '*' and '?', without regard to case.
// "*.*" matches every name, as on the system the data files come from.
bool MatchesMaskW(const std::u16string& name, const std::u16string& mask);

} // namespace korv

#pragma once
// The settings store that stands for the registry of the current user.
//
// Keys keep their Windows paths ("HKEY_CURRENT_USER\Software\Quarn\Korvath"),
// values keep their types and raw bytes. Key paths and value names compare
// without regard to case, as in the registry. Everything lives in one text
// file, by default $XDG_CONFIG_HOME/korvath/registry.txt (else
// ~/.config/korvath/registry.txt), read at start and replaced atomically on
// every change, so that a crash never loses a change that had returned. Two
// processes may share the file: each change takes a lock on the file, picks
// up what the other wrote and writes the whole. A damaged file reads as empty,
// is renamed aside ("registry.txt.damaged", ".damaged1", ...) and reported.
//
// File layout, one item a line, LF line ends:
//   Korvath settings 1
//   [HKEY_CURRENT_USER\Software\Quarn\Korvath]
//   "Gamma"=sz:"1"
//   "Blob"=hex(3):00,7f,ff
//   end
// Strings are UTF-8 between double quotes with \\ , \" and \uXXXX (one UTF-16
// code unit: control characters and lone surrogates) as the only escapes.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace korv::platform {

constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

// Limits of the store (those of the registry, and a bound on the file).
constexpr size_t kRegMaxKeyComponent = 255;
constexpr size_t kRegMaxKeyDepth = 512;
constexpr size_t kRegMaxValueName = 16383;
constexpr size_t kRegMaxValueData = 1 << 20;
constexpr size_t kRegMaxFileSize = 16 << 20;

struct TRegValue {
    uint32_t type = kRegSz;
    std::string data; // raw bytes; a REG_SZ value holds UTF-16LE code units
    bool operator==(const TRegValue&) const = default;
};

// A REG_SZ value holding the given code units.
TRegValue RegStringValue(std::u16string_view text);
// The value's bytes taken as UTF-16LE code units (an odd last byte is dropped).
std::u16string RegValueUnits(const TRegValue& value);

// The content of a store. Maps are keyed by the case-folded path or name.
// `keys` holds each key that was created or read from a key line, once; the
// parents of a key exist through it and are not held of their own (so the
// content and the file it writes grow with the paths given, not with the
// prefixes of every path). A parent is held once it gets values, or once it
// would otherwise vanish with the last key below it.
struct TRegContent {
    struct Value {
        std::u16string name;
        TRegValue value;
    };
    struct Key {
        std::u16string path;
        std::map<std::u16string, Value> values;
    };
    std::map<std::u16string, Key> keys;
};

// A key path is valid when it has 1..512 components of 1..255 code units, no
// control characters and no lone surrogates.
bool ValidKeyPath(std::u16string_view path);

// Adds the key, and with it all its parents, unless it exists (itself or
// through a key below it); false for an invalid path.
bool AddKey(TRegContent& content, std::u16string_view path);
// Whether the key exists: held of its own or the parent of one that is.
bool HasKey(const TRegContent& content, std::u16string_view path);

// The file text of a content, and back. Parsing is strict: anything that this
// writer would not have written (apart from blank lines) makes the whole text
// damaged, and the reason goes to error.
std::string FormatRegistryText(const TRegContent& content);
std::optional<TRegContent> ParseRegistryText(std::string_view text, std::string* error = nullptr);

class TRegistryStore {
public:
    // Reads the file (a missing file is an empty store).
    explicit TRegistryStore(std::string fileName);
    TRegistryStore(const TRegistryStore&) = delete;
    TRegistryStore& operator=(const TRegistryStore&) = delete;

    const std::string& FileName() const { return file_; }

    // Creates the key with all missing parents; false when the path is invalid
    // or the file cannot be written.
    bool CreateKey(std::u16string_view path);
    bool KeyExists(std::u16string_view path);
    std::optional<TRegValue> QueryValue(std::u16string_view path, std::u16string_view name);
    // Sets a value of an existing key; returns once the file on the disk holds it.
    bool SetValue(std::u16string_view path, std::u16string_view name, const TRegValue& value);
    bool DeleteValue(std::u16string_view path, std::u16string_view name);
    // Deletes a key with its values; false when it is missing or has sub-keys.
    bool DeleteKey(std::u16string_view path);

    // True when a damaged file could not be put aside: the store then keeps
    // its hands off the file and every change fails.
    bool ReadOnly() const { return readOnly_; }

private:
    struct Stamp {
        bool exists = false;
        unsigned long long dev = 0, ino = 0, size = 0;
        long long mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp CurrentStamp() const;
    void RemoveStaleTempFiles() const;
    void RefreshLocked();
    template <class Change> bool Commit(Change change);

    std::mutex mutex_;
    std::string file_;
    TRegContent content_;
    Stamp stamp_;
    bool loaded_ = false;
    bool readOnly_ = false;
};

// The folder of the default store, ending in '/'.
std::string RegistryFolder();
// The store of the current user, opened at its first use.
TRegistryStore& Registry();
// Points the default store at another folder (tests, tools); the next call
// of Registry() opens the store there. An empty folder returns to the default.
void OverrideRegistryFolder(const std::string& folder);

// Receives the store's warnings (a damaged file, a failed write) in addition
// to standard error; the log installs itself here.
using TRegistryWarningHook = void (*)(const std::string& text);
void SetRegistryWarningHook(TRegistryWarningHook hook);

} // namespace korv::platform

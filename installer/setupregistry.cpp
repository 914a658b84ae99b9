/*
 * Reads, writes and compares string values that install scripts keep in the settings store. A
 * script's root name and key become one store path in RegistryKeyPath, texts are converted between
 * code page 1252 and UTF-16 at the store's edge, and calls go to whichever store SetupStore()
 * returns. The comparisons build on ReadRegistryString, so they share its handling of missing
 * keys.
 */
#include "installer/setupregistry.h"

#include <algorithm>

#include "installer/binhelpers.h"
#include "core/pakformat.h"
#include "platform/codepage.h"
#include "platform/registry.h"

namespace korv::setup {
namespace {

class TPlatformStore final : public TSetupStore {
public:
    bool CreateKey(std::u16string_view path) override { return platform::Registry().CreateKey(path); }
    bool KeyExists(std::u16string_view path) override { return platform::Registry().KeyExists(path); }
    std::optional<platform::TRegValue> QueryValue(std::u16string_view path, std::u16string_view name) override {
        return platform::Registry().QueryValue(path, name);
    }
    bool SetValue(std::u16string_view path, std::u16string_view name, const platform::TRegValue& value) override {
        return platform::Registry().SetValue(path, name, value);
    }
};

TSetupStore* gStore = nullptr;

} // namespace

// The store is not owned: the caller keeps it alive until another one, or nullptr, is set.
void SetSetupStore(TSetupStore* store) { gStore = store; }

TSetupStore& SetupStore() {
    static TPlatformStore platformStore;
    return gStore ? *gStore : platformStore;
}

std::string StoreString(const std::u16string& keyPath, const std::string& valueName) {
    const auto value = SetupStore().QueryValue(keyPath, platform::Cp1252ToUtf16(valueName));
    if (!value || value->type != platform::kRegSz)
        return std::string();
    // The stored data may include its terminator or more text behind it; only the part before the
    // first NUL counts, so that comparisons with script texts work.
    std::string text = platform::Utf16ToCp1252(platform::RegValueUnits(*value));
    if (const size_t nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    return text;
}

std::string RegistryKeyPath(const std::string& rootName, const std::string& key) {
    std::string path = RegRootName(RegRootIndex(rootName));
    path.reserve(path.size() + key.size() + 1);
    // Each run of characters between separators becomes one part.
    size_t from = 0;
    // Both slash kinds separate parts: "\Software\\Game/" below HKCU gives
    // "HKEY_CURRENT_USER\Software\Game". A missing separator counts as key.size(), which makes the
    // last part end the loop.
    while (from < key.size()) {
        const size_t to = std::min(key.find_first_of("\\/", from), key.size());
        if (to > from) {
            path += '\\';
            path.append(key, from, to - from);
        }
        from = to + 1;
    }
    return path;
}

bool WriteRegistryString(const std::string& rootName, const std::string& key, const std::string& valueName,
                         const std::string& value) {
    const std::u16string path = platform::Cp1252ToUtf16(RegistryKeyPath(rootName, key));
    TSetupStore& store = SetupStore();
    // The key has to exist before a value can be set in it, so a failure here skips the write.
    if (!store.CreateKey(path))
        return false;
    return store.SetValue(path, platform::Cp1252ToUtf16(valueName),
                          platform::RegStringValue(platform::Cp1252ToUtf16(value)));
}

std::optional<std::string> ReadRegistryString(const std::string& rootName, const std::string& key,
                                              const std::string& valueName) {
    const std::u16string path = platform::Cp1252ToUtf16(RegistryKeyPath(rootName, key));
    TSetupStore& store = SetupStore();
    // Reading creates a missing key as a side effect. Such a key then yields an empty text, not
    // nullopt.
    if (!store.KeyExists(path) && !store.CreateKey(path))
        return std::nullopt;
    return StoreString(path, valueName);
}

bool RegistryValueEquals(const std::string& rootName, const std::string& key, const std::string& valueName,
                         const std::string& expected) {
    const auto value = ReadRegistryString(rootName, key, valueName);
    // A missing value reads as empty and therefore equals an empty expected text.
    return value && *value == expected;
}

bool RegistryConditionHolds(const std::string& rootName, const std::string& key, const std::string& valueName,
                            const std::string& expected, const std::string& sw) {
    const std::string s = PakUpperCase(sw);
    const bool invert = s == "0" || s == "FALSE" || s == "F";
    // The != works as an exclusive or: an equal value with sw "0" gives true != true, which is
    // false. A key that cannot be opened counts as unequal, so the inverted condition holds for
    // it.
    return RegistryValueEquals(rootName, key, valueName, expected) != invert;
}

std::string RegistryEntryText(const std::string& rootName, const std::string& key, const std::string& valueName,
                              const std::string& value) {
    // Uses the root name and key as the script gave them, not the joined store path.
    return "\"" + rootName + "\" \"" + key + "\" \"" + valueName + "\" \"" + value + "\"";
}

} // namespace korv::setup

#pragma once
// Registry values of install scripts, kept in the settings store of the
// platform. A script names a root (HKLM, HKCU, HKCR, HKU, HKCC; any other
// name means HKLM) and a key below it; the store keeps the key under the
// root's long name ("HKEY_CURRENT_USER\Software\...").
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace korv::setup {

// The store that the registry work of the scripts goes through: the
// platform's settings store of the user unless another is set (a fuzz
// target's store in memory).
class TSetupStore {
public:
    virtual ~TSetupStore() = default;
    // As platform::TRegistryStore: a key with its missing parents, false for
    // an invalid path or a store that cannot be written.
    virtual bool CreateKey(std::u16string_view path) = 0;
    virtual bool KeyExists(std::u16string_view path) = 0;
    virtual std::optional<platform::TRegValue> QueryValue(std::u16string_view path, std::u16string_view name) = 0;
    virtual bool SetValue(std::u16string_view path, std::u16string_view name, const platform::TRegValue& value) = 0;
};
// nullptr returns to the platform's store.
void SetSetupStore(TSetupStore* store);
TSetupStore& SetupStore();

// A string value of the store as 8-bit text, cut at a terminating NUL;
// empty when it is missing or no string.
std::string StoreString(const std::u16string& keyPath, const std::string& valueName);
// The store path of a key: the long root name, a backslash and the key with
// empty components (doubled, leading or trailing backslashes) dropped.
std::string RegistryKeyPath(const std::string& rootName, const std::string& key);
// Opens (creates) the key and sets the string value; false when the key path
// is invalid or the store cannot be written.
bool WriteRegistryString(const std::string& rootName, const std::string& key, const std::string& valueName,
                         const std::string& value);
// Opens (creates) the key and reads the string value: empty when it is
// missing or not a string; none when the key cannot be opened.
std::optional<std::string> ReadRegistryString(const std::string& rootName, const std::string& key,
                                              const std::string& valueName);
// True when the value equals expected exactly; an unopenable key is unequal.
bool RegistryValueEquals(const std::string& rootName, const std::string& key, const std::string& valueName,
                         const std::string& expected);
// The equality, inverted when sw is "0", "false" or "f" (case ignored).
bool RegistryConditionHolds(const std::string& rootName, const std::string& key, const std::string& valueName,
                            const std::string& expected, const std::string& sw);
// The uninstall list's form: four fields in double quotes, single blanks.
std::string RegistryEntryText(const std::string& rootName, const std::string& key, const std::string& valueName,
                              const std::string& value);

} // namespace korv::setup

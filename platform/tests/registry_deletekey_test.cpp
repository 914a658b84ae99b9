/*
 * Checks that a registry key can be deleted only when no key lies below it, and that the deletion
 * reaches the file. The first store makes its changes and is destroyed before a second one reads
 * the same file.
 */
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "platform/tests/temp_folder.h"

namespace korv::platform {
namespace {

TEST(RegistryDeleteKey, OnlyAKeyWithoutSubKeysGoes) {
    korv::testing::TempFolder tmp;
    const std::u16string parent = u"HKEY_LOCAL_MACHINE\\Soft\\Uninstall";
    const std::u16string key = parent + u"\\Korvath";
    {
        TRegistryStore store(tmp / "registry.txt");
        ASSERT_TRUE(store.CreateKey(key));
        ASSERT_TRUE(store.SetValue(key, u"DisplayName", RegStringValue(u"Korvath")));
        EXPECT_FALSE(store.DeleteKey(parent));
        EXPECT_FALSE(store.DeleteKey(parent + u"\\Korv")); // a prefix is not a sub-key
        EXPECT_TRUE(store.DeleteKey(u"hkey_local_machine\\soft\\uninstall\\KORVATH"));
        EXPECT_FALSE(store.KeyExists(key));
        // The parent was never created by name; it came with the key and must outlive it.
        EXPECT_TRUE(store.KeyExists(parent));
        EXPECT_FALSE(store.DeleteKey(key));
    }
    TRegistryStore again(tmp / "registry.txt");
    EXPECT_FALSE(again.KeyExists(key));
    EXPECT_TRUE(again.DeleteKey(parent));
}

} // namespace
} // namespace korv::platform

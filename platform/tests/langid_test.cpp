/*
 * Checks the mapping from locale names to Windows language numbers, and the measuring of free disk
 * space for folders that may not exist yet.
 */
#include "platform/langid.h"

#include <gtest/gtest.h>

#include "platform/diskspace.h"
#include "platform/xdgfolders.h"
#include "temp_folder.h"

namespace korv::platform {
namespace {

TEST(LangId, FromLocaleNames) {
    // A known language with an unknown country falls back to its main form: de_XX gives 0x0407. An
    // unknown language gives 0x0409, as C does.
    const struct {
        const char* locale;
        uint16_t id;
    } cases[] = {{"en_US.UTF-8", 0x0409}, {"en_GB", 0x0809},     {"de_DE.UTF-8", 0x0407}, {"de_AT.UTF-8@euro", 0x0C07},
                 {"de", 0x0407},          {"de_XX", 0x0407},     {"pt_BR", 0x0416},       {"fr-CA", 0x0C0C},
                 {"C", 0x0409},           {"POSIX", 0x0409},     {"", 0x0409},            {"xx_YY", 0x0409}};
    for (const auto& c : cases)
        EXPECT_EQ(LangIdFromLocale(c.locale), c.id) << c.locale;
}

TEST(DiskSpace, MeasuresTheNearestExistingFolder) {
    korv::testing::TempFolder temp;
    const int64_t here = FreeDiskSpace(temp.Path());
    EXPECT_GT(here, 0);
    EXPECT_GT(FreeDiskSpace(temp / "not/yet/there/"), 0);
    EXPECT_EQ(ApplicationsFolder(), DataHomeFolder() + "applications/");
}

} // namespace
} // namespace korv::platform

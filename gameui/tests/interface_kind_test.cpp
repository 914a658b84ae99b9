// The interface kind of a game by resolution and nation, its folders, and
// the side a loading picture names.
#include <gtest/gtest.h>

#include "gameui/interface_kind.h"

namespace korv::gameui {
namespace {

// Kinds run in threes by width: 1 to 3 for 1024, 4 to 6 for 800, 7 to 9 for 640. Within a three,
// nation 1 comes first, 3 second and 2 third, so 800 with nation 3 gives 5. The other widths tried
// count as 1024, and nations 0 and 4 count as 1.
TEST(InterfaceKind, KindByWidthAndNation) {
    const struct {
        int32_t width, nation, kind;
        const char* side;
        const char* folder;
    } cases[] = {
        {1024, 1, 1, "Amer\\", "Amer\\1024\\"}, {1024, 3, 2, "Rus\\", "Rus\\1024\\"},
        {1024, 2, 3, "Arab\\", "Arab\\1024\\"}, {800, 1, 4, "Amer\\", "Amer\\800\\"},
        {800, 3, 5, "Rus\\", "Rus\\800\\"},     {800, 2, 6, "Arab\\", "Arab\\800\\"},
        {640, 0, 7, "Amer\\", "Amer\\640\\"},   {640, 3, 8, "Rus\\", "Rus\\640\\"},
        {640, 2, 9, "Arab\\", "Arab\\640\\"},   {1280, 4, 1, "Amer\\", "Amer\\1024\\"},
        {576, 1, 1, "Amer\\", "Amer\\1024\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.nation));
        const int32_t k = ChooseInterfaceKind(c.width, c.nation);
        EXPECT_EQ(k, c.kind);
        EXPECT_EQ(InterfaceSideFolder(k), c.side);
        EXPECT_EQ(InterfaceFolder(k), c.folder);
    }
    // Kind 0 has a side folder but no interface folder.
    EXPECT_EQ(InterfaceSideFolder(0), "Alien\\");
    EXPECT_EQ(InterfaceFolder(0), "");
}

// The first two letters decide, in either case; sharing only the A is not enough, and an empty
// name gives -1.
TEST(InterfaceKind, PictureNames) {
    EXPECT_EQ(KindOfPictureName("Am01"), 1);
    EXPECT_EQ(KindOfPictureName("ru05_cont"), 2);
    EXPECT_EQ(KindOfPictureName("AR02"), 3);
    EXPECT_EQ(KindOfPictureName("Ap01"), -1);
    EXPECT_EQ(KindOfPictureName("multiplayer\\desert"), -1);
    EXPECT_EQ(KindOfPictureName(""), -1);
}

} // namespace
} // namespace korv::gameui

/*
 * Checks that without a display a message box returns the given default at once, and that the last
 * box shown can be read back.
 */
#include "platform/msgbox.h"

#include <gtest/gtest.h>

namespace korv::platform {
namespace {

TEST(MessageBox, HeadlessAnswersWithTheDefault) {
    SetHeadless(true);
    EXPECT_EQ(ShowMessageBox("Information", "Insert disc", TMsgButtons::OkCancel, TMsgKind::Information,
                             TMsgAnswer::Cancel),
              TMsgAnswer::Cancel);
    // The second call overwrites the record of the first.
    EXPECT_EQ(ShowMessageBox("Q", "Quit?", TMsgButtons::YesNo, TMsgKind::Warning, TMsgAnswer::Yes), TMsgAnswer::Yes);
    const auto rec = LastMessageBox();
    EXPECT_EQ(rec.title, "Q");
    EXPECT_EQ(rec.text, "Quit?");
}

} // namespace
} // namespace korv::platform

// The widget fixture with the sample interface files loaded for the first
// side's skin, for tests of skinned controls.
#pragma once

#include <cstdint>

#include "graphics/ui_params.h"
#include "toolkit/element_pieces.h"
#include "toolkit/interface_files.h"
#include "toolkit/tests/widget_fixture.h"

namespace korv::test {

class SkinnedWidgetTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        savedKind_ = InterfaceKind;
        InterfaceKind = 1;
        LoadInterfaceFiles();
    }
    void TearDown() override {
        WidgetTest::TearDown();
        FreeAllElementPieces();
        ClearInterfaceFiles();
        InterfaceKind = savedKind_;
    }

private:
    int32_t savedKind_ = 1;
};

} // namespace korv::test

// Pages.txt from outside: the page list, types and settings; every layout it
// names is the same small page, so repeated names raise korv::Error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "installer/wizard/pagecontrol.h"
#include "platform/error.h"
#include "platform/msgbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv::setup;
    korv::platform::SetHeadless(true);
    // The page list is cut after 64 lines: a page costs a layout, a panel and
    // its controls, and a longer list reaches no path that 64 lines miss
    // (every section kind, repeated names, every page type and index).
    size_t end = 0;
    for (int32_t lines = 0; end < size && lines < 64; ++end)
        if (data[end] == '\r') ++lines;
    const std::vector<uint8_t> pages(data, data + end);
    int32_t served = 0;
    TSEPageControl set([&](const std::string& name, std::vector<uint8_t>& content) {
        if (name == "Pages.txt") {
            content = pages;
            return true;
        }
        const std::string layout = "[C" + std::to_string(served++) + "]\rType=TLabel\rCaption=" + name + "\r";
        content.assign(layout.begin(), layout.end());
        return served % 3 != 0;
    });
    try {
        set.LoadPages("Pages.txt");
        for (int32_t i = -1; i <= static_cast<int32_t>(set.Pages.size()); ++i)
            set.ShowPage(i);
    } catch (const korv::Error&) {
    }
    return 0;
}

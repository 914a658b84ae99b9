// Lines from an IRC server, one per input line, handled as the chat's main
// thread does; lines starting with "/" are typed by the player instead (the
// commands that write files are left out). Nothing is connected.
#include "multiplayer/online/irc_chat.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string_view>

using namespace korv::multiplayer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A chat of its own per input: lists kept from input to input would
    // make every input end with more memory than it started with, and
    // libFuzzer would scan the whole heap for leaks after each.
    IrcSettings s;
    s.folder = "/nonexistent-korv-fuzz";
    auto irc = std::make_unique<TIRCThread>(s, IrcHooks{});
    irc->SetIRCParams("me", "_ZUZ_me", "", "");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto starts = [](std::string_view line, std::string_view command) {
        if (line.size() < command.size()) {
            return false;
        }
        for (size_t i = 0; i < command.size(); ++i) {
            if (std::toupper(uint8_t(line[i])) != uint8_t(command[i])) {
                return false;
            }
        }
        return true;
    };
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(at, std::min<size_t>(end - at, kIrcMaxLineBytes));
        if (!line.empty() && line[0] == '/') {
            if (!starts(line, "/LOG") && !starts(line, "/IGNORE") && !starts(line, "/MYIP")) {
                irc->SendText(std::string(line), "");
            }
        } else {
            irc->HandleLine(line, false);
        }
        irc->SelectPlayer(int32_t(size % 5) - 1);
        at = end + 1;
    }
    if (irc->ChatLines().size() > kIrcMaxLines || irc->Players().size() > kIrcMaxLines) {
        std::abort();
    }
    return 0;
}

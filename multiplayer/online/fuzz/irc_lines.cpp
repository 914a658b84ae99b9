// Lines from an IRC server, one per input line, handled as the chat's main
// thread does; lines starting with "/" are typed by the player instead (the
// commands that write files are left out). Nothing is connected.
#include "multiplayer/online/irc_chat.h"

#include <cstdlib>
#include <memory>

using namespace korv::multiplayer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A chat of its own per input: lists kept from input to input would
    // make every input end with more memory than it started with, and
    // libFuzzer would scan the whole heap for leaks after each.
    IrcSettings s;
    s.folder = "/nonexistent-korv-fuzz";
    auto irc = std::make_unique<TIRCThread>(s, IrcHooks{});
    irc->SetIRCParams("me", "_ZUZ_me", "", "");
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(at, std::min<size_t>(end - at, kIrcMaxLineBytes));
        if (!line.empty() && line[0] == '/') {
            std::string up = line.substr(0, 7);
            for (char& c : up) {
                c = char(std::toupper(uint8_t(c)));
            }
            if (up.rfind("/LOG", 0) != 0 && up.rfind("/IGNORE", 0) != 0 && up.rfind("/MYIP", 0) != 0) {
                irc->SendText(line, "");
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

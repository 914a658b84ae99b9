// The lobby chat's connection to its IRC server: the input is what the
// server sends, read by the chat's connection reader from a stream (lines
// framed and cut as they arrive, PING answered at once, the rest queued)
// and then handled as the chat's main thread handles them. The input is cut
// to what the stream holds without a reader on the other side.
#include "multiplayer/online/irc_chat.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace korv;
using namespace korv::multiplayer;

namespace {
constexpr size_t kMaxInput = 64 << 10;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IrcSettings s;
    s.folder = "/nonexistent-korv-fuzz";
    auto irc = std::make_unique<TIRCThread>(s, IrcHooks{});
    irc->SetIRCParams("me", "_ZUZ_me", "", "");
    platform::TcpStream server;
    const std::string sent(reinterpret_cast<const char*>(data), std::min(size, kMaxInput));
    irc->ReadConnection([&](platform::TcpStream& stream) {
        if (!platform::TcpStream::ConnectPair(server, stream)) return false;
        server.Send(sent);
        server.Shutdown();
        return true;
    });
    irc->Drain();
    if (irc->ChatLines().size() > kIrcMaxLines || irc->Players().size() > kIrcMaxLines) std::abort();
    return 0;
}

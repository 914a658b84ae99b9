// Web service replies and their payloads: the checks, the error texts, the
// markup removal, the ";" lists with their numbers, and the digit shift,
// which must give back what it scrambled.
#include "multiplayer/online/web_reply.h"

#include <cstdlib>

using namespace korv::multiplayer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    std::string result;
    IsOkReply(reply);
    IsErr401Reply(reply);
    TranslateErrorReply(reply, result);
    ErrorReplyText(reply);
    StripTags(reply);
    SocketErrorText(reply);
    EncodeVersion(reply);
    std::vector<std::string> items;
    SplitList(IsOkReply(reply) ? reply.substr(3) : reply, items);
    for (const std::string& item : items) {
        int32_t n = 0;
        uint32_t u = 0;
        ParseInt32(item, n);
        ParseUInt32(item, u);
    }
    const int32_t seed = size > 0 ? int32_t(data[0]) - 100 : 7;
    if (DigitShift(DigitShift(reply, seed, 0), seed, 1) != reply) {
        std::abort();
    }
    return 0;
}

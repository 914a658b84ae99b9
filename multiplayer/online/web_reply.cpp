#include "multiplayer/online/web_reply.h"

#include "core/decimal.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace korv::multiplayer {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) {
        c = char(std::tolower(uint8_t(c)));
    }
    return s;
}

std::string Quoted(const std::string& text) { return "Error \"" + text + "\""; }

} // namespace

bool IsOkReply(const std::string& reply) { return reply.compare(0, 3, "OK:") == 0; }

bool IsErrorReply(const std::string& reply) {
    return reply.compare(0, 3, "ERR") == 0 && reply.compare(0, 6, "ERR401") != 0;
}

bool IsErr401Reply(const std::string& reply) { return reply.compare(0, 6, "ERR401") == 0; }

std::string ErrorReplyText(const std::string& reply) {
    std::string code, line;
    SplitAt('+', reply, code, line);
    if (reply.find('+') == std::string::npos) {
        line = "-1";
    }
    static const struct {
        const char* code;
        const char* text;
    } kTexts[] = {
        {"err400", "Bad Request"},          {"err401", "Unauthorised"},  {"err402", "Incompatible Version"},
        {"err403", "Unsupported Mod"},      {"err404", "Incorrect Mod Version"},
        {"err500", "Internal Server Error"}, {"err503", "Service Unavailable"},
    };
    std::string text = "Unknown Error";
    code = Lower(code);
    for (const auto& t : kTexts) {
        if (code == t.code) {
            text = t.text;
        }
    }
    return text + " On Line: " + line;
}

bool TranslateErrorReply(const std::string& reply, std::string& result) {
    if (!IsErrorReply(reply)) {
        return false;
    }
    result = ErrorReplyText(reply);
    return true;
}

bool CheckErr401Reply(const std::string& reply, const std::string& message, std::string& result) {
    if (!IsErr401Reply(reply)) {
        return false;
    }
    result = message;
    return true;
}

std::string StripTags(const std::string& text) {
    std::string out = text;
    for (size_t from = 0;;) {
        size_t open = out.find('<', from);
        if (open == std::string::npos) {
            return out;
        }
        size_t close = out.find('>', open);
        if (close == std::string::npos) {
            return out;
        }
        out.erase(open, close - open + 1);
        from = open;
    }
}

std::string SocketErrorText(const std::string& message) {
    if (message.size() >= 20 && message.compare(15, 5, "11004") == 0) {
        return "Not Connected To Internet";
    }
    return message;
}

void SplitAt(char separator, const std::string& text, std::string& head, std::string& rest) {
    size_t at = text.find(separator);
    if (at == std::string::npos) {
        head = text;
        rest.clear();
        return;
    }
    head = text.substr(0, at);
    rest = text.substr(at + 1);
}

void SplitList(const std::string& text, std::vector<std::string>& list) {
    // One pass over the text: a ';' at the very end closes the last item
    // without starting an empty one; an empty text is one empty item.
    list.clear();
    size_t at = 0;
    do {
        const size_t end = text.find(';', at);
        if (end == std::string::npos) {
            list.emplace_back(text, at);
            break;
        }
        list.emplace_back(text, at, end - at);
        at = end + 1;
    } while (at < text.size());
}

std::string DigitShiftKey(int32_t seed) {
    std::string formatted = FloatToStrDot(std::fabs(std::sin(double(seed))));
    std::string key;
    for (char c : formatted) {
        if (c >= '1' && c <= '9' && key.size() < 9) {
            key += c;
        }
    }
    return key.empty() ? "1" : key;
}

std::string DigitShift(const std::string& text, int32_t seed, int direction) {
    const std::string key = DigitShiftKey(seed);
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        int d = key[i % key.size()] - '0';
        out[i] = char(uint8_t(uint8_t(out[i]) + (direction == 0 ? d : -d)));
    }
    return out;
}

std::string RemoveDotsZerosDashes(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != '.' && c != '0' && c != '-') {
            out += c;
        }
    }
    return out;
}

std::string EncodeVersion(const std::string& version) {
    std::string rest = Lower(version), out;
    for (int step = 0; step < 4; ++step) {
        std::string component, next;
        for (size_t i = 0; i < rest.size(); ++i) {
            char c = rest[i];
            if (c >= '0' && c <= '9') {
                component += c;
            } else if (c == '.') {
                next = rest.substr(i + 1);
                break;
            } else if (c >= 'a' && c <= 'z') {
                next = std::to_string(c - 'a' + 1) + rest.substr(i + 1);
                break;
            }
        }
        rest = next;
        out += (step == 0 ? "" : ".") + component;
    }
    return out;
}

std::string IPv4ToText(uint32_t memoryOrderAddress) {
    const auto* b = reinterpret_cast<const uint8_t*>(&memoryOrderAddress);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
           std::to_string(b[3]);
}

bool IsIPv4Address(const platform::NetAddress& address) { return address.Family() == platform::kFamilyIp; }

std::string AddressText(const platform::NetAddress& address) {
    return std::to_string(address.bytes[4]) + "." + std::to_string(address.bytes[5]) + "." +
           std::to_string(address.bytes[6]) + "." + std::to_string(address.bytes[7]);
}

std::string ConnectionFailureText(const platform::HttpReply& reply) {
    if (reply.failure == platform::HttpFailure::HostNotFound) {
        return Quoted("Not Connected To Internet");
    }
    return Quoted(StripTags(SocketErrorText(reply.error)));
}

std::string ReplyFailureText(const std::string& reply) {
    std::string result;
    if (TranslateErrorReply(reply, result)) {
        return result;
    }
    return Quoted(StripTags(reply));
}

bool ParseInt32(const std::string& text, int32_t& value) {
    const char* end = text.data() + text.size();
    int32_t v = 0;
    auto r = std::from_chars(text.data(), end, v);
    if (text.empty() || r.ec != std::errc() || r.ptr != end) {
        return false;
    }
    value = v;
    return true;
}

bool ParseUInt32(const std::string& text, uint32_t& value) {
    const char* end = text.data() + text.size();
    uint32_t v = 0;
    auto r = std::from_chars(text.data(), end, v);
    if (text.empty() || r.ec != std::errc() || r.ptr != end) {
        return false;
    }
    value = v;
    return true;
}

std::string NotANumberText(const std::string& text) { return "'" + text + "' is not a valid integer value"; }

} // namespace korv::multiplayer

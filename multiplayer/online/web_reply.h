#pragma once
// What the clients of the two web services (the clan ladder, the master
// server) share: the reply grammar "OK:<payload>" / "ERR<code>[+<line>]",
// error texts for the player, markup removal, ";" lists, the digit shift
// both services speak, and small formatting routines. Plain functions.
#include "platform/http.h"
#include "platform/net_address.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv::multiplayer {

bool IsOkReply(const std::string& reply);
bool IsErrorReply(const std::string& reply);
bool IsErr401Reply(const std::string& reply);
// "Incorrect Mod Version On Line: 7" for ERR404+7; -1 without a line.
std::string ErrorReplyText(const std::string& reply);
bool TranslateErrorReply(const std::string& reply, std::string& result);
bool CheckErr401Reply(const std::string& reply, const std::string& message, std::string& result);
std::string StripTags(const std::string& text);
std::string SocketErrorText(const std::string& message);
inline std::string ExceptionText(const std::string& message) { return message; }
void SplitAt(char separator, const std::string& text, std::string& head, std::string& rest);
void SplitList(const std::string& text, std::vector<std::string>& list);
// The key of a seed: the digits 1 to 9 of |sin(seed)| written with
// FloatToStrDot, at most nine; "1" when none remain.
std::string DigitShiftKey(int32_t seed);
// Direction 0 adds the key digits to the character codes, 1 subtracts them
// (modulo 256).
std::string DigitShift(const std::string& text, int32_t seed, int direction);
std::string RemoveDotsZerosDashes(const std::string& text);
// "1.10b" gives "1.10.2.".
std::string EncodeVersion(const std::string& version);
// The four bytes of the address in memory order: 0x0100007F gives "127.0.0.1".
std::string IPv4ToText(uint32_t memoryOrderAddress);
bool IsIPv4Address(const platform::NetAddress& address);
// The dotted text of an IP address (no port).
std::string AddressText(const platform::NetAddress& address);

// The texts of a failed request: Error "<reason>".
std::string ConnectionFailureText(const platform::HttpReply& reply);
std::string ReplyFailureText(const std::string& reply);

// Reads a whole signed decimal number; false (result untouched) for anything
// else: blanks, a sign alone, a value out of range.
bool ParseInt32(const std::string& text, int32_t& value);
bool ParseUInt32(const std::string& text, uint32_t& value);
// The conversion message of a text that is not a number.
std::string NotANumberText(const std::string& text);

} // namespace korv::multiplayer

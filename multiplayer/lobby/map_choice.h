#pragma once
// What the host's choices of map, game type and options send: the map name
// (setting sub-kind 10; the server then puts every player back into team 0)
// and the option values (sub-kind 11; the server takes only the host's).
// The sender is the session's QueueSetting, or a recording double in tests.
#include "multiplayer/lobby/multi_desc.h"

#include <cstdint>
#include <functional>
#include <string>

namespace korv::multiplayer {

constexpr uint8_t kSettingMapName = 10;
constexpr uint8_t kSettingOption = 11;

// (sub-kind, a, text, target, b), as TMulti::QueueSetting takes them.
using TSettingSender = std::function<void(uint8_t, int32_t, const std::string&, int32_t, int32_t)>;

// The map name of a folder and one of its types.
std::string MapNameOf(const std::string& folder, const std::string& type);
// A map folder chosen: the map name becomes the folder with its first game
// type and is sent. Raises as FirstGameType for a folder without one.
std::string ChooseMap(const TSettingSender& send, const std::string& folder, bool ladder);
// A game type of the panel's folder chosen: the map name is sent.
std::string ChooseGameType(const TSettingSender& send, const std::string& folder, const std::string& type);
// After a parse: every check box and list option's default value.
void SendOptionDefaults(const TSettingSender& send, const tmultidesc& desc);
// The host changed an option's combo box to item: the value it stands for.
void SendOptionChange(const TSettingSender& send, const TMultiDescOption& option, int32_t item);

} // namespace korv::multiplayer

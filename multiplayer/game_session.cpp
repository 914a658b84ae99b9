#include "multiplayer/game_session.h"

#include "core/datasetup.h"
#include "core/inifile.h"
#include "core/pak.h"

#include <bit>
#include <memory>

namespace korv::multiplayer {

namespace {

std::unique_ptr<ProgramHooks> g_hooks;
std::unique_ptr<TMulti> g_session;

uint32_t ReadAddress(const TIniFile& ini, const char* key, uint32_t def) {
    std::string text = ini.ReadString("Network", key, "");
    uint32_t v = 0;
    return platform::ParseIpv4(text.c_str(), v) ? v : def;
}

} // namespace

ModIdentity ProgramHooks::ActiveMod() {
    ModIdentity m;
    m.name = ModName;
    if (!m.name.empty()) {
        m.versionText = ModVersionText;
        m.version = float(ModVersion);
        // The bits of the pak's CRC-32 as the join request's int32.
        m.checksum = std::bit_cast<int32_t>(ModPakCRC);
    }
    return m;
}

NetSettings ReadNetSettings(const TIniFile& ini) {
    NetSettings s;
    s.bindIpv4 = ReadAddress(ini, "BindAddress", s.bindIpv4);
    s.broadcastIpv4 = ReadAddress(ini, "BroadcastAddress", s.broadcastIpv4);
    int32_t port = ini.ReadInteger("Network", "ServerPort", s.serverPort);
    if (port >= 1 && port <= 65535) {
        s.serverPort = uint16_t(port);
    }
    return s;
}

void CreateGameSession() {
    if (g_session) {
        return;
    }
    const TIniFile& ini = SharedIniFile(GameFolder() + "korv.ini");
    g_hooks = std::make_unique<ProgramHooks>();
    g_session = std::make_unique<TMulti>(platform::SystemClock(), ReadNetSettings(ini), g_hooks.get());
}

void CloseGameSession() {
    if (g_session) {
        g_session->CloseNetwork();
        g_session.reset();
    }
    g_hooks.reset();
}

TMulti* GameSession() { return g_session.get(); }

} // namespace korv::multiplayer

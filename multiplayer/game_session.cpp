/*
 * Keeps the program's one multiplayer session and the hooks object it calls for mod questions and
 * reports. Creation reads the socket settings and gives the session a raw pointer to the hooks, so
 * the two must be freed in order. A mod switch the session asks for is only noted in the hooks,
 * and the caller has to take it before the session is closed.
 */
#include "multiplayer/game_session.h"

#include "core/datasetup.h"
#include "core/inifile.h"
#include "core/pak.h"
#include "multiplayer/join_dialog.h"
#include "platform/codepage.h"
#include "session/mods/mod_select.h"

#include <bit>
#include <memory>
#include <utility>

namespace korv::multiplayer {

namespace {

std::unique_ptr<ProgramHooks> g_hooks;
std::function<void()> g_disconnectionReport;
std::unique_ptr<TMulti> g_session;

uint32_t ReadAddress(const TIniFile& ini, const char* key, uint32_t def) {
    std::string text = ini.ReadString("Network", key, "");
    uint32_t v = 0;
    return platform::ParseIpv4(text.c_str(), v) ? v : def;
}

} // namespace

// The server's mod counts when it is installed here; the switch itself
// waits until the join has ended (TakeLobbyModSwitch).
bool ProgramHooks::ModInstalled(const std::string& name) {
    for (const std::string& dir : session::LocalMods())
        if (platform::EqualNoCaseAscii(dir, name)) return true;
    return false;
}

void ProgramHooks::ReportDisconnection() {
    if (g_disconnectionReport) g_disconnectionReport();
}

bool ProgramHooks::ShowJoinProgress(const std::string& text, TMulti& session) { return RunJoinDialog(session, text); }

// Kept apart from the session, so it can be set before creation and outlasts a close.
void SetDisconnectionReport(std::function<void()> report) { g_disconnectionReport = std::move(report); }

void ProgramHooks::SelectMod(const std::string& name) {
    pendingMod = name;
    modPending = true;
}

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
    // Checked before narrowing: 70000 is refused here, while a bare uint16_t cast would turn it
    // into 4464.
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
    // Freed after the session, which held a raw pointer to it; a switch not yet taken is lost
    // here.
    g_hooks.reset();
}

TMulti* GameSession() { return g_session.get(); }

std::optional<std::string> TakeLobbyModSwitch() {
    // Reading the flag also clears it, so a second call gives nullopt. The flag marks the request
    // because an empty name is a valid one.
    if (!g_hooks || !std::exchange(g_hooks->modPending, false)) return std::nullopt;
    return g_hooks->pendingMod;
}

} // namespace korv::multiplayer

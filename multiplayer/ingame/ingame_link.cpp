/*
 * Gives the in-game forms their access to the session. InGameLink returns the link set from
 * outside, or else keeps one of its own over the current session and replaces it when that session
 * changes.
 */
#include "multiplayer/ingame/ingame_link.h"

#include "multiplayer/game_session.h"
#include "multiplayer/session.h"
#include "platform/codepage.h"

namespace korv::multiplayer {

namespace {

class TSessionLink final : public TInGameLink {
public:
    explicit TSessionLink(TMulti& s) : s_(s) {}
    TMulti& Session() { return s_; }
    // Returns a copy, so changing it does not change the session; writes go through WithGame.
    tmultigame Game() override { return s_.Game(); }
    void StoreChatFlags(const std::array<uint8_t, 9>& flags) override {
        s_.WithGame([&](tmultigame& g) {
            for (size_t side = 1; side < flags.size(); ++side) g.sides[side].chat = flags[side];
        });
    }
    void SendChat(const std::string& text) override { s_.SendChat(text); }

private:
    TMulti& s_;
};

TInGameLink* g_link = nullptr;
std::unique_ptr<TSessionLink> g_sessionLink;

} // namespace

std::function<std::u16string(int32_t team)> MapTeamName;

std::unique_ptr<TInGameLink> SessionInGameLink(TMulti& session) { return std::make_unique<TSessionLink>(session); }

// The pointer is not owned: the caller keeps the link alive and sets null before destroying it.
void SetInGameLink(TInGameLink* link) { g_link = link; }

TInGameLink* InGameLink() {
    if (g_link != nullptr) return g_link;
    TMulti* s = GameSession();
    if (s == nullptr) {
        // The cached link holds a reference to its session, so it is dropped once there is none.
        // Callers should ask again rather than keep the pointer.
        g_sessionLink.reset();
        return nullptr;
    }
    if (!g_sessionLink || &g_sessionLink->Session() != s) g_sessionLink = std::make_unique<TSessionLink>(*s);
    return g_sessionLink.get();
}

std::u16string TeamName(int32_t team) {
    if (MapTeamName) return MapTeamName(team);
    return platform::Cp1252ToUtf16(std::to_string(team));
}

} // namespace korv::multiplayer

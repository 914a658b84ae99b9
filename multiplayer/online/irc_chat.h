#pragma once
// The lobby chat of the multiplayer start screen: a small IRC client. The
// chat thread, started by the first Connect, connects and sends; a reader thread takes the server's lines,
// answers PING at once and queues every other line; the main thread drains
// the queue (Drain, from the message loop), which is the only place the chat
// and player lists change. Every text and target sent loses its CR, LF and
// NUL characters, so a typed line stays one line; received lines are cut at
// 512 bytes. An empty host name switches the chat off: no connection.
#include "platform/tcp_stream.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace korv::multiplayer {

// The colours of the chat and player lists (0xRRGGBB; 0: the list's own).
enum IrcColour : uint32_t {
    kIrcGrey = 10066329,
    kIrcLightGrey = 12303291,
    kIrcBlue = 255,
    kIrcRed = 16711680,
    kIrcMagenta = 16711935,
    kIrcPurple = 10223772,
    kIrcDarkGrey = 5592405,
    kIrcViolet = 10749689,
    kIrcNormal = 0,
};

constexpr size_t kIrcMaxLines = 3000;
constexpr size_t kIrcMaxLineBytes = 512;
constexpr const char* kGameNickPrefix = "_ZUZ_";

struct ChatLine {
    std::string text;
    uint32_t colour = 0;
};
struct PlayerItem {
    std::string display; // with its leading blank; the header for item 0
    std::string nick;    // as received
    uint32_t colour = 0;
    int32_t kind = 0; // -1 a player of this game, 0 another user, 4 away
};

// Keeps 0-9, a-z, A-Z and []{}()_; with `lower`, capitals after the first
// character become small.
std::string SanitizeNick(const std::string& text, bool lower);
// The nick without the game's prefix.
std::string DisplayNick(std::string_view nick);
// The nick with a suffix "_<n>_" (n from 100 to 999), replacing one already there.
std::string MakeNickVariant(const std::string& nick, int32_t n);
// Text without CR, LF and NUL.
std::string OneLine(const std::string& text);

// What the chat needs of the rest of the program.
struct IrcHooks {
    std::function<std::string()> multiplayerName;
    // The session's player name and the registry's MultiPlayerName (/NICK).
    std::function<void(const std::string&)> renamePlayer;
    std::function<std::string()> myIp; // the master server's GetMyIP
    std::function<void(const std::string&)> setClipboard;
    std::function<void()> toggleScreen;
    // Wraps a line to the chat list's width (none: one piece).
    std::function<std::vector<std::string>(const std::string&)> wrap;
    // Whether a name is a player of this game (none: the nick prefix).
    std::function<bool(const std::string&)> isGamePlayer;
};

struct IrcSettings {
    std::string channel = "#korvath";
    uint16_t port = 6667;
    std::string folder; // beside the program: the ignore list and IRC_Logs
    int32_t connectTimeoutMs = 5000;
    uint16_t identPort = 0; // 0: no ident answerer
    uint32_t identIpv4 = 0; // where it listens (0: every network)
};

class TIRCThread {
public:
    TIRCThread(const IrcSettings& settings, IrcHooks hooks);
    ~TIRCThread();
    TIRCThread(const TIRCThread&) = delete;
    TIRCThread& operator=(const TIRCThread&) = delete;

    // Main thread.
    void SetIRCParams(const std::string& user, const std::string& nick, const std::string& password,
                      const std::string& realName);
    // What the start screen does when it is shown.
    void ConnectAs(const std::string& multiplayerName, const std::string& host);
    void Connect(const std::string& host);
    // A new nick (sanitised): kept for the next connection and, while
    // connected, sent to the server at once.
    void ChangeNick(const std::string& nick);
    bool IsConnected();
    void SendText(const std::string& text, const std::string& target);
    // Any thread.
    void Quit();
    // Applies the queued lines to the lists; returns how many.
    size_t Drain();

    // The lists, for the start screen's list boxes (main thread).
    const std::deque<ChatLine>& ChatLines() const { return chat_; }
    const std::vector<PlayerItem>& Players() const { return players_; }
    void SelectPlayer(int32_t index) { selected_ = index; }
    int32_t SelectedPlayer() const { return selected_; }
    bool ChatEditEnabled() const { return chatEdit_; }
    std::string Nick();
    std::vector<std::string> IgnoreList() const { return ignore_; }
    bool IsIgnored(std::string_view name) const;
    // A line as if the server had sent it (tests and the benchmark).
    void HandleLine(std::string_view line, bool sent);
    void AddChatLine(std::string_view text, uint32_t colour);
    // A connection read on the calling thread: `connect` connects the
    // stream that becomes the connection to the server, and its lines are
    // read until it ends, as the reader thread of a connection reads them
    // (tests and fuzz targets, which hold the server's end).
    void ReadConnection(const std::function<bool(platform::TcpStream&)>& connect);
    // The counter of lines queued by the reader (tests wait on it).
    uint64_t LinesQueued();
    bool WaitForLines(uint64_t count, int limitMs);

private:
    struct Connection;
    void Execute();
    void RunConnect();
    void RunSend();
    void Reader(Connection* c);
    void HandleNote(std::string_view note);
    void SendRaw(const std::string& line);
    void QuitWith(const std::string& reason);
    bool SlashCommand(const std::string& text);
    void Numeric(int code, std::string_view line, std::string_view rest);
    void PrivMsg(std::string_view sender, std::string_view target, std::string_view text);
    void NamesReply(std::string_view rest);
    void WhoReply(std::string_view line);
    // The list's entry for one name of a names reply; false for none.
    bool MakePlayer(std::string_view name, const std::string& own, PlayerItem& item) const;
    void AddPlayer(PlayerItem&& item);
    void RefreshPlayers();
    void ToggleIgnore();
    void SaveIgnoreList() const;
    void LoadIgnoreList();
    void SaveLog();
    bool IsGamePlayer(std::string_view nick) const;
    void Ident();

    IrcSettings settings_;
    IrcHooks hooks_;

    std::mutex m_; // everything the threads share below
    std::condition_variable cv_;
    uint8_t state_ = 0;
    bool stopRequested_ = false, quitting_ = false;
    std::string line_, target_, host_;
    std::string user_, nick_, altNick_, realName_, password_;
    std::shared_ptr<Connection> client_;
    bool haveClient_ = false;
    // What the reader received, what was sent, and the chat thread's own
    // notes; a note never comes from the network, whatever its text.
    enum class TQueued : uint8_t { Received, Sent, Note };
    std::deque<std::pair<std::string, TQueued>> queue_;
    uint64_t queued_ = 0;
    std::condition_variable queuedCv_;
    std::thread thread_;
    std::thread identThread_;
    platform::TcpListener ident_;

    // Main thread only.
    std::deque<ChatLine> chat_; // the oldest leave at the front
    std::vector<PlayerItem> players_;
    int32_t selected_ = -1;
    bool chatEdit_ = false;
    std::string ownName_;
    std::vector<std::string> ignore_;
};

} // namespace korv::multiplayer

/*
 * Keeps a connection to an IRC server and turns its traffic into coloured chat lines and a sorted
 * player list. The chat thread connects and sends, a reader thread per connection queues what
 * arrives, and Drain parses that queue on its caller's thread. The mutex m_ guards what the
 * threads share: names, queue, pending state and current connection. Chat lines, players,
 * selection and ignore list are used without it, so Drain and SendText must be called from one
 * thread. SetIRCParams or ConnectAs has to come first, since Connect alone does nothing.
 */
#include "multiplayer/online/irc_chat.h"

#include "core/random.h"
#include "multiplayer/online/web_reply.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace korv::multiplayer {

namespace {

using Sv = std::string_view;
constexpr size_t npos = Sv::npos;

// The cast matters: std::tolower is undefined for a negative value, which a plain char above 127
// can be.
char LowerChar(char c) { return char(std::tolower(uint8_t(c))); }

// Whether text starts with prefix, letter case aside (no lower-case copies:
// they cost a heap string per field of every line).
bool StartsNoCase(Sv text, Sv prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (LowerChar(text[i]) != LowerChar(prefix[i])) {
            return false;
        }
    }
    return true;
}

bool EqualsNoCase(Sv a, Sv b) { return a.size() == b.size() && StartsNoCase(a, b); }

// The pieces one after the other, in one string.
std::string Cat(std::initializer_list<Sv> parts) {
    size_t size = 0;
    for (Sv p : parts) {
        size += p.size();
    }
    std::string out;
    out.reserve(size);
    for (Sv p : parts) {
        out += p;
    }
    return out;
}

// Whether Lower(a) > Lower(b), without making the lower-case copies.
bool LowerGreater(const std::string& a, const std::string& b) {
    auto low = [](char c) { return uint8_t(std::tolower(uint8_t(c))); };
    // The ranges are swapped on purpose: b sorting before a means a is greater. "Bob" is greater
    // than "alice" here, although the byte 'B' is below 'a'.
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                        [&](char x, char y) { return low(x) < low(y); });
}

Sv TrimLeft(Sv s) {
    size_t i = s.find_first_not_of(' ');
    return i == npos ? Sv() : s.substr(i);
}

Sv Trim(Sv s) {
    // Besides blanks and tabs this drops \x01, the mark that encloses an action message, so
    // PrivMsg can look for the word ACTION at the very start.
    size_t a = s.find_first_not_of(" \t\x01");
    if (a == npos) {
        return Sv();
    }
    size_t b = s.find_last_not_of(" \t\x01");
    return s.substr(a, b - a + 1);
}

// Calls f with each word of s: the pieces between blanks, empty ones left out.
template <class F>
void ForEachWord(Sv s, F&& f) {
    // Works on views into s, so a word is valid only as long as the text behind s. For "a  b" the
    // second blank gives an empty piece, which is skipped, and f sees "a" and "b".
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find(' ', i);
        if (j == npos) {
            j = s.size();
        }
        if (j > i) {
            f(s.substr(i, j - i));
        }
        i = j + 1;
    }
}

// The prefix at the start or after one mode character (an empty nick, as a
// line of ":!user@host" gives, has neither).
bool HasGamePrefix(Sv n) {
    return n.starts_with(kGameNickPrefix) || (!n.empty() && n.substr(1).starts_with(kGameNickPrefix));
}

// Text without the characters of drop, copied a run at a time.
std::string Without(Sv text, Sv drop) {
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find_first_of(drop); at != npos; at = text.find_first_of(drop, from)) {
        out.append(text.substr(from, at - from));
        from = at + 1;
    }
    out.append(text.substr(from));
    return out;
}

// Removes these characters anywhere in the nick, not just in front: "@+kai" gives "kai".
std::string StripModes(Sv nick) { return Without(nick, "%&+@"); }

// AddChatLine turns the leading ">" of these lines into a blank, so it does not show.
const char* const kHelp[] = {
    "> Commands",
    "> /clear - Clears irc log",
    "> /ignore - Select user to ignore/un-ignore then type this command",
    "> /log - Saves irc log to a file",
    "> /nick [NEW NAME] - Changes your nick and multiplayer name",
    "> /me [MESSAGE] - Displays your name then your message as an emote",
    "> /myip - Displays your current IP and copies it to the clipboard",
    "> /time - Displays your local time",
    "> /togglescreen - Toggles between Fullscreen and Windowed mode",
};

} // namespace

// Keeps ASCII letters, digits and the listed brackets and underscore. With lower set, the first
// character kept stays as it is and later capitals are lowered: "KAI-7" gives "Kai7". The result
// is empty when no character qualifies.
std::string SanitizeNick(const std::string& text, bool lower) {
    std::string out;
    for (char c : text) {
        bool keep = std::isalnum(uint8_t(c)) && uint8_t(c) < 128;
        keep = keep || std::string_view("[]{}()_").find(c) != std::string_view::npos;
        if (keep) {
            out += (lower && !out.empty() && c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        }
    }
    return out;
}

// Takes the game's prefix off a nick, also when one other character stands before it. That
// character is kept, which is how the leading blank of a player item and a mode character survive.
// The numbers 5 and 6 below rest on the prefix being five characters long and must change with it.
std::string DisplayNick(std::string_view nick) {
    if (nick.starts_with(kGameNickPrefix)) {
        return std::string(nick.substr(5));
    }
    if (nick.size() >= 6 && nick.substr(1, 5) == kGameNickPrefix) {
        return Cat({nick.substr(0, 1), nick.substr(6)});
    }
    return std::string(nick);
}

// Replacing the earlier suffix keeps a nick from growing with each refusal: "Kai" with 417 gives
// "Kai_417_", and that with 582 gives "Kai_582_". Only three digits between underscores are
// recognised, so callers have to pass a three-digit n for this to work.
std::string MakeNickVariant(const std::string& nick, int32_t n) {
    std::string base = nick;
    // A suffix "_ddd_" from an earlier variant goes first.
    if (base.size() >= 5 && base.back() == '_' && base[base.size() - 5] == '_' &&
        std::all_of(base.end() - 4, base.end() - 1, [](char c) { return c >= '0' && c <= '9'; })) {
        base.resize(base.size() - 5);
    }
    return base + "_" + std::to_string(n) + "_";
}

// Everything put into a protocol line goes through here or SanitizeNick where it comes from
// outside, because a line break inside it would end the command and start another one.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != '\r' && c != '\n' && c != '\0') {
            out += c;
        }
    }
    return out;
}

// One server connection with the thread that reads it. It is shared by pointer, so a sender can go
// on using the stream while client_ is already being replaced.
struct TIRCThread::Connection {
    platform::TcpStream stream;
    std::thread reader;
    std::atomic<bool> connected{false};
    ~Connection() {
        // The shutdown comes first so that a reader waiting for data returns; joining before it
        // could wait for as long as the server stays silent. The last owner must not hold m_ here,
        // since the reader takes m_ before it ends.
        stream.Shutdown();
        if (reader.joinable()) {
            reader.join();
        }
    }
};

// The ignore list is read before a thread exists. Ident queries are answered only if a port is set
// and can be opened; otherwise the chat runs without them.
TIRCThread::TIRCThread(const IrcSettings& settings, IrcHooks hooks) : settings_(settings), hooks_(std::move(hooks)) {
    LoadIgnoreList();
    if (settings_.identPort != 0 && ident_.Open(settings_.identIpv4, settings_.identPort)) {
        identThread_ = std::thread([this] { Ident(); });
    }
}

// Stops the chat thread before touching client_, because a RunConnect still under way could
// otherwise store a new connection after the old one was taken.
TIRCThread::~TIRCThread() {
    {
        std::lock_guard<std::mutex> l(m_);
        // Set under the mutex, so that Execute cannot test the flag, miss the notification and
        // then sleep on.
        stopRequested_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
    if (identThread_.joinable()) {
        identThread_.join();
    }
    std::shared_ptr<Connection> c;
    {
        std::lock_guard<std::mutex> l(m_);
        // Moved out under the lock but released after it: the connection's destructor joins the
        // reader, which needs m_ to finish. With client_ empty, that reader also queues no
        // DISCONNECTED note.
        c = std::move(client_);
    }
    if (c != nullptr && c->connected.load()) {
        c->stream.Send("QUIT\r\n");
    }
}

void TIRCThread::Ident() {
    // Answers "<ports> : USERID : UNIX : <user>" to each query.
    for (;;) {
        {
            std::lock_guard<std::mutex> l(m_);
            if (stopRequested_) {
                return;
            }
        }
        platform::TcpStream s;
        // The short wait lets the loop look at stopRequested_ about five times a second, which
        // bounds how long the destructor waits for this thread.
        if (!ident_.Accept(s, 200)) {
            continue;
        }
        std::string query;
        if (s.ReadLine(query, 64, 2000) == 1) {
            std::lock_guard<std::mutex> l(m_);
            s.Send(OneLine(query) + " : USERID : UNIX : " + user_ + "\r\n");
        }
    }
}

// Stores the identity for the next registration and switches the chat on. An empty user or real
// name keeps the earlier one, which ChangeNick relies on; nick and password are replaced even by
// empty text.
void TIRCThread::SetIRCParams(const std::string& user, const std::string& nick, const std::string& password,
                              const std::string& realName) {
    std::lock_guard<std::mutex> l(m_);
    haveClient_ = true;
    if (!user.empty()) {
        user_ = OneLine(user);
    }
    nick_ = OneLine(nick);
    altNick_ = nick_ + " (" + std::to_string(1000000 + ThreadRandom(9000000)) + ")";
    if (!realName.empty()) {
        realName_ = OneLine(realName);
    }
    password_ = OneLine(password);
}

// For the name "Kai" the user is "Kai", the nick is the game's prefix followed by "Kai", and the
// real name is "Rkain", as only its first letter keeps its case.
void TIRCThread::ConnectAs(const std::string& name, const std::string& host) {
    SetIRCParams(SanitizeNick(name, true), SanitizeNick(kGameNickPrefix + name, false), "",
                 SanitizeNick("R" + name + "N", true));
    Connect(host);
}

void TIRCThread::ChangeNick(const std::string& nick) {
    std::string password;
    {
        std::lock_guard<std::mutex> l(m_);
        // Read back first because SetIRCParams overwrites the password with whatever it is given.
        password = password_;
    }
    SetIRCParams("", SanitizeNick(nick, false), password, "");
    // nick_ already holds the new name before the server has answered. If the server refuses it
    // with 433, Numeric picks a variant.
    SendRaw("NICK " + Nick());
}

// Only records the host and wakes the chat thread; success or failure shows up later as queued
// lines. An empty host, or no identity set, leaves everything as it was.
void TIRCThread::Connect(const std::string& host) {
    {
        std::lock_guard<std::mutex> l(m_);
        if (!haveClient_ || host.empty()) {
            return; // the chat is off
        }
        host_ = host;
        state_ = 1;
    }
    // The chat thread starts with the first connection: before it there is
    // nothing to connect, and a line typed then has no connection to go to.
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { Execute(); });
    }
    cv_.notify_all();
}

bool TIRCThread::IsConnected() {
    std::lock_guard<std::mutex> l(m_);
    return client_ != nullptr && client_->connected.load();
}

std::string TIRCThread::Nick() {
    std::lock_guard<std::mutex> l(m_);
    return nick_;
}

// Counts all lines and notes ever queued. Drain does not lower it, so a caller can remember a
// value and wait for a higher one with WaitForLines.
uint64_t TIRCThread::LinesQueued() {
    std::lock_guard<std::mutex> l(m_);
    return queued_;
}

bool TIRCThread::WaitForLines(uint64_t count, int limitMs) {
    std::unique_lock<std::mutex> l(m_);
    // Returns false if the limit passes first. The count is tested before waiting, so lines queued
    // earlier satisfy it at once.
    return queuedCv_.wait_for(l, std::chrono::milliseconds(limitMs), [&] { return queued_ >= count; });
}

// Runs one job at a time from state_: 0 is idle, 1 connects, and 2 sends the line that SendText
// left. The job clears the state itself, and the mutex is not held while it runs, because both
// jobs use the network and lock m_ themselves.
void TIRCThread::Execute() {
    for (;;) {
        uint8_t state;
        {
            std::unique_lock<std::mutex> l(m_);
            cv_.wait(l, [&] { return stopRequested_ || state_ != 0; });
            if (stopRequested_) {
                return;
            }
            state = state_;
        }
        if (state == 1) {
            RunConnect();
        } else {
            RunSend();
        }
    }
}

// Replaces the current connection by one to host_. The settings are copied under the lock, the
// slow network work is done without it, and the result is published under it again.
void TIRCThread::RunConnect() {
    std::shared_ptr<Connection> old;
    std::string host, user, nick, realName, password;
    {
        std::lock_guard<std::mutex> l(m_);
        // Taking client_ away first tells the old reader that it is no longer current, so its end
        // does not queue a DISCONNECTED note that would empty the new lists.
        old = std::move(client_);
        quitting_ = false;
        host = host_;
        user = user_;
        nick = nick_;
        realName = realName_;
        password = password_;
    }
    if (old != nullptr && old->connected.load()) {
        old->stream.Send("QUIT\r\n");
    }
    old.reset(); // joins its reader
    {
        std::lock_guard<std::mutex> l(m_);
        // Queued after the old connection is released, so lines its reader still added stand
        // before the note and are cleared with the rest when Drain reaches it.
        queue_.push_back({"RESET", TQueued::Note});
        ++queued_;
    }
    auto c = std::make_shared<Connection>();
    std::string error;
    // A host of the form "name:7000" overrides the port from the settings. If the part after the
    // last colon is not a number from 1 to 65535, it is still cut off and the settings' port
    // stays.
    uint16_t port = settings_.port;
    size_t colon = host.rfind(':');
    if (colon != std::string::npos) {
        int32_t p = 0;
        if (ParseInt32(host.substr(colon + 1), p) && p > 0 && p < 65536) {
            port = uint16_t(p);
        }
        host.resize(colon);
    }
    bool ok = c->stream.Connect(host, port, settings_.connectTimeoutMs, error);
    if (ok) {
        std::string reg;
        if (!password.empty()) {
            reg += "PASS " + password + "\r\n";
        }
        // An empty user or real name falls back to the nick, so neither field is sent empty while
        // a nick is set. PASS goes before both, as the protocol wants it ahead of registration.
        reg += "NICK " + nick + "\r\nUSER " + (user.empty() ? nick : user) + " 0 * :" +
               (realName.empty() ? nick : realName) + "\r\n";
        ok = c->stream.Send(reg);
    }
    // Held to the end of the method: the new reader can queue its first line only after client_ is
    // in place and the state is settled.
    std::lock_guard<std::mutex> l(m_);
    if (ok) {
        c->connected.store(true);
        client_ = c;
        // The reader holds no owning reference: the connection's destructor
        // joins it, so it is never freed while the reader runs.
        c->reader = std::thread([this, raw = c.get()] { Reader(raw); });
    } else {
        haveClient_ = false; // the next SetIRCParams starts afresh
        queue_.push_back({"ERRCONNECT", TQueued::Note});
        ++queued_;
    }
    // SendText may have set 2 while the connection was being made; that is left alone so Execute
    // sends the line next.
    if (state_ == 1) {
        state_ = 0;
    }
    queuedCv_.notify_all();
}

// Reads until the stream reports a negative result, then marks the connection as ended. It shows
// nothing itself, since the chat and player lists belong to the thread that calls Drain.
void TIRCThread::Reader(Connection* c) {
    std::string line;
    for (;;) {
        int r = c->stream.ReadLine(line, kIrcMaxLineBytes, -1);
        if (r < 0) {
            break;
        }
        if (r == 0) {
            continue;
        }
        if (line.compare(0, 5, "PING ") == 0) {
            // Answered here rather than in HandleLine, so the server keeps the connection even
            // while nobody calls Drain. These lines are not queued and not counted.
            c->stream.Send("PONG " + OneLine(line.substr(5)) + "\r\n");
            continue;
        }
        std::lock_guard<std::mutex> l(m_);
        queue_.push_back({line, TQueued::Received});
        ++queued_;
        queuedCv_.notify_all();
    }
    c->connected.store(false);
    std::lock_guard<std::mutex> l(m_);
    // Only the current connection's end empties the lists.
    if (client_.get() == c) {
        queue_.push_back({"DISCONNECTED", TQueued::Note});
        ++queued_;
    }
    queuedCv_.notify_all();
}

// Reads a connection that the caller's function sets up, on the calling thread, and returns when
// it ends. No reader thread is started, so the destructor has none to join. client_ is set before
// reading, which makes Reader treat the connection as the current one.
void TIRCThread::ReadConnection(const std::function<bool(platform::TcpStream&)>& connect) {
    auto c = std::make_shared<Connection>();
    if (!connect(c->stream)) {
        return;
    }
    c->connected.store(true);
    {
        std::lock_guard<std::mutex> l(m_);
        client_ = c;
    }
    Reader(c.get());
}

void TIRCThread::SendRaw(const std::string& line) {
    std::shared_ptr<Connection> c;
    {
        std::lock_guard<std::mutex> l(m_);
        // The copy keeps the connection alive during the send, which runs without the mutex so
        // that a slow server does not block the other threads.
        c = client_;
    }
    if (c != nullptr && c->connected.load() && c->stream.Send(OneLine(line) + "\r\n")) {
        std::lock_guard<std::mutex> l(m_);
        // Queued only after a successful send. HandleLine shows our own messages from these
        // entries, so a line that could not be sent does not appear in the chat.
        queue_.push_back({OneLine(line), TQueued::Sent});
        ++queued_;
        queuedCv_.notify_all();
    }
}

void TIRCThread::RunSend() {
    std::string line, target;
    {
        std::lock_guard<std::mutex> l(m_);
        line = line_;
        target = target_;
        // Cleared before sending, so a line that SendText leaves in the meantime sets the state
        // again and is not lost.
        state_ = 0;
    }
    if (StartsNoCase(line, "/ME")) {
        // "/me waves" becomes "ACTION waves" between two \x01 marks, the form IRC clients use for
        // an action. The three characters cut are "/me" itself; the blank after it stays.
        line = "\x01" "ACTION" + line.substr(3) + "\x01";
    }
    SendRaw("PRIVMSG " + OneLine(target) + " :" + OneLine(line));
}

void TIRCThread::Quit() { QuitWith(std::string()); }

void TIRCThread::QuitWith(const std::string& reason) {
    std::shared_ptr<Connection> c;
    {
        std::lock_guard<std::mutex> l(m_);
        // Stays set until the next RunConnect. A JOIN line still handled after this makes
        // HandleLine quit again instead of announcing the player.
        quitting_ = true;
        c = client_;
    }
    if (c != nullptr && c->connected.load()) {
        c->stream.Send(reason.empty() ? std::string("QUIT\r\n") : "QUIT :" + OneLine(reason) + "\r\n");
        // Ends the stream so that the reader leaves its loop; the connection object itself stays
        // in client_ until it is replaced.
        c->stream.Shutdown();
    }
}

// Commands are carried out at once on the calling thread, while plain text is handed to the chat
// thread. An empty target means the channel. Without an identity, as after a failed connection,
// even commands are ignored.
void TIRCThread::SendText(const std::string& text, const std::string& target) {
    {
        std::lock_guard<std::mutex> l(m_);
        if (!haveClient_) {
            return;
        }
    }
    if (SlashCommand(text)) {
        return;
    }
    const std::string& to = target.empty() ? settings_.channel : target;
    // The channel is exempt, so an ignored name blocks private messages only.
    if (to != settings_.channel && IsIgnored(to)) {
        AddChatLine("You can not send a private message to someone who is ignored.", kIrcRed);
        return;
    }
    {
        std::lock_guard<std::mutex> l(m_);
        line_ = text;
        target_ = TrimLeft(to);
        state_ = 2;
    }
    cv_.notify_all();
}

// Returns true if the text was a command and must not be sent as chat. "/ME" is not among them: it
// returns false here and RunSend rewrites it. Commands match by their beginning, letter case
// aside.
bool TIRCThread::SlashCommand(const std::string& text) {
    auto is = [&](const char* command) { return StartsNoCase(text, command); };
    if (is("/RAW")) {
        SendRaw(text.size() > 5 ? text.substr(5) : std::string());
    } else if (is("/HELP")) {
        for (const char* h : kHelp) {
            AddChatLine(h, kIrcGrey);
        }
    } else if (is("/COUNT")) {
        AddChatLine(std::to_string(players_.size()), kIrcGrey);
    } else if (is("/MYIP")) {
        // "ERROR" is the hook's value for an unknown address and also stands in when no hook is
        // set, so neither case reaches the clipboard.
        std::string ip = hooks_.myIp ? hooks_.myIp() : std::string("ERROR");
        if (ip == "ERROR") {
            AddChatLine("Error recieving IP from MasterServer", kIrcRed);
        } else {
            AddChatLine("Your IP is: " + ip, kIrcGrey);
            if (hooks_.setClipboard) {
                hooks_.setClipboard(ip);
            }
        }
    } else if (is("/TOGGLESCREEN")) {
        if (hooks_.toggleScreen) {
            hooks_.toggleScreen();
        }
    } else if (is("/TIME")) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char buffer[16];
        std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
        AddChatLine(std::string("Local Time: ") + buffer, kIrcGrey);
    } else if (is("/CLEAR")) {
        chat_.clear();
    } else if (is("/LOG")) {
        SaveLog();
        AddChatLine("Saved IRC Log", kIrcGrey);
    } else if (is("/NICK")) {
        // The name starts at index 6, after "/nick" and one blank, and needs at least one
        // character; otherwise the command is swallowed without effect.
        if (text.size() > 6 && text[5] == ' ') {
            std::string name = text.substr(6);
            if (hooks_.renamePlayer) {
                hooks_.renamePlayer(name);
            }
            ChangeNick(kGameNickPrefix + name);
        }
    } else if (is("/IGNORE")) {
        ToggleIgnore();
    } else {
        return false;
    }
    return true;
}

// Adds text to the chat, split by the wrap hook if there is one, with all pieces in the same
// colour. Every "#" is removed and a ">" at the start of a piece becomes a blank.
void TIRCThread::AddChatLine(std::string_view text, uint32_t colour) {
    std::string clean = Without(text, "#");
    auto add = [&](std::string&& p) {
        if (!p.empty() && p[0] == '>') {
            p[0] = ' ';
        }
        chat_.push_back({std::move(p), colour});
    };
    if (hooks_.wrap) {
        for (std::string& p : hooks_.wrap(clean)) {
            add(std::move(p));
        }
    } else {
        add(std::move(clean));
    }
    // Wrapping can add several lines at once, so the excess is computed rather than assumed to be
    // one. The oldest lines go until kIrcMaxLines - 1 remain.
    if (chat_.size() > kIrcMaxLines) {
        chat_.erase(chat_.begin(), chat_.begin() + std::ptrdiff_t(chat_.size() - (kIrcMaxLines - 1)));
    }
}

// Compares exactly, letter case included, after dropping leading blanks. ToggleIgnore stores
// displayed names, so callers holding a raw nick should also try DisplayNick of it.
bool TIRCThread::IsIgnored(std::string_view name) const {
    const Sv n = TrimLeft(name);
    return std::find(ignore_.begin(), ignore_.end(), n) != ignore_.end();
}

bool TIRCThread::IsGamePlayer(std::string_view nick) const {
    return hooks_.isGamePlayer ? hooks_.isGamePlayer(std::string(TrimLeft(nick))) : HasGamePrefix(nick);
}

// Handles what has been queued since the last call and returns how many entries that was. Call it
// regularly from the thread that owns the chat and player lists.
size_t TIRCThread::Drain() {
    std::deque<std::pair<std::string, TQueued>> lines;
    {
        std::lock_guard<std::mutex> l(m_);
        // The swap frees the mutex before handling starts. The handlers call Nick and SendRaw,
        // which lock it again, and it is not recursive. What they send lands in the new queue and
        // is seen by the next call.
        lines.swap(queue_);
    }
    for (const auto& [line, kind] : lines) {
        if (kind == TQueued::Note) {
            HandleNote(line);
        } else {
            HandleLine(line, kind == TQueued::Sent);
        }
    }
    return lines.size();
}

// Applies a connection event in its place among the lines. RESET also clears the chat, while
// DISCONNECTED keeps it readable and only empties the players and closes the input.
void TIRCThread::HandleNote(std::string_view note) {
    if (note == "RESET") {
        chat_.clear();
        players_.clear();
        selected_ = -1;
    } else if (note == "ERRCONNECT") {
        AddChatLine("Error Connecting", kIrcRed);
    } else if (note == "DISCONNECTED") {
        ownName_.clear();
        chatEdit_ = false;
        players_.clear();
        selected_ = -1;
    }
}

// Splits one line into sender, command and text. ":kai!x PRIVMSG #lobby :hi" gives the sender
// "kai", the head "PRIVMSG #lobby" and the text "hi". Without a prefix the sender is our own nick.
void TIRCThread::HandleLine(std::string_view raw, bool sent) {
    // The fields are views into the line: one parse, no copies.
    const std::string own = Nick();
    Sv line = raw, sender = own;
    if (!sent && !line.empty() && line[0] == ':') {
        size_t blank = line.find(' ');
        Sv prefix = line.substr(1, blank == npos ? npos : blank - 1);
        sender = prefix.substr(0, prefix.find('!'));
        line = blank == npos ? Sv() : line.substr(blank + 1);
    }
    if (sent) {
        // What we send shows only as our own messages.
        if (StartsNoCase(line, "PRIVMSG ")) {
            size_t colon = line.find(" :");
            Sv target = Trim(line.substr(8, colon == npos ? npos : colon - 8));
            PrivMsg(own, target, colon == npos ? Sv() : line.substr(colon + 2));
        }
        return;
    }
    auto digit = [](char c) { return std::isdigit(uint8_t(c)) != 0; };
    // Three leading digits mark a server reply: "353" becomes 3 * 100 + 5 * 10 + 3. The digits
    // remain in the line passed on, and the third argument is what follows the first colon.
    if (line.size() >= 3 && digit(line[0]) && digit(line[1]) && digit(line[2])) {
        size_t colon = line.find(':');
        Numeric((line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0'), line,
                colon == npos ? Sv() : line.substr(colon + 1));
        return;
    }
    if (line.starts_with("NOTICE AUTH :")) {
        AddChatLine(line.substr(13), kIrcGrey);
        return;
    }
    size_t colon = line.find(':');
    // With no colon the head is the whole line, as substr takes npos to mean up to the end.
    const Sv head = Trim(line.substr(0, colon));
    const Sv text = colon == npos ? Sv() : line.substr(colon + 1);
    // The first three words of the head and how many there are.
    Sv words[3];
    size_t count = 0;
    ForEachWord(head, [&](Sv w) {
        if (count < 3) {
            words[count] = w;
        }
        ++count;
    });
    const Sv command = words[0];
    auto is = [&](const char* name) { return EqualsNoCase(command, name); };
    if (is("JOIN")) {
        bool quitting;
        {
            std::lock_guard<std::mutex> l(m_);
            quitting = quitting_;
        }
        if (quitting) {
            Quit();
        } else if (sender != own) {
            std::string name = DisplayNick(sender);
            if (!name.empty() && name[0] == ':') {
                name.erase(0, 1);
            }
            AddChatLine(name + " joined the lobby", kIrcBlue);
            RefreshPlayers();
        }
    } else if (is("PART")) {
        AddChatLine(DisplayNick(sender) + " left the lobby", kIrcBlue);
        RefreshPlayers();
    } else if (is("NICK")) {
        // Servers send the new nick with or without a colon: "NICK :kai" has it in the text, "NICK
        // kai" in the second word.
        const std::string fresh(Trim(text.empty() && count > 1 ? words[1] : text));
        auto it = std::find(ignore_.begin(), ignore_.end(), sender);
        if (it != ignore_.end()) {
            *it = fresh;
        }
        if (sender == own) {
            std::lock_guard<std::mutex> l(m_);
            nick_ = fresh;
        }
        AddChatLine(DisplayNick(sender) + "`s nickname changed to " + DisplayNick(fresh), kIrcBlue);
        RefreshPlayers();
    } else if (is("QUIT")) {
        AddChatLine(DisplayNick(sender) + " quit", kIrcBlue);
        RefreshPlayers();
    } else if (is("KICK")) {
        // Empty if the line has fewer than three words, as the unused views stay default.
        const Sv victim = words[2];
        AddChatLine(DisplayNick(victim) + " was kicked by " + DisplayNick(Trim(text)), kIrcBlue);
        RefreshPlayers();
        if (StripModes(victim) == own) {
            QuitWith("Kicked by Admin");
        }
    } else if (is("PRIVMSG")) {
        PrivMsg(sender, words[1], text);
    } else if (is("USER") || is("WHO") || is("TOPIC") || is("NAMES") || is("NOTICE") || is("PONG") || is("MODE") ||
               is("PING")) {
        // Nothing to show.
    } else {
        // Commands not known here are shown as received rather than dropped.
        AddChatLine(line, kIrcLightGrey);
    }
}

// Acts on the server's numbered replies. Reply 1 means registration is complete, which is when
// joining the channel is possible and the input opens. The long group of codes is ignored on
// purpose; a code in neither place is shown as received.
void TIRCThread::Numeric(int code, std::string_view line, std::string_view rest) {
    switch (code) {
    case 1:
        AddChatLine("Finished Connecting", kIrcGrey);
        {
            std::lock_guard<std::mutex> l(m_);
            ownName_ = hooks_.multiplayerName ? hooks_.multiplayerName() : nick_;
        }
        SendRaw("JOIN " + settings_.channel);
        chatEdit_ = true;
        return;
    case 332: AddChatLine(Trim(rest), kIrcGrey); return;
    // The whole line is passed because the nick stands before the colon, whereas the names of a
    // 353 reply all stand after it.
    case 352: WhoReply(line); return;
    case 353: NamesReply(rest); return;
    case 433: {
        // Fetched before the lock below, since Nick takes the same mutex.
        std::string old = Nick();
        std::string fresh = MakeNickVariant(old, 100 + ThreadRandom(900));
        {
            std::lock_guard<std::mutex> l(m_);
            user_ = MakeNickVariant(user_, 100 + ThreadRandom(900));
            nick_ = fresh;
        }
        AddChatLine(DisplayNick(old) + " is taken, changed to " + DisplayNick(fresh), kIrcBlue);
        SendRaw("NICK " + fresh);
        return;
    }
    case 474: AddChatLine("You have been banned from the Channel", kIrcRed); return;
    case 2: case 3: case 4: case 5: case 251: case 252: case 254: case 255: case 265: case 266:
    case 315: case 333: case 366: case 372: case 375: case 376: case 421:
        return;
    default: AddChatLine(line, kIrcLightGrey); return;
    }
}

// Shows one message, received or sent by us, in the colour of its kind: action, private message or
// channel text. Messages from ignored senders are dropped before any of that.
void TIRCThread::PrivMsg(std::string_view sender, std::string_view target, std::string_view text) {
    // The list holds displayed names, so a player of this game is found
    // under the nick without its prefix.
    const std::string name = DisplayNick(sender);
    if (IsIgnored(sender) || IsIgnored(name)) {
        return;
    }
    text = Trim(text);
    const std::string own = Nick();
    if (StartsNoCase(text, "ACTION")) {
        AddChatLine(Cat({"> ", name, " ", text.size() > 7 ? text.substr(7) : Sv()}), kIrcPurple);
        return;
    }
    // A target other than the channel means a private message. A received one shows who wrote it,
    // and our own shows whom it went to, because the sender would just be us.
    if (!EqualsNoCase(target, settings_.channel)) {
        if (sender != own) {
            AddChatLine(Cat({name, ": ", text}), kIrcMagenta);
        } else {
            AddChatLine(Cat({"To ", DisplayNick(target), ": ", text}), kIrcMagenta);
        }
        return;
    }
    uint32_t colour = kIrcNormal;
    bool away = false;
    // Starts at 1 because entry 0 is the lobby header. Kind 4 is what WhoReply gives a player who
    // is away.
    for (size_t i = 1; i < players_.size(); ++i) {
        away = away || (players_[i].nick == sender && players_[i].kind == 4);
    }
    // Our own nick is judged by its prefix alone, without asking the hook. A game player's colour
    // wins over the away colour.
    if (sender == own ? HasGamePrefix(own) : IsGamePlayer(sender)) {
        colour = kIrcDarkGrey;
    } else if (away) {
        colour = kIrcViolet;
    }
    AddChatLine(Cat({name, ": ", text}), colour);
}

// Rebuilds the player list from one names reply and puts the selection back on the same nick,
// since positions can shift. If that nick is gone, the selection falls to the header at 0.
void TIRCThread::NamesReply(std::string_view rest) {
    std::string keep = selected_ > 0 && size_t(selected_) < players_.size() ? players_[size_t(selected_)].nick
                                                                             : std::string();
    const std::string own = Nick();
    players_.clear();
    players_.push_back({"", "", kIrcNormal, 0});
    std::vector<PlayerItem> items;
    ForEachWord(rest, [&](Sv name) {
        PlayerItem item;
        if (MakePlayer(name, own, item)) {
            items.push_back(std::move(item));
        }
    });
    if (players_.size() + items.size() <= kIrcMaxLines) {
        // Sorted at once, equal names in the order received: the list that
        // adding them one by one makes when none has to go.
        std::stable_sort(items.begin(), items.end(), [](const PlayerItem& a, const PlayerItem& b) {
            return LowerGreater(b.display, a.display);
        });
        players_.insert(players_.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    } else {
        for (PlayerItem& item : items) {
            AddPlayer(std::move(item));
        }
    }
    selected_ = 0;
    for (size_t i = 1; i < players_.size(); ++i) {
        if (!keep.empty() && players_[i].nick == keep) {
            selected_ = int32_t(i);
        }
    }
    // The size counts the header but not ourselves, as MakePlayer leaves our nick out. With us,
    // "ann" and "bob" in the channel, the list holds the header and two names and shows 3.
    players_[0].display = "Lobby Channel (" + std::to_string(players_.size()) + ")";
}

// Fills item from one name of the reply, or returns false for an empty name and for our own. The
// nick is kept in full for comparing with senders, while the display form has lost the game's
// prefix. Kind is -1 for a game player and 0 for others; being ignored overrides the colour only.
bool TIRCThread::MakePlayer(std::string_view name, const std::string& own, PlayerItem& item) const {
    // As shown: the name after a blank, without its mode characters.
    const std::string clean = " " + StripModes(name);
    const Sv nick = TrimLeft(clean);
    if (nick.empty() || nick == own) {
        return false;
    }
    item.nick = nick;
    item.display = DisplayNick(clean);
    bool game = IsGamePlayer(nick);
    item.kind = game ? -1 : 0;
    item.colour = game ? kIrcDarkGrey : kIrcNormal;
    if (IsIgnored(item.display)) {
        item.colour = kIrcRed;
    }
    return true;
}

void TIRCThread::AddPlayer(PlayerItem&& item) {
    // In alphabetical order of the lower-cased names, after the header, and
    // after the names equal to it. (A search that stopped at the first
    // smaller name from the end left the second name unsorted.)
    const auto first = players_.empty() ? players_.begin() : players_.begin() + 1;
    const auto at = std::upper_bound(first, players_.end(), item, [](const PlayerItem& a, const PlayerItem& b) {
        return LowerGreater(b.display, a.display);
    });
    players_.insert(at, std::move(item));
    // At one entry over the limit two are removed, leaving kIrcMaxLines - 1. As the list is
    // sorted, those are the first names after the header.
    if (players_.size() > kIrcMaxLines) {
        // The header stays; the oldest users after it go.
        players_.erase(players_.begin() + 1, players_.begin() + std::ptrdiff_t(players_.size() - (kIrcMaxLines - 1)) + 1);
    }
}

// Updates the presence of one listed player. In "352 me #lobby u h s kai H :0 x" the last word
// before " :" is the flag "H" and the one before it the nick "kai". Unlisted nicks change nothing.
void TIRCThread::WhoReply(std::string_view line) {
    size_t colon = line.find(" :");
    if (colon == npos || colon == 0) {
        return;
    }
    // The nick is the last word but one before the colon.
    Sv nick, last;
    size_t count = 0;
    ForEachWord(line.substr(0, colon), [&](Sv w) {
        nick = last;
        last = w;
        ++count;
    });
    if (count < 2) {
        return;
    }
    // Players with the game's prefix keep the kind and colour MakePlayer gave them.
    if (StartsNoCase(nick, kGameNickPrefix)) {
        return;
    }
    const bool here = line[colon - 1] == 'H';
    for (size_t i = 1; i < players_.size(); ++i) {
        PlayerItem& p = players_[i];
        if (p.nick == nick && p.kind != -1) {
            p.kind = here ? 0 : 4;
            // Red marks an ignored player and must outlast a change of presence.
            if (p.colour != kIrcRed) {
                p.colour = here ? kIrcNormal : kIrcViolet;
            }
        }
    }
}

// Asks the server instead of editing the list in place. NAMES has to go first: its reply rebuilds
// every entry as present, and the WHO replies then mark those who are away.
void TIRCThread::RefreshPlayers() {
    SendRaw("NAMES " + settings_.channel);
    SendRaw("WHO " + settings_.channel);
}

// Adds the selected player to the ignore list or takes him off it. The colour in the list changes
// only when the reply to the refresh arrives.
void TIRCThread::ToggleIgnore() {
    if (selected_ < 0 || size_t(selected_) >= players_.size()) {
        return;
    }
    if (selected_ == 0) {
        AddChatLine("You can not ignore the whole lobby. Please select a user to ignore.", kIrcRed);
        return;
    }
    // The display form starts with a blank and lacks the game's prefix; without the blank it
    // matches what IsIgnored looks for.
    const std::string name(TrimLeft(players_[size_t(selected_)].display));
    auto it = std::find(ignore_.begin(), ignore_.end(), name);
    if (it != ignore_.end()) {
        ignore_.erase(it);
        AddChatLine("Removed ignore from " + name, kIrcBlue);
    } else {
        ignore_.push_back(name);
        AddChatLine("Ignoring " + name, kIrcBlue);
    }
    RefreshPlayers();
    SaveIgnoreList();
}

void TIRCThread::LoadIgnoreList() {
    ignore_.clear();
    const std::filesystem::path file = std::filesystem::path(settings_.folder) / "IRC_IgnoreList.txt";
    // Most folders have no list: a look at the name costs less than a stream.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return;
    }
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // SaveIgnoreList ends lines with "\r\n" and the file is read in binary, so the "\r" must
        // go or no name would match.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            ignore_.push_back(line);
        }
    }
}

// Writes the whole list anew each time, so removed names disappear from the file.
void TIRCThread::SaveIgnoreList() const {
    std::ofstream out(std::filesystem::path(settings_.folder) / "IRC_IgnoreList.txt", std::ios::binary);
    for (const std::string& name : ignore_) {
        out << name << "\r\n";
    }
}

void TIRCThread::SaveLog() {
    const std::filesystem::path folder = std::filesystem::path(settings_.folder) / "IRC_Logs";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::filesystem::path file;
    // Takes the first free number, so an existing log is not overwritten and a gap is filled.
    // Numbers are padded to four digits, 7 giving "0007", and longer ones stay as they are.
    for (int n = 0;; ++n) {
        std::string number = std::to_string(n);
        if (number.size() < 4) {
            number.insert(0, 4 - number.size(), '0');
        }
        file = folder / ("IRCLog" + number + ".wri");
        if (!std::filesystem::exists(file, ec)) {
            break;
        }
    }
    std::ofstream out(file, std::ios::binary);
    for (const ChatLine& line : chat_) {
        out << line.text << "\r\n";
    }
}

} // namespace korv::multiplayer

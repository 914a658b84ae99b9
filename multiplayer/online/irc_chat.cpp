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

std::string Upper(std::string s) {
    for (char& c : s) {
        c = char(std::toupper(uint8_t(c)));
    }
    return s;
}

std::string Lower(std::string s) {
    for (char& c : s) {
        c = char(std::tolower(uint8_t(c)));
    }
    return s;
}

// Whether Lower(a) > Lower(b), without making the lower-case copies.
bool LowerGreater(const std::string& a, const std::string& b) {
    auto low = [](char c) { return uint8_t(std::tolower(uint8_t(c))); };
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                        [&](char x, char y) { return low(x) < low(y); });
}

std::string TrimLeft(const std::string& s) {
    size_t i = s.find_first_not_of(' ');
    return i == std::string::npos ? std::string() : s.substr(i);
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\x01");
    if (a == std::string::npos) {
        return std::string();
    }
    size_t b = s.find_last_not_of(" \t\x01");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find(' ', i);
        if (j == std::string::npos) {
            j = s.size();
        }
        if (j > i) {
            out.push_back(s.substr(i, j - i));
        }
        i = j + 1;
    }
    return out;
}

// The prefix at the start or after one mode character (an empty nick, as a
// line of ":!user@host" gives, has neither).
bool HasGamePrefix(const std::string& nick) {
    const std::string_view n = nick;
    return n.starts_with(kGameNickPrefix) || (!n.empty() && n.substr(1).starts_with(kGameNickPrefix));
}

std::string StripModes(std::string nick) {
    nick.erase(std::remove_if(nick.begin(), nick.end(),
                              [](char c) { return c == '%' || c == '&' || c == '+' || c == '@'; }),
               nick.end());
    return nick;
}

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

std::string DisplayNick(const std::string& nick) {
    if (nick.compare(0, 5, kGameNickPrefix) == 0) {
        return nick.substr(5);
    }
    if (nick.size() >= 6 && nick.compare(1, 5, kGameNickPrefix) == 0) {
        return nick.substr(0, 1) + nick.substr(6);
    }
    return nick;
}

std::string MakeNickVariant(const std::string& nick, int32_t n) {
    std::string base = nick;
    // A suffix "_ddd_" from an earlier variant goes first.
    if (base.size() >= 5 && base.back() == '_' && base[base.size() - 5] == '_' &&
        std::all_of(base.end() - 4, base.end() - 1, [](char c) { return c >= '0' && c <= '9'; })) {
        base.resize(base.size() - 5);
    }
    return base + "_" + std::to_string(n) + "_";
}

std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != '\r' && c != '\n' && c != '\0') {
            out += c;
        }
    }
    return out;
}

struct TIRCThread::Connection {
    platform::TcpStream stream;
    std::thread reader;
    std::atomic<bool> connected{false};
    ~Connection() {
        stream.Shutdown();
        if (reader.joinable()) {
            reader.join();
        }
    }
};

TIRCThread::TIRCThread(const IrcSettings& settings, IrcHooks hooks) : settings_(settings), hooks_(std::move(hooks)) {
    LoadIgnoreList();
    if (settings_.identPort != 0 && ident_.Open(settings_.identIpv4, settings_.identPort)) {
        identThread_ = std::thread([this] { Ident(); });
    }
}

TIRCThread::~TIRCThread() {
    {
        std::lock_guard<std::mutex> l(m_);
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

void TIRCThread::ConnectAs(const std::string& name, const std::string& host) {
    SetIRCParams(SanitizeNick(name, true), SanitizeNick(kGameNickPrefix + name, false), "",
                 SanitizeNick("R" + name + "N", true));
    Connect(host);
}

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

uint64_t TIRCThread::LinesQueued() {
    std::lock_guard<std::mutex> l(m_);
    return queued_;
}

bool TIRCThread::WaitForLines(uint64_t count, int limitMs) {
    std::unique_lock<std::mutex> l(m_);
    return queuedCv_.wait_for(l, std::chrono::milliseconds(limitMs), [&] { return queued_ >= count; });
}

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

void TIRCThread::RunConnect() {
    std::shared_ptr<Connection> old;
    std::string host, user, nick, realName, password;
    {
        std::lock_guard<std::mutex> l(m_);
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
        queue_.push_back({"\x01RESET", false});
        ++queued_;
    }
    auto c = std::make_shared<Connection>();
    std::string error;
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
        reg += "NICK " + nick + "\r\nUSER " + (user.empty() ? nick : user) + " 0 * :" +
               (realName.empty() ? nick : realName) + "\r\n";
        ok = c->stream.Send(reg);
    }
    std::lock_guard<std::mutex> l(m_);
    if (ok) {
        c->connected.store(true);
        client_ = c;
        // The reader holds no owning reference: the connection's destructor
        // joins it, so it is never freed while the reader runs.
        c->reader = std::thread([this, raw = c.get()] { Reader(raw); });
    } else {
        haveClient_ = false; // the next SetIRCParams starts afresh
        queue_.push_back({"\x01" "ERRCONNECT", false});
        ++queued_;
    }
    if (state_ == 1) {
        state_ = 0;
    }
    queuedCv_.notify_all();
}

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
            c->stream.Send("PONG " + OneLine(line.substr(5)) + "\r\n");
            continue;
        }
        std::lock_guard<std::mutex> l(m_);
        queue_.push_back({line, false});
        ++queued_;
        queuedCv_.notify_all();
    }
    c->connected.store(false);
    std::lock_guard<std::mutex> l(m_);
    // Only the current connection's end empties the lists.
    if (client_.get() == c) {
        queue_.push_back({"\x01" "DISCONNECTED", false});
        ++queued_;
    }
    queuedCv_.notify_all();
}

void TIRCThread::SendRaw(const std::string& line) {
    std::shared_ptr<Connection> c;
    {
        std::lock_guard<std::mutex> l(m_);
        c = client_;
    }
    if (c != nullptr && c->connected.load() && c->stream.Send(OneLine(line) + "\r\n")) {
        std::lock_guard<std::mutex> l(m_);
        queue_.push_back({OneLine(line), true});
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
        state_ = 0;
    }
    if (Upper(line.substr(0, 3)) == "/ME") {
        line = "\x01" "ACTION" + line.substr(3) + "\x01";
    }
    SendRaw("PRIVMSG " + OneLine(target) + " :" + OneLine(line));
}

void TIRCThread::Quit() { QuitWith(std::string()); }

void TIRCThread::QuitWith(const std::string& reason) {
    std::shared_ptr<Connection> c;
    {
        std::lock_guard<std::mutex> l(m_);
        quitting_ = true;
        c = client_;
    }
    if (c != nullptr && c->connected.load()) {
        c->stream.Send(reason.empty() ? std::string("QUIT\r\n") : "QUIT :" + OneLine(reason) + "\r\n");
        c->stream.Shutdown();
    }
}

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
    std::string to = target.empty() ? settings_.channel : target;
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

bool TIRCThread::SlashCommand(const std::string& text) {
    const std::string up = Upper(text);
    auto is = [&](const char* command) { return up.compare(0, std::strlen(command), command) == 0; };
    if (is("/RAW")) {
        SendRaw(text.size() > 5 ? text.substr(5) : std::string());
    } else if (is("/HELP")) {
        for (const char* h : kHelp) {
            AddChatLine(h, kIrcGrey);
        }
    } else if (is("/COUNT")) {
        AddChatLine(std::to_string(players_.size()), kIrcGrey);
    } else if (is("/MYIP")) {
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
        if (text.size() > 6 && text[5] == ' ') {
            std::string name = text.substr(6);
            if (hooks_.renamePlayer) {
                hooks_.renamePlayer(name);
            }
            std::string password;
            {
                std::lock_guard<std::mutex> l(m_);
                password = password_;
            }
            SetIRCParams("", SanitizeNick(kGameNickPrefix + name, false), password, "");
            SendRaw("NICK " + Nick());
        }
    } else if (is("/IGNORE")) {
        ToggleIgnore();
    } else {
        return false;
    }
    return true;
}

void TIRCThread::AddChatLine(const std::string& text, uint32_t colour) {
    std::string clean = text;
    clean.erase(std::remove(clean.begin(), clean.end(), '#'), clean.end());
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
    if (chat_.size() > kIrcMaxLines) {
        chat_.erase(chat_.begin(), chat_.begin() + std::ptrdiff_t(chat_.size() - (kIrcMaxLines - 1)));
    }
}

bool TIRCThread::IsIgnored(const std::string& name) const {
    const std::string n = TrimLeft(name);
    return std::find(ignore_.begin(), ignore_.end(), n) != ignore_.end();
}

bool TIRCThread::IsGamePlayer(const std::string& nick) const {
    return hooks_.isGamePlayer ? hooks_.isGamePlayer(TrimLeft(nick)) : HasGamePrefix(nick);
}

size_t TIRCThread::Drain() {
    std::deque<std::pair<std::string, bool>> lines;
    {
        std::lock_guard<std::mutex> l(m_);
        lines.swap(queue_);
    }
    for (const auto& [line, sent] : lines) {
        HandleLine(line, sent);
    }
    return lines.size();
}

void TIRCThread::HandleLine(const std::string& raw, bool sent) {
    // The chat thread's own notes start with \x01.
    if (raw.starts_with('\x01')) {
        if (raw == "\x01RESET") {
            chat_.clear();
            players_.clear();
            selected_ = -1;
            return;
        }
        if (raw == "\x01" "ERRCONNECT") {
            AddChatLine("Error Connecting", kIrcRed);
            return;
        }
        if (raw == "\x01" "DISCONNECTED") {
            ownName_.clear();
            chatEdit_ = false;
            players_.clear();
            selected_ = -1;
            return;
        }
    }
    const std::string own = Nick();
    std::string line = raw, sender = own;
    if (!sent && !line.empty() && line[0] == ':') {
        size_t blank = line.find(' ');
        std::string prefix = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
        sender = prefix.substr(0, prefix.find('!'));
        line = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    }
    if (sent) {
        // What we send shows only as our own messages.
        if (Upper(line.substr(0, 8)) == "PRIVMSG ") {
            size_t colon = line.find(" :");
            std::string target = Trim(line.substr(8, colon == std::string::npos ? std::string::npos : colon - 8));
            PrivMsg(own, target, colon == std::string::npos ? std::string() : line.substr(colon + 2));
        }
        return;
    }
    if (line.size() >= 3 && std::isdigit(uint8_t(line[0])) && std::isdigit(uint8_t(line[1])) &&
        std::isdigit(uint8_t(line[2]))) {
        size_t colon = line.find(':');
        Numeric(std::stoi(line.substr(0, 3)), line, colon == std::string::npos ? std::string() : line.substr(colon + 1));
        return;
    }
    if (line.compare(0, 13, "NOTICE AUTH :") == 0) {
        AddChatLine(line.substr(13), kIrcGrey);
        return;
    }
    size_t colon = line.find(':');
    const std::string head = Trim(line.substr(0, colon));
    const std::string text = colon == std::string::npos ? std::string() : line.substr(colon + 1);
    std::vector<std::string> words = Words(head);
    const std::string command = words.empty() ? std::string() : Upper(words[0]);
    if (command == "JOIN") {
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
    } else if (command == "PART") {
        AddChatLine(DisplayNick(sender) + " left the lobby", kIrcBlue);
        RefreshPlayers();
    } else if (command == "NICK") {
        std::string fresh = Trim(text.empty() && words.size() > 1 ? words[1] : text);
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
    } else if (command == "QUIT") {
        AddChatLine(DisplayNick(sender) + " quit", kIrcBlue);
        RefreshPlayers();
    } else if (command == "KICK") {
        std::string victim = words.size() > 2 ? words[2] : std::string();
        AddChatLine(DisplayNick(victim) + " was kicked by " + DisplayNick(Trim(text)), kIrcBlue);
        RefreshPlayers();
        if (StripModes(victim) == own) {
            QuitWith("Kicked by Admin");
        }
    } else if (command == "PRIVMSG") {
        PrivMsg(sender, words.size() > 1 ? words[1] : std::string(), text);
    } else if (command == "JOIN" || command == "USER" || command == "WHO" || command == "TOPIC" ||
               command == "NAMES" || command == "NOTICE" || command == "PONG" || command == "MODE" ||
               command == "PING") {
        // Nothing to show.
    } else {
        AddChatLine(line, kIrcLightGrey);
    }
}

void TIRCThread::Numeric(int code, const std::string& line, const std::string& rest) {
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
    case 352: WhoReply(line); return;
    case 353: NamesReply(rest); return;
    case 433: {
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

void TIRCThread::PrivMsg(const std::string& sender, const std::string& target, std::string text) {
    // The list holds displayed names, so a player of this game is found
    // under the nick without its prefix.
    if (IsIgnored(sender) || IsIgnored(DisplayNick(sender))) {
        return;
    }
    text = Trim(text);
    const std::string own = Nick();
    const std::string name = DisplayNick(sender);
    if (Upper(text.substr(0, 6)) == "ACTION") {
        AddChatLine("> " + name + " " + (text.size() > 7 ? text.substr(7) : std::string()), kIrcPurple);
        return;
    }
    if (Lower(target) != Lower(settings_.channel)) {
        if (sender != own) {
            AddChatLine(name + ": " + text, kIrcMagenta);
        } else {
            AddChatLine("To " + DisplayNick(target) + ": " + text, kIrcMagenta);
        }
        return;
    }
    uint32_t colour = kIrcNormal;
    bool away = false;
    for (size_t i = 1; i < players_.size(); ++i) {
        away = away || (players_[i].nick == sender && players_[i].kind == 4);
    }
    if (sender == own ? HasGamePrefix(own) : IsGamePlayer(sender)) {
        colour = kIrcDarkGrey;
    } else if (away) {
        colour = kIrcViolet;
    }
    AddChatLine(name + ": " + text, colour);
}

void TIRCThread::NamesReply(const std::string& rest) {
    std::string keep = selected_ > 0 && size_t(selected_) < players_.size() ? players_[size_t(selected_)].nick
                                                                             : std::string();
    players_.clear();
    players_.push_back({"", "", kIrcNormal, 0});
    for (const std::string& name : Words(rest)) {
        AddPlayer(" " + name);
    }
    selected_ = 0;
    for (size_t i = 1; i < players_.size(); ++i) {
        if (!keep.empty() && players_[i].nick == keep) {
            selected_ = int32_t(i);
        }
    }
    players_[0].display = "Lobby Channel (" + std::to_string(players_.size()) + ")";
}

void TIRCThread::AddPlayer(const std::string& name) {
    const std::string clean = StripModes(name);
    const std::string nick = TrimLeft(clean);
    if (nick.empty() || nick == Nick()) {
        return;
    }
    PlayerItem item;
    item.nick = nick;
    item.display = DisplayNick(clean);
    bool game = IsGamePlayer(nick);
    item.kind = game ? -1 : 0;
    item.colour = game ? kIrcDarkGrey : kIrcNormal;
    if (IsIgnored(item.display)) {
        item.colour = kIrcRed;
    }
    // In alphabetical order of the lower-cased names, after the header, and
    // after the names equal to it. (A search that stopped at the first
    // smaller name from the end left the second name unsorted.)
    const auto first = players_.empty() ? players_.begin() : players_.begin() + 1;
    const auto at = std::upper_bound(first, players_.end(), item, [](const PlayerItem& a, const PlayerItem& b) {
        return LowerGreater(b.display, a.display);
    });
    players_.insert(at, std::move(item));
    if (players_.size() > kIrcMaxLines) {
        // The header stays; the oldest users after it go.
        players_.erase(players_.begin() + 1, players_.begin() + std::ptrdiff_t(players_.size() - (kIrcMaxLines - 1)) + 1);
    }
}

void TIRCThread::WhoReply(const std::string& line) {
    size_t colon = line.find(" :");
    if (colon == std::string::npos || colon == 0) {
        return;
    }
    std::vector<std::string> words = Words(line.substr(0, colon));
    if (words.size() < 2) {
        return;
    }
    const std::string nick = words[words.size() - 2];
    if (Lower(nick).compare(0, 5, Lower(kGameNickPrefix)) == 0) {
        return;
    }
    const bool here = line[colon - 1] == 'H';
    for (size_t i = 1; i < players_.size(); ++i) {
        PlayerItem& p = players_[i];
        if (p.nick == nick && p.kind != -1) {
            p.kind = here ? 0 : 4;
            if (p.colour != kIrcRed) {
                p.colour = here ? kIrcNormal : kIrcViolet;
            }
        }
    }
}

void TIRCThread::RefreshPlayers() {
    SendRaw("NAMES " + settings_.channel);
    SendRaw("WHO " + settings_.channel);
}

void TIRCThread::ToggleIgnore() {
    if (selected_ < 0 || size_t(selected_) >= players_.size()) {
        return;
    }
    if (selected_ == 0) {
        AddChatLine("You can not ignore the whole lobby. Please select a user to ignore.", kIrcRed);
        return;
    }
    const std::string name = TrimLeft(players_[size_t(selected_)].display);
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
    std::ifstream in(std::filesystem::path(settings_.folder) / "IRC_IgnoreList.txt", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            ignore_.push_back(line);
        }
    }
}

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

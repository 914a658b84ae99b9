/*
 * Checks the lobby chat at three levels: nick and text clean-up as plain functions, server lines
 * fed by hand into HandleLine without a connection, and clients talking over loopback sockets. In
 * the hand-fed tests the state builds up from line to line, so moving one changes what the later
 * ones expect. The test against a real server waits through Until, which drains the clients'
 * queued lines before it looks at their lists. Chat files go to scratch folders that the tests
 * remove at the end.
 */
#include "multiplayer/online/irc_chat.h"
#include "platform/process.h"
#include "platform/tcp_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace korv::multiplayer {
namespace {

namespace fs = std::filesystem;

// The process id keeps test runs side by side apart, and leftovers are removed so that the folder
// starts empty. A second call with the same name wipes the first one's files, so the names used
// here all differ.
fs::path ScratchFolder(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("korv_irc_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Read as binary, so the checks see the CR LF line ends as written. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(IrcNicks, SanitizeDisplayAndVariants) {
    // Blanks, bytes outside ASCII, ! and # are dropped, while brackets and underscores stay. With
    // lower set, the letters after the first turn small: "RAnn BN" becomes "Rannbn".
    struct Case {
        const char* in;
        bool lower;
        const char* out;
    } cases[] = {
        {"Jörg Müller", true, "Jrgmller"}, {"_ZUZ_Jörg Müller", false, "_ZUZ_JrgMller"},
        {"RAnn BN", true, "Rannbn"},       {"a[b]{c}(d)_e!#", false, "a[b]{c}(d)_e"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SanitizeNick(c.in, c.lower), c.out) << c.in;
    }
    EXPECT_EQ(DisplayNick("_ZUZ_ann"), "ann");
    // The prefix is also taken off behind a leading blank, and the blank stays.
    EXPECT_EQ(DisplayNick(" _ZUZ_ann"), " ann");
    EXPECT_EQ(DisplayNick("plain"), "plain");
    EXPECT_EQ(MakeNickVariant("_ZUZ_ann", 123), "_ZUZ_ann_123_");
    // A nick that already has a number gets it replaced, so repeated tries do not make the nick
    // longer.
    EXPECT_EQ(MakeNickVariant("_ZUZ_ann_123_", 456), "_ZUZ_ann_456_");
    // The literal ends at its NUL, so b never reaches OneLine. The next check passes the length
    // and so really has a NUL inside the text.
    EXPECT_EQ(OneLine("a\r\nQUIT\0b"), "aQUIT");
    EXPECT_EQ(OneLine(std::string("x\0y", 3)), "xy");
}

TEST(IrcLines, ListsFromServerLines) {
    fs::path folder = ScratchFolder("lines");
    IrcSettings s;
    s.folder = folder.string();
    TIRCThread irc(s, {});
    irc.SetIRCParams("me", "_ZUZ_me", "", "");
    for (int i = 0; i < 3001; ++i) {
        irc.AddChatLine("line " + std::to_string(i), kIrcGrey);
    }
    ASSERT_EQ(irc.ChatLines().size(), 2999u);
    EXPECT_EQ(irc.ChatLines().front().text, "line 2");
    irc.SendText("/clear", "");
    // The cases share one chat, so their order matters: a line that shows nothing, such as 375,
    // leaves the text of the case before it as the last one. The # signs are dropped from texts, a
    // sender with the _ZUZ_ prefix is shown in dark grey and zed in the normal colour, and a
    // message addressed to the own nick instead of the channel comes in magenta.
    struct Case {
        const char* line;
        const char* shown; // the last chat line afterwards
        uint32_t colour;
    } cases[] = {
        {":srv 001 _ZUZ_me :Welcome", "Finished Connecting", kIrcGrey},
        {":srv 332 _ZUZ_me #korvath :  The #topic  ", "The topic", kIrcGrey},
        {":srv 375 _ZUZ_me :motd", "The topic", kIrcGrey},
        {":srv 999 x :odd", "999 x :odd", kIrcLightGrey},
        {":_ZUZ_ann!a@h PRIVMSG #korvath :hi #all", "ann: hi all", kIrcDarkGrey},
        {":zed!z@h PRIVMSG #korvath :yo", "zed: yo", kIrcNormal},
        {":!z@h PRIVMSG #korvath :no name", ": no name", kIrcNormal},
        {":zed!z@h PRIVMSG _ZUZ_me :psst", "zed: psst", kIrcMagenta},
        {":zed!z@h PRIVMSG #korvath :\x01" "ACTION waves\x01", "  zed waves", kIrcPurple},
        {":zed!z@h JOIN :#korvath", "zed joined the lobby", kIrcBlue},
        {":zed!z@h NICK :zak", "zed`s nickname changed to zak", kIrcBlue},
        {":_ZUZ_ann!a@h QUIT :bye", "ann quit", kIrcBlue},
        {":srv NOTICE AUTH :*** Looking up", "*** Looking up", kIrcGrey},
        {":srv 474 _ZUZ_me #korvath :banned", "You have been banned from the Channel", kIrcRed},
        {":op!o@h KICK #korvath zak :Admin", "zak was kicked by Admin", kIrcBlue},
        // The chat thread's own notes cannot come from the server.
        {"\x01" "ERRCONNECT", "\x01" "ERRCONNECT", kIrcLightGrey},
    };
    for (const Case& c : cases) {
        // The false marks the line as the server's, which is why ERRCONNECT in the last case is
        // shown as plain text.
        irc.HandleLine(c.line, false);
        // Ends the test before back() could be called on an empty list.
        ASSERT_FALSE(irc.ChatLines().empty()) << c.line;
        EXPECT_EQ(irc.ChatLines().back().text, c.shown) << c.line;
        EXPECT_EQ(irc.ChatLines().back().colour, c.colour) << c.line;
    }
    // The marks @ and + and the _ZUZ_ prefix are stripped, the own nick is left out, and the
    // others follow the header sorted without regard to case.
    irc.HandleLine(":srv 353 _ZUZ_me = #korvath :@zed _ZUZ_me +_ZUZ_bob Amy carl", false);
    std::vector<std::string> shown;
    for (const PlayerItem& p : irc.Players()) {
        shown.push_back(p.display);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Lobby Channel (5)", " Amy", " bob", " carl", " zed"}));
    // As a server line this is no reset, so the header and the four players stay.
    irc.HandleLine("\x01RESET", false);
    EXPECT_EQ(irc.Players().size(), 5u);
    EXPECT_EQ(irc.Players()[2].kind, -1);
    EXPECT_EQ(irc.Players()[2].colour, kIrcDarkGrey);
    // Entry 4 is zed. The 352 reply that follows names him in its nick field and fills in his
    // kind.
    irc.SelectPlayer(4);
    irc.HandleLine(":srv 352 _ZUZ_me #korvath z h srv zed G :0 Zed", false);
    EXPECT_EQ(irc.Players()[4].kind, 4);
    // His lines came in the normal colour before; now that he is selected and has a kind, they
    // come in violet.
    irc.HandleLine(":zed!z@h PRIVMSG #korvath :back soon", false);
    EXPECT_EQ(irc.ChatLines().back().colour, kIrcViolet);
    // A new names reply replaces the list: after the header only Amy and zed remain, so zed moves
    // from entry 4 to entry 2.
    irc.HandleLine(":srv 353 _ZUZ_me = #korvath :Amy zed", false);
    EXPECT_EQ(irc.SelectedPlayer(), 2); // found again by nick
    // With no nick given, the command takes the selected player, and the list is written to disk
    // at once.
    irc.SendText("/ignore", "");
    EXPECT_EQ(irc.ChatLines().back().text, "Ignoring zed");
    EXPECT_EQ(ReadFile(folder / "IRC_IgnoreList.txt"), "zed\r\n");
    // The last line stays as it was, which shows that the message was dropped.
    irc.HandleLine(":zed!z@h PRIVMSG #korvath :unseen", false);
    EXPECT_EQ(irc.ChatLines().back().text, "Ignoring zed");
    irc.SendText("hello", "zed");
    EXPECT_EQ(irc.ChatLines().back().text, "You can not send a private message to someone who is ignored.");
    // Entry 0 is the header and stands for the whole lobby, so it cannot be ignored. The capitals
    // show that commands are matched without regard to case.
    irc.SelectPlayer(0);
    irc.SendText("/IGNORE", "");
    EXPECT_EQ(irc.ChatLines().back().text, "You can not ignore the whole lobby. Please select a user to ignore.");
    irc.SendText("/help", "");
    EXPECT_EQ(irc.ChatLines().back().text, "  /togglescreen - Toggles between Fullscreen and Windowed mode");
    // Each log goes to the next free number, so the second call writes IRCLog0001 and leaves
    // IRCLog0000 alone.
    irc.SendText("/log", "");
    irc.SendText("/log", "");
    EXPECT_TRUE(fs::exists(folder / "IRC_Logs" / "IRCLog0000.wri"));
    EXPECT_NE(ReadFile(folder / "IRC_Logs" / "IRCLog0001.wri").find("Ignoring zed\r\n"), std::string::npos);
    fs::remove_all(folder);
}

TEST(IrcLines, TheIgnoreListIsReadWhenTheChatStarts) {
    IrcSettings s;
    s.folder = ScratchFolder("ignored").string();
    {
        // Without a list nobody is ignored.
        TIRCThread irc(s, {});
        EXPECT_TRUE(irc.IgnoreList().empty());
    }
    // Mixes both line ends and an empty line: the reader must take CR LF and LF alike and skip the
    // empty one. The stream is a temporary, so the file is closed before the chat below opens it.
    std::ofstream(fs::path(s.folder) / "IRC_IgnoreList.txt", std::ios::binary) << "zed\r\n\nann\n";
    TIRCThread irc(s, {});
    EXPECT_EQ(irc.IgnoreList(), (std::vector<std::string>{"zed", "ann"}));
    irc.SetIRCParams("me", "me", "", "");
    irc.HandleLine(":ann!a@h PRIVMSG #korvath :unseen", false);
    EXPECT_TRUE(irc.ChatLines().empty());
    fs::remove_all(s.folder);
}

TEST(IrcLines, PlayerListKeepsAtMost3000) {
    IrcSettings s;
    s.folder = ScratchFolder("many").string();
    TIRCThread irc(s, {});
    irc.SetIRCParams("me", "me", "", "");
    std::string names;
    for (int i = 0; i < 3001; ++i) {
        // Starting at 10000 keeps the numbers at five digits, so the sorted order is also the
        // order in which the names came.
        names += " u" + std::to_string(10000 + i);
    }
    irc.HandleLine(":srv 353 me = #korvath :" + names, false);
    // Past 3000 the oldest go until 2999 remain; the last name makes 3000.
    EXPECT_EQ(irc.Players().size(), 3000u);
    EXPECT_EQ(irc.Players()[0].display.rfind("Lobby Channel (", 0), 0u);
    fs::remove_all(s.folder);
}

TEST(IrcLines, PlayersInTheOrderOfTheirLowerCaseNames) {
    IrcSettings s;
    s.folder = ScratchFolder("order").string();
    TIRCThread irc(s, {});
    irc.SetIRCParams("me", "me", "", "");
    // Equal names keep their order, a name before its longer ones, bytes
    // past 127 after the letters.
    irc.HandleLine(":srv 353 me = #korvath :Zed amy ANN Anna \xc3\xa4x ann bob", false);
    std::vector<std::string> shown;
    for (const PlayerItem& p : irc.Players()) {
        shown.push_back(p.display);
    }
    // Seven names came, yet the header says 8: it also counts the player himself, whom the list
    // leaves out, whether or not the reply named him.
    EXPECT_EQ(shown, (std::vector<std::string>{"Lobby Channel (8)", " amy", " ANN", " ann", " Anna", " bob", " Zed",
                                               " \xc3\xa4x"}));
    fs::remove_all(s.folder);
}

// A real IRC server (ngircd) on loopback with a generated configuration.
class IrcServer {
public:
    // Finds the program, writes its configuration, starts it and waits until it accepts a
    // connection. Each early return leaves up_ false; Installed then tells a missing program,
    // which skips the test, from one that did not start, which fails it.
    IrcServer() {
        for (const char* p : {"/usr/sbin/ngircd", "/usr/bin/ngircd"}) {
            if (fs::exists(p)) {
                binary_ = p;
            }
        }
        if (binary_.empty()) {
            return;
        }
        folder_ = ScratchFolder("server");
        fs::create_directories(folder_ / "include");
        // Port 0 lets the system pick a free port. The probe is closed again because ngircd has to
        // bind that port itself.
        platform::TcpListener probe;
        if (!probe.Open(0x7F000001, 0)) {
            return;
        }
        port_ = probe.BoundPort();
        probe.Close();
        // Without penalty times the server answers each line as it comes
        // instead of holding a client's lines back a second or two apiece.
        std::ofstream conf(folder_ / "ngircd.conf");
        conf << "[Global]\nName = irc.korv.test\nInfo = lobby chat test\nAdminInfo1 = test\nAdminInfo2 = test\n"
                "AdminEMail = test@127.0.0.1\nListen = 127.0.0.1\nPorts = "
             << port_ << "\nMotdPhrase = \"test lobby\"\nPidFile = " << (folder_ / "ngircd.pid").string()
             << "\n[Limits]\nMaxConnectionsIP = 0\nMaxNickLength = 30\nPingTimeout = 300\nMaxPenaltyTime = 0\n"
                "[Options]\nDNS = no\nIdent = no\nPAM = no\n"
                "IncludeDir = "
             << (folder_ / "include").string() << "\n";
        // Closing writes out the buffered text, which must be on disk before ngircd reads it.
        conf.close();
        if (!process_.Start(binary_, {"--nodaemon", "--config", (folder_ / "ngircd.conf").string()})) {
            return;
        }
        for (int i = 0; i < 12000; ++i) { // a refused connection returns at once: two minutes at most
            platform::TcpStream s;
            std::string error;
            if (s.Connect("127.0.0.1", port_, 200, error)) {
                up_ = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~IrcServer() {
        // The server goes first, as its configuration and process id file lie in the folder.
        process_.Terminate();
        fs::remove_all(folder_);
    }
    bool Installed() const { return !binary_.empty(); }
    bool Up() const { return up_; }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    std::string binary_;
    fs::path folder_;
    platform::TChildProcess process_;
    uint16_t port_ = 0;
    bool up_ = false;
};

// Text and colour must both match on the same line, anywhere in the log.
bool Shows(const TIRCThread& irc, const std::string& text, uint32_t colour) {
    for (const ChatLine& l : irc.ChatLines()) {
        if (l.text == text && l.colour == colour) {
            return true;
        }
    }
    return false;
}

// Players are displayed with a blank in front, so callers pass " Bob"; only the header has none.
bool Lists(const TIRCThread& irc, const std::string& display) {
    for (const PlayerItem& p : irc.Players()) {
        if (p.display == display) {
            return true;
        }
    }
    return false;
}

// Gives -1 for a player who is not listed; 0 is the header, so a real player is above 0.
int32_t IndexOf(const TIRCThread& irc, const std::string& display) {
    for (size_t i = 0; i < irc.Players().size(); ++i) {
        if (irc.Players()[i].display == display) {
            return int32_t(i);
        }
    }
    return -1;
}

// Drains the clients until pred holds (a safety limit of 60 s for a loaded
// machine, not a timing).
template <class Pred>
bool Until(std::vector<TIRCThread*> clients, Pred pred) {
    // 6000 rounds of up to 10 ms make the 60 s.
    for (int i = 0; i < 6000; ++i) {
        for (TIRCThread* c : clients) {
            c->Drain();
        }
        if (pred()) {
            return true;
        }
        // Only the first client's queue ends the wait early. A line for another client is picked
        // up by the next round, 10 ms later at most.
        clients[0]->WaitForLines(clients[0]->LinesQueued() + 1, 10);
    }
    return false;
}

TEST(IrcChat, TwoPlayersMeetOnARealServer) {
    IrcServer server;
    if (!server.Installed()) {
        GTEST_SKIP() << "ngircd is not installed (Debian package ngircd); the chat test needs a real IRC server";
    }
    ASSERT_TRUE(server.Up()) << "ngircd did not start";
    fs::path folderA = ScratchFolder("ann"), folderB = ScratchFolder("bob"), folderC = ScratchFolder("cy");
    IrcSettings sa, sb, sc;
    sa.folder = folderA.string();
    sb.folder = folderB.string();
    sc.folder = folderC.string();
    // Separate folders keep the three clients' ignore lists and logs apart.
    TIRCThread ann(sa, {}), bob(sb, {}), copy(sc, {});
    ann.ConnectAs("Ann", server.Host());
    // Ann must be in the channel, alone with the header, before Bob connects: the first to join
    // becomes its operator, which the ban and the kick below need.
    ASSERT_TRUE(Until({&ann}, [&] { return Shows(ann, "Finished Connecting", kIrcGrey) && ann.Players().size() == 1; }));
    bob.ConnectAs("Bob", server.Host());
    ASSERT_TRUE(Until({&ann, &bob}, [&] { return Lists(ann, " Bob") && Lists(bob, " Ann"); }));
    EXPECT_TRUE(ann.ChatEditEnabled());
    EXPECT_EQ(ann.Players()[0].display, "Lobby Channel (2)");
    EXPECT_TRUE(Shows(ann, "Bob joined the lobby", kIrcBlue));

    ann.SendText("hello #everyone", "");
    ASSERT_TRUE(Until({&ann, &bob}, [&] { return Shows(bob, "Ann: hello everyone", kIrcDarkGrey); }));
    EXPECT_TRUE(Shows(ann, "Ann: hello everyone", kIrcDarkGrey));
    // The line break is taken out, so QUIT stays part of the message instead of reaching the
    // server as a command of its own.
    ann.SendText("psst\r\nQUIT", "_ZUZ_Bob");
    ASSERT_TRUE(Until({&ann, &bob}, [&] { return Shows(bob, "Ann: psstQUIT", kIrcMagenta); }));
    EXPECT_TRUE(Shows(ann, "To Bob: psstQUIT", kIrcMagenta));
    EXPECT_TRUE(bob.IsConnected());
    bob.SendText("/me waves", "");
    ASSERT_TRUE(Until({&ann, &bob}, [&] { return Shows(ann, "  Bob waves", kIrcPurple); }));

    // A second "Ann" gets a variant of the nick.
    copy.ConnectAs("Ann", server.Host());
    ASSERT_TRUE(Until({&copy}, [&] { return copy.Nick().rfind("_ZUZ_Ann_", 0) == 0; }));
    // The number is not known beforehand, so only the length is compared, which holds for three
    // digits.
    EXPECT_EQ(copy.Nick().size(), std::string("_ZUZ_Ann_123_").size());
    ASSERT_TRUE(Until({&copy}, [&] { return Shows(copy, "Finished Connecting", kIrcGrey); }));
    copy.Quit();

    // Ann ignores Bob: his lines stop and the list is written.
    ASSERT_TRUE(Until({&ann}, [&] { return IndexOf(ann, " Bob") > 0; }));
    ann.SelectPlayer(IndexOf(ann, " Bob"));
    ann.SendText("/ignore", "");
    EXPECT_EQ(ReadFile(folderA / "IRC_IgnoreList.txt"), "Bob\r\n");
    bob.SendText("spam", "");
    bob.SendText("/raw PRIVMSG #korvath :marker", "");
    ASSERT_TRUE(Until({&ann, &bob}, [&] { return Shows(bob, "Bob: marker", kIrcDarkGrey); }));
    ann.SendText("/raw TIME", ""); // the server's answer comes after Bob's lines
    ASSERT_TRUE(Until({&ann}, [&] {
        for (const ChatLine& l : ann.ChatLines()) {
            // 391 is the server's reply to TIME, shown with its number in front like the 999 line
            // in the table above.
            if (l.text.rfind("391 ", 0) == 0) {
                return true;
            }
        }
        return false;
    }));
    // That a line is missing means something only once a later one has arrived, hence the wait for
    // the 391 reply.
    EXPECT_FALSE(Shows(ann, "Bob: spam", kIrcDarkGrey));
    ann.SendText("/log", "");
    EXPECT_NE(ReadFile(folderA / "IRC_Logs" / "IRCLog0000.wri").find("Ann: hello everyone\r\n"), std::string::npos);

    // Ann holds the channel (she came first): Bob is banned, then kicked.
    ann.SendText("/raw MODE #korvath +b *!*Bob*@*", "");
    ann.SendText("/raw TIME", "");
    // The server handles a client's lines in order, so the second 391 reply, with the first still
    // in the log, shows that the ban is set before the kick goes out.
    ASSERT_TRUE(Until({&ann}, [&] {
        return std::count_if(ann.ChatLines().begin(), ann.ChatLines().end(),
                             [](const ChatLine& l) { return l.text.rfind("391 ", 0) == 0; }) == 2;
    }));
    ann.SendText("/raw KICK #korvath _ZUZ_Bob :Admin", "");
    // The server tells both; Ann's copy of the kick may come after Bob has gone.
    ASSERT_TRUE(Until({&ann, &bob}, [&] {
        return Shows(bob, "Bob was kicked by Admin", kIrcBlue) && !bob.IsConnected() &&
               Shows(ann, "Bob was kicked by Admin", kIrcBlue);
    }));
    bob.ConnectAs("Bob", server.Host());
    ASSERT_TRUE(Until({&ann, &bob}, [&] { return Shows(bob, "You have been banned from the Channel", kIrcRed); }))
        << [&] {
               // Evaluated only when the wait fails; the message then carries both chat logs.
               std::string all;
               for (const ChatLine& l : bob.ChatLines()) all += l.text + "\n";
               all += "--ann--\n";
               for (const ChatLine& l : ann.ChatLines()) all += l.text + "\n";
               return all;
           }();
    bob.Quit();
    ann.Quit();
    // The list and the edit follow once the client has drained its own end.
    ASSERT_TRUE(Until({&ann}, [&] { return !ann.IsConnected() && ann.Players().empty() && !ann.ChatEditEnabled(); }));
    EXPECT_TRUE(ann.Players().empty());
    EXPECT_FALSE(ann.ChatEditEnabled());
    for (const fs::path& f : {folderA, folderB, folderC}) {
        fs::remove_all(f);
    }
}

TEST(IrcChat, IdentAnswersOnlyWhenAPortIsSet) {
    platform::TcpListener probe;
    ASSERT_TRUE(probe.Open(0x7F000001, 0));
    IrcSettings s;
    s.folder = ScratchFolder("ident").string();
    s.identPort = probe.BoundPort();
    s.identIpv4 = 0x7F000001;
    // Frees the port, so that the chat can listen on it.
    probe.Close();
    TIRCThread irc(s, {});
    irc.SetIRCParams("ann", "_ZUZ_ann", "", "");
    platform::TcpStream query;
    std::string error, line;
    ASSERT_TRUE(query.Connect("127.0.0.1", s.identPort, 2000, error)) << error;
    ASSERT_TRUE(query.Send("6667, 50000\r\n"));
    ASSERT_EQ(query.ReadLine(line, 512, 5000), 1);
    // The answer repeats the port pair and names the user, ann, not the nick _ZUZ_ann.
    EXPECT_EQ(line, "6667, 50000 : USERID : UNIX : ann");
    fs::remove_all(s.folder);
}

TEST(IrcChat, ALineTypedBeforeTheFirstConnectGoesNowhere) {
    // A bare listener stands in for the server, so the test reads exactly what the client sends
    // and needs no ngircd.
    platform::TcpListener server;
    ASSERT_TRUE(server.Open(0x7F000001, 0));
    IrcSettings s;
    s.folder = ScratchFolder("first").string();
    TIRCThread irc(s, {});
    irc.SetIRCParams("ann", "_ZUZ_ann", "", "");
    irc.SendText("before", "");
    irc.Connect("127.0.0.1:" + std::to_string(server.BoundPort()));
    platform::TcpStream peer;
    ASSERT_TRUE(server.Accept(peer, 60000));
    // Waits for the connection (a safety limit for a loaded machine, not a timing).
    for (int i = 0; i < 6000 && !irc.IsConnected(); ++i) {
        irc.WaitForLines(irc.LinesQueued() + 1, 10);
    }
    ASSERT_TRUE(irc.IsConnected());
    irc.SendText("after", "");
    std::vector<std::string> got;
    std::string line;
    // A failed or timed-out read ends the loop, so a missing line shows up as a shorter list. Had
    // "before" been kept for later, it would take the third place ahead of "after".
    while (got.size() < 3 && peer.ReadLine(line, 512, 60000) == 1) {
        got.push_back(line);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"NICK _ZUZ_ann", "USER ann 0 * :_ZUZ_ann", "PRIVMSG #korvath :after"}));
    fs::remove_all(s.folder);
}

TEST(IrcChat, AnEmptyHostConnectsNowhere) {
    IrcSettings s;
    s.folder = ScratchFolder("off").string();
    TIRCThread irc(s, {});
    irc.ConnectAs("Ann", "");
    irc.Drain();
    EXPECT_FALSE(irc.IsConnected());
    // Nothing is queued either, so an empty host does not even produce an error note.
    EXPECT_EQ(irc.LinesQueued(), 0u);
    fs::remove_all(s.folder);
}

} // namespace
} // namespace korv::multiplayer

/*
 * Runs the HTTP client and the TCP stream against servers inside the same process, all on
 * 127.0.0.1. A server thread takes one request, records it and answers with a canned reply, while
 * the test thread posts and looks at the outcome. The other tests feed the stream by hand to check
 * line cutting, time-outs and closing. The loopback guard is a setting outside the objects, so the
 * tests that depend on it switch it on first.
 */
#include "platform/http.h"
#include "platform/net_socket.h"
#include "platform/tcp_stream.h"

#include <gtest/gtest.h>

#include <thread>

namespace korv::platform {
namespace {

// A one-request HTTP server on 127.0.0.1 that reads the request head and
// body and answers with `reply` (or nothing when it is empty).
class OneShotServer {
public:
    // The listener is opened on port 0, so the system picks a free one, and this happens before
    // the thread starts: Url() is valid as soon as the constructor returns. Accept gives up after
    // its time, so the join in the destructor ends even when no client comes.
    explicit OneShotServer(std::string reply) : reply_(std::move(reply)) {
        EXPECT_TRUE(listener_.Open(kLoopbackIpv4, 0));
        thread_ = std::thread([this] {
            TcpStream s;
            if (!listener_.Accept(s, 5000)) {
                return;
            }
            std::string line;
            size_t length = 0;
            // ReadLine gives 1 for a line and strips its ending, so the blank line that closes the
            // head arrives empty and stops the loop.
            while (s.ReadLine(line, 4096, 2000) == 1 && !line.empty()) {
                // The prefix is 16 characters long, which is where the number starts. The match is
                // exact, including upper and lower case.
                if (line.rfind("Content-Length: ", 0) == 0) {
                    length = std::stoul(line.substr(16));
                }
                request_ += line + "\n";
            }
            // The body's lines end in CR LF (a form's parts); it is read up
            // to its length, so the answer goes out as soon as it is in.
            for (size_t body = 0; body < length && s.ReadLine(line, 4096, 2000) == 1; body += line.size() + 2) {
                request_ += line + "\n";
            }
            if (!reply_.empty()) {
                s.Send(reply_);
            } else {
                s.ReadLine(line, 16, 2000); // keeps the client waiting
            }
        });
    }
    // The thread uses the members of this object, so it has to finish before they are destroyed.
    ~OneShotServer() { thread_.join(); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(listener_.BoundPort()) + "/index.php"; }
    std::string request_;

private:
    std::string reply_;
    TcpListener listener_;
    std::thread thread_;
};

// The length is counted from the body, so the client can tell a whole reply from a cut one.
std::string Reply(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

TEST(Http, PostsFormsAndReadsReplies) {
    SetLoopbackOnly(true);
    struct Case {
        std::string reply;
        HttpFailure failure;
        const char* body;
    } cases[] = {
        {Reply("200 OK", "OK:up"), HttpFailure::None, "OK:up"},
        {Reply("500 Internal", "<b>no</b>"), HttpFailure::Status, "<b>no</b>"},
        {Reply("200 OK", std::string(70000, 'x')), HttpFailure::Transfer, ""}, // over the cap
        {"", HttpFailure::Transfer, ""},                                        // no answer in time
    };
    for (const Case& c : cases) {
        OneShotServer server(c.reply);
        // The cap of 64 * 1024 is 65536 bytes, so the body of 70000 goes over it while the short
        // ones pass.
        HttpClient http(HttpSettings{1000, 400, 64 * 1024});
        HttpReply r = http.PostForm(server.Url(), {{"ACTION", "STATUS"}, {"KVVER", "1.10.2."}});
        EXPECT_EQ(r.failure, c.failure) << r.error;
        EXPECT_EQ(r.body, c.body);
        // The request is looked at only after a good reply: the server has stored all of it before
        // it sends, so the thread is no longer adding to it.
        if (c.failure == HttpFailure::None) {
            EXPECT_NE(server.request_.find("name=\"ACTION\""), std::string::npos);
            EXPECT_NE(server.request_.find("1.10.2."), std::string::npos);
        }
    }
}

TEST(Http, TheGuardAndTheUrlRules) {
    SetLoopbackOnly(true);
    HttpClient http;
    for (const char* url : {"http://10.0.0.1/index.php", "https://ladder.example.net/x", "ftp://127.0.0.1/x",
                            "not a url", "file:///etc/passwd"}) {
        HttpReply r = http.PostForm(url, {});
        EXPECT_EQ(r.failure, HttpFailure::Refused) << url;
    }
    // The count shows that the refusals above came before anything was sent, not from a failed
    // transfer.
    EXPECT_EQ(http.RequestsSent(), 0u);
    UrlParts p;
    ASSERT_TRUE(ParseUrl("https://Example.net/cb_inbound.php", p));
    EXPECT_EQ(p.scheme, "https");
    // The URL names no port, so 443 follows from the https scheme.
    EXPECT_EQ(p.port, 443);
    EXPECT_TRUE(IsLoopbackHost("127.8.9.1"));
    EXPECT_TRUE(IsLoopbackHost("localhost"));
    EXPECT_FALSE(IsLoopbackHost("128.0.0.1"));
}

TEST(TcpStream, LinesAreCutAndTheGuardHolds) {
    SetLoopbackOnly(true);
    TcpStream refused;
    std::string error;
    EXPECT_FALSE(refused.Connect("10.1.2.3", 6667, 200, error));
    EXPECT_EQ(error, "Host not allowed");
    TcpListener listener;
    ASSERT_TRUE(listener.Open(kLoopbackIpv4, 0));
    TcpStream client, server;
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.BoundPort(), 2000, error)) << error;
    ASSERT_TRUE(listener.Accept(server, 2000));
    // The middle line has 600 characters and the reader takes 512. The other 88 are dropped, since
    // the next read must give "last", which also shows that a bare LF ends a line.
    ASSERT_TRUE(server.Send("one\r\n" + std::string(600, 'a') + "\r\nlast\n"));
    struct Case {
        const char* text;
        size_t size;
    } lines[] = {{"one", 3}, {"", 512}, {"last", 4}};
    for (const Case& c : lines) {
        std::string line;
        ASSERT_EQ(client.ReadLine(line, 512, 2000), 1);
        EXPECT_EQ(line.size(), c.size);
        if (*c.text) {
            EXPECT_EQ(line, c.text);
        }
    }
    std::string line;
    // 0 means that no line came in time and the connection still stands; after the other end
    // closes, the answer is -1.
    EXPECT_EQ(client.ReadLine(line, 512, 10), 0);
    server.Close();
    EXPECT_EQ(client.ReadLine(line, 512, 2000), -1);
}

TEST(TcpStream, AConnectedPairCarriesLinesUntilOneEndShutsDown) {
    TcpStream a, b;
    ASSERT_TRUE(TcpStream::ConnectPair(a, b));
    ASSERT_TRUE(a.Send("one\r\ntwo"));
    ASSERT_TRUE(b.Send("back\n"));
    std::string line;
    ASSERT_EQ(a.ReadLine(line, 512, 2000), 1);
    EXPECT_EQ(line, "back");
    ASSERT_EQ(b.ReadLine(line, 512, 2000), 1);
    EXPECT_EQ(line, "one");
    // After the shutdown b still holds the unread "two", but without a line end it is not handed
    // out as a line.
    a.Shutdown();
    EXPECT_EQ(b.ReadLine(line, 512, 2000), -1); // "two" never ended its line
}

} // namespace
} // namespace korv::platform

#pragma once
// Synchronous HTTP posts of multipart forms, for the web services. Every
// request has a connect and a total time-out, verifies TLS certificates,
// follows no redirect, speaks only http and https and keeps at most a fixed
// number of reply bytes. One client serves one request at a time: a second
// caller waits for the first. While the loopback guard of net_socket.h is
// on, only URLs whose host is a 127.x.x.x address are fetched.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace korv::platform {

struct HttpSettings {
    int32_t connectTimeoutMs = 5000;
    int32_t totalTimeoutMs = 15000;
    // Replies longer than this fail with "Reply too long".
    size_t maxReplyBytes = 64 * 1024;
};

struct FormField {
    std::string name, value;
};

enum class HttpFailure : uint8_t {
    None,
    HostNotFound, // the host name did not resolve
    Refused,      // the URL is not allowed (guard, scheme) or malformed
    Transfer,     // connection, time-out, TLS or a reply that was too long
    Status,       // the server answered with a status other than 2xx
};

struct HttpReply {
    HttpFailure failure = HttpFailure::None;
    long status = 0;
    std::string body;
    // The reason of a failure, for the player; never holds the form.
    std::string error;
    bool Ok() const { return failure == HttpFailure::None; }
};

struct UrlParts {
    std::string scheme, host;
    uint16_t port = 0;
};
// Splits an absolute http or https URL; false for anything else.
bool ParseUrl(const std::string& url, UrlParts& parts);
// Whether the host is a dotted 127.x.x.x address or "localhost".
bool IsLoopbackHost(const std::string& host);

// PostForm is virtual so that a fuzz target can answer the web clients'
// requests from its input in place of the network.
class HttpClient {
public:
    explicit HttpClient(const HttpSettings& settings = {});
    virtual ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void SetSettings(const HttpSettings& settings);
    virtual HttpReply PostForm(const std::string& url, const std::vector<FormField>& fields);
    // How many requests reached the network (refused URLs do not count).
    uint64_t RequestsSent() const;

private:
    struct Handle;
    mutable std::mutex m_;
    HttpSettings settings_;
    std::unique_ptr<Handle> handle_;
    uint64_t sent_ = 0;
};

} // namespace korv::platform

/*
 * Posts forms through one libcurl handle, made on the first request and kept for later ones.
 * PostForm refuses a bad or disallowed URL before it touches the network, sets every option anew,
 * gathers the reply through Write into a capped string and turns curl's result into one
 * HttpFailure. The client's mutex is held for the whole transfer, so a change of settings or a
 * look at the counter also waits for a running request.
 */
#include "platform/http.h"

#include "platform/net_address.h"
#include "platform/net_socket.h"

#include <curl/curl.h>

#include <cstdlib>

namespace korv::platform {

namespace {

// curl_global_init is not thread-safe; it runs once before the first handle.
void GlobalInit() {
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

struct Sink {
    std::string* body;
    size_t cap;
    bool overflow = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    // Checked before the append, so the body stays within cap: with a cap of 65536, 65000 bytes
    // held and 1000 more end the transfer, while a body of exactly 65536 passes.
    if (sink->body->size() + n > sink->cap) {
        sink->overflow = true;
        return 0; // ends the transfer
    }
    sink->body->append(data, n);
    return n;
}

} // namespace

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost") {
        return true;
    }
    uint32_t ipv4 = 0;
    return ParseIpv4(host.c_str(), ipv4) && (ipv4 >> 24) == 127;
}

bool ParseUrl(const std::string& url, UrlParts& parts) {
    parts = UrlParts{};
    CURLU* u = curl_url();
    if (u == nullptr) {
        return false;
    }
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    // The chain stops at the first failure and leaves the later pointers null, which curl_free
    // accepts. CURLU_DEFAULT_PORT fills in a port the URL does not name, such as 443 for https.
    ok = ok && curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
         curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
         curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK;
    if (ok) {
        parts.scheme = scheme;
        parts.host = host;
        parts.port = uint16_t(std::strtoul(port, nullptr, 10));
        ok = parts.scheme == "http" || parts.scheme == "https";
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(u);
    return ok;
}

struct HttpClient::Handle {
    CURL* curl = nullptr;
    ~Handle() {
        if (curl != nullptr) {
            curl_easy_cleanup(curl);
        }
    }
};

HttpClient::HttpClient(const HttpSettings& settings) : settings_(settings), handle_(std::make_unique<Handle>()) {
    GlobalInit();
}

HttpClient::~HttpClient() = default;

void HttpClient::SetSettings(const HttpSettings& settings) {
    std::lock_guard<std::mutex> l(m_);
    settings_ = settings;
}

uint64_t HttpClient::RequestsSent() const {
    std::lock_guard<std::mutex> l(m_);
    return sent_;
}

HttpReply HttpClient::PostForm(const std::string& url, const std::vector<FormField>& fields) {
    std::lock_guard<std::mutex> l(m_);
    HttpReply reply;
    UrlParts parts;
    if (!ParseUrl(url, parts)) {
        reply.failure = HttpFailure::Refused;
        reply.error = "Bad URL";
        return reply;
    }
    if (LoopbackOnly() && !IsLoopbackHost(parts.host)) {
        reply.failure = HttpFailure::Refused;
        reply.error = "Host not allowed";
        return reply;
    }
    if (handle_->curl == nullptr) {
        handle_->curl = curl_easy_init();
        if (handle_->curl == nullptr) {
            reply.failure = HttpFailure::Transfer;
            reply.error = "No HTTP handle";
            return reply;
        }
    }
    CURL* c = handle_->curl;
    // Drops the last request's options, which still point at that call's form, sink and error
    // buffer, but keeps live connections for reuse.
    curl_easy_reset(c);
    curl_mime* form = curl_mime_init(c);
    for (const FormField& f : fields) {
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, f.name.c_str());
        // The length is passed, so a value may contain zero bytes.
        curl_mime_data(part, f.value.data(), f.value.size());
    }
    Sink sink{&reply.body, settings_.maxReplyBytes};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_MIMEPOST, form);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect therefore comes back as its 3xx status and ends as a Status failure.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(settings_.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(settings_.totalTimeoutMs));
    // Keeps curl from using signals for its time-outs, which would not go well with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    if (LoopbackOnly()) {
        // A proxy from the environment would carry the request elsewhere.
        curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    }
    // Counted before the transfer, so a request that fails on the way counts too.
    ++sent_;
    CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_mime_free(form);
    // Asked before rc, because the 0 from Write makes curl report a write error that would hide
    // the real reason. The part of the body already received is dropped.
    if (sink.overflow) {
        reply.failure = HttpFailure::Transfer;
        reply.error = "Reply too long";
        reply.body.clear();
    } else if (rc == CURLE_COULDNT_RESOLVE_HOST) {
        reply.failure = HttpFailure::HostNotFound;
        reply.error = "Host not found";
    } else if (rc != CURLE_OK) {
        reply.failure = HttpFailure::Transfer;
        // curl may fail without filling the buffer; the general text for the code then stands in.
        reply.error = errorBuffer[0] != 0 ? errorBuffer : curl_easy_strerror(rc);
    } else if (reply.status < 200 || reply.status > 299) {
        reply.failure = HttpFailure::Status;
        reply.error = "HTTP " + std::to_string(reply.status);
    }
    return reply;
}

} // namespace korv::platform

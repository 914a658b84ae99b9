#pragma once
// The HTTP client of the web fuzz targets: each request takes the next reply
// queued from the input; a request with none left fails as a connection
// that broke. `adjust`, when set, sees each reply with the request's form
// before it is given.
#include "platform/http.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace korv::multiplayer::fuzz {

class TQueuedReplies final : public platform::HttpClient {
public:
    platform::HttpReply PostForm(const std::string&, const std::vector<platform::FormField>& form) override {
        if (replies.empty()) {
            platform::HttpReply broken;
            broken.failure = platform::HttpFailure::Transfer;
            broken.error = "Connection reset";
            return broken;
        }
        platform::HttpReply reply = std::move(replies.front());
        replies.pop_front();
        if (adjust) adjust(reply, form);
        return reply;
    }
    std::deque<platform::HttpReply> replies;
    std::function<void(platform::HttpReply&, const std::vector<platform::FormField>&)> adjust;
};

} // namespace korv::multiplayer::fuzz

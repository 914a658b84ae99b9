#pragma once
// A token bucket on the millisecond clock: at most `burst` at once and
// `perSecond` over time. What a peer can make the program do again and again
// (answers, resends, chat lines) takes a token or is refused.
#include <algorithm>
#include <cstdint>

namespace korv::multiplayer {

class TRateLimit {
public:
    constexpr TRateLimit(int32_t burst, int32_t perSecond) : burst_(burst), perSecond_(perSecond) {}
    constexpr TRateLimit() : TRateLimit(1, 1) {}
    // At most `burst` at once and `perMinute` a minute over time.
    static constexpr TRateLimit PerMinute(int32_t burst, int32_t perMinute) {
        TRateLimit r(burst, perMinute);
        r.token_ = 60000;
        return r;
    }

    bool Take(uint32_t now) {
        // A token is 1000 units (60000 for a rate a minute); every
        // millisecond adds the rate's units.
        const int64_t full = int64_t(burst_) * token_;
        if (!started_) {
            started_ = true, units_ = full;
        } else {
            units_ = std::min<int64_t>(full, units_ + int64_t(uint32_t(now - last_)) * perSecond_);
        }
        last_ = now;
        if (units_ < token_) return false;
        units_ -= token_;
        return true;
    }

private:
    int32_t burst_, perSecond_;
    int64_t token_ = 1000;
    int64_t units_ = 0;
    uint32_t last_ = 0;
    bool started_ = false;
};

} // namespace korv::multiplayer

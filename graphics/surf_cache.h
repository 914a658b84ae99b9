#pragma once
// Shares one image surface between every user of the same image file and
// colour key.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korv {

class TSurf;

struct TSurfCacheItem {
    TSurf* surface = nullptr;
    std::string imageName;
    int32_t colorKey = -1;
    int32_t users = 0;
};

class TSurfCache {
public:
    TSurfCache() = default;
    ~TSurfCache();
    TSurfCache(const TSurfCache&) = delete;
    TSurfCache& operator=(const TSurfCache&) = delete;

    // The shared surface "<name>/CacheImSurf" (made on first use, in system memory); one more user.
    TSurf* GetSurface(const std::string& name, int32_t colorKey);
    // One user less; the last one frees the item and clears the reference.
    void ReleaseSurface(TSurf*& surface);
    TSurfCacheItem* Find(const std::string& name, int32_t colorKey);
    size_t Count() const { return items_.size(); }

private:
    std::vector<std::unique_ptr<TSurfCacheItem>> items_;
};

} // namespace korv

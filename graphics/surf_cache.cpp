/*
 * Shares one surface among the users of an image name and colour key. GetSurface searches for the
 * pair, makes an item on a miss and counts one user more; ReleaseSurface finds the item by its
 * surface pointer and counts one less.
 */
#include "graphics/surf_cache.h"

#include "graphics/surf.h"

namespace korv {

// The surfaces stay on the surface list until the display shuts down.
TSurfCache::~TSurfCache() = default;

TSurfCacheItem* TSurfCache::Find(const std::string& name, int32_t colorKey) {
    for (auto& item : items_)
        if (item->imageName == name && item->colorKey == colorKey) return item.get();
    return nullptr;
}

TSurf* TSurfCache::GetSurface(const std::string& name, int32_t colorKey) {
    TSurfCacheItem* item = Find(name, colorKey);
    if (!item) {
        auto fresh = std::make_unique<TSurfCacheItem>();
        fresh->surface = new TSurf(name + "/CacheImSurf");
        fresh->surface->systemMemory = true;
        fresh->surface->SetImageFile(name);
        fresh->surface->colorKey = colorKey;
        fresh->imageName = name;
        fresh->colorKey = colorKey;
        item = fresh.get();
        items_.push_back(std::move(fresh));
    }
    ++item->users;
    return item->surface;
}

void TSurfCache::ReleaseSurface(TSurf*& surface) {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->surface != surface) continue;
        if (--items_[i]->users <= 0) {
            // Frees the item but not the TSurf, which it only points to; the next GetSurface for
            // this pair makes a new one.
            items_.erase(items_.begin() + static_cast<ptrdiff_t>(i));
            surface = nullptr;
        }
        return;
    }
}

} // namespace korv

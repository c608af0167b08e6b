/*
 * Keeps pictures in a linked list ordered by recency, with a map from each name to its list node,
 * so lookup and reordering need no walk through the list. Both containers must change together: an
 * entry in one without the other would leave a dangling iterator or an unreachable picture.
 */
#include "app/previews/PreviewCache.h"

#include <algorithm>

#include "engine/core/settings.h"
#include "engine/render/texture_2d.h"

namespace {
constexpr long long kDefaultCapacity = 512;
}

// The floor of 1 is applied before the cast, since a setting of -5 would otherwise turn into a
// huge size_t.
PreviewCache::PreviewCache()
    : PreviewCache(static_cast<size_t>(
          std::max(1LL, engine::Settings::GetInt("previews.cacheSize", kDefaultCapacity)))) {}

PreviewCache::PreviewCache(size_t capacity) : capacity(std::max<size_t>(1, capacity)) {}

void PreviewCache::SetCapacity(size_t value) {
  capacity = std::max<size_t>(1, value);
  Trim();
}

std::shared_ptr<engine::Texture2D> PreviewCache::Find(const std::string& name) const {
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second->texture;
}

void PreviewCache::Put(const std::string& name, std::shared_ptr<engine::Texture2D> texture) {
  // A cached preview is only drawn: its CPU copy goes once it is on the GPU, which
  // halves what the cache costs (a read brings the pixels back from the GPU).
  if (texture) texture->ReleasePixelsAfterUpload();
  if (auto it = byName.find(name); it != byName.end()) {
    it->second->texture = std::move(texture);
    // Splicing moves the node without invalidating its iterator, so the map needs no update.
    order.splice(order.begin(), order, it->second);
    return;
  }
  order.push_front({name, std::move(texture)});
  byName[name] = order.begin();
  Trim();
}

void PreviewCache::Touch(const std::string& name) {
  if (auto it = byName.find(name); it != byName.end()) order.splice(order.begin(), order, it->second);
}

bool PreviewCache::Remove(const std::string& name) {
  auto it = byName.find(name);
  if (it == byName.end()) return false;
  order.erase(it->second);
  byName.erase(it);
  return true;
}

void PreviewCache::Clear() {
  order.clear();
  byName.clear();
}

std::vector<std::string> PreviewCache::Names() const {
  std::vector<std::string> out;
  out.reserve(order.size());
  for (const Entry& entry : order) out.push_back(entry.name);
  return out;
}

// With capacity 2 and order B, A, putting C gives C, B, A and drops A.
void PreviewCache::Trim() {
  while (order.size() > capacity) {
    // The map entry goes first because its key is read from the node about to be popped.
    byName.erase(order.back().name);
    order.pop_back();
  }
}

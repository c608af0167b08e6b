#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Texture2D;
}

// The in-memory previews of the gallery, keyed by cache name (an artwork's file name,
// with "_freestyle" in freestyle mode). It holds at most Capacity() pictures: storing
// one beyond that drops the one announced longest ago, which its preview file brings
// back when it is asked for again. Announcing a cached picture (Touch) makes it the
// most recent. A stored picture keeps only its GPU copy (Texture2D::ReleasePixelsAfterUpload).
class PreviewCache {
 public:
  // The capacity from the setting "previews.cacheSize" (512 when unset; at least 1).
  PreviewCache();
  explicit PreviewCache(size_t capacity);

  size_t Capacity() const { return capacity; }
  // Changes the capacity, dropping the oldest pictures beyond it.
  void SetCapacity(size_t value);
  size_t Count() const { return order.size(); }

  // The picture cached under name, or null. Does not change the order.
  std::shared_ptr<engine::Texture2D> Find(const std::string& name) const;
  // Stores (or replaces) the picture under name as the most recent.
  void Put(const std::string& name, std::shared_ptr<engine::Texture2D> texture);
  // Makes name the most recent; nothing when it is not cached.
  void Touch(const std::string& name);
  // Drops the picture cached under name; true when there was one.
  bool Remove(const std::string& name);
  void Clear();

  // Cache names from the most to the least recent (dumps, tests).
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    std::string name;
    std::shared_ptr<engine::Texture2D> texture;
  };
  void Trim();

  size_t capacity;
  std::list<Entry> order;  // front = most recent
  std::unordered_map<std::string, std::list<Entry>::iterator> byName;
};

/*
 * Keeps artworks in a list and answers a query by scanning it. Add does the costly work once per
 * entry, the folding and the sort key, and marks the list unsorted; the next Find that has words
 * sorts it first. Find returns pointers into that list, so they hold only until the next Add or
 * Clear.
 */
#include "app/search/ArtworkSearch.h"

#include <algorithm>

#include "app/search/SearchText.h"

void ArtworkSearch::Clear() {
  entries.clear();
  keys.clear();
}

bool ArtworkSearch::Add(const HDWallpaperPtr& art, eState mode, std::string_view categoryName, std::string_view tags) {
  if (!art) return false;
  std::string filename = art->filename();
  if (filename.empty()) return false;
  std::string key = std::to_string(static_cast<int>(mode)) + "/" + filename;
  // The keys stay sorted, so a binary search finds a repeat and also gives the place to insert.
  auto at = std::lower_bound(keys.begin(), keys.end(), key);
  if (at != keys.end() && *at == key) return false;
  keys.insert(at, key);
  Entry entry;
  entry.art = art;
  entry.mode = mode;
  entry.name = SearchText::NameOfFile(filename);
  std::string texts = entry.name + " " + art->image_description + " " + std::string(categoryName) + " " +
                      art->category_name + " " + std::string(tags);
  entry.folded = SearchText::Fold(texts);
  entry.order = SearchText::SortKey(entry.name);
  // Entries with the same name differ only in this last byte, which puts them in mode order.
  entry.order.push_back(static_cast<char>(static_cast<int>(mode)));
  entries.push_back(std::move(entry));
  sorted = false;
  return true;
}

void ArtworkSearch::SortIfNeeded() const {
  if (sorted) return;
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
  sorted = true;
}

std::vector<const ArtworkSearch::Entry*> ArtworkSearch::Find(std::string_view query, size_t limit) const {
  std::vector<const Entry*> found;
  std::vector<std::string> words = SearchText::Words(query);
  if (words.empty()) return found;
  SortIfNeeded();
  for (const Entry& entry : entries) {
    if (found.size() >= limit) break;
    if (SearchText::Matches(entry.folded, words)) found.push_back(&entry);
  }
  return found;
}

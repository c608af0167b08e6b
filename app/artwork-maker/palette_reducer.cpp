/*
 * Shrinks a weighted colour list by repeatedly merging the two closest clusters, then reports the
 * remaining palette and, for each input colour, its palette index. Merged clusters stay in the
 * vector, marked dead, so indexes in owner, parent and the distance table remain valid throughout.
 * A cluster shows one member's own colour, not a blend.
 */
#include "app/artwork-maker/palette_reducer.h"

#include <limits>

#include "app/artwork-maker/lab_color.h"

namespace artwork {

namespace {

struct Cluster {
  engine::Color color;
  LabColor lab;
  double heaviest = 0.0;  // weight of the member whose colour the cluster shows
  double weight = 0.0;
  bool alive = true;
};

}  // namespace

PaletteReduction PaletteReducer::Reduce(const std::vector<WeightedColor>& colors, int maxColors, double mergeDistance) {
  PaletteReduction result;
  std::vector<Cluster> clusters;
  std::vector<int> owner(colors.size(), -1);
  // Exactly equal colours are one cluster from the start.
  for (size_t i = 0; i < colors.size(); ++i) {
    for (size_t c = 0; c < clusters.size(); ++c) {
      if (clusters[c].color == colors[i].color) {
        owner[i] = static_cast<int>(c);
        clusters[c].weight += colors[i].weight;
        // Equal colours count as one member, so their weights add up here; later merges leave
        // heaviest alone.
        clusters[c].heaviest += colors[i].weight;
        break;
      }
    }
    if (owner[i] < 0) {
      owner[i] = static_cast<int>(clusters.size());
      clusters.push_back({colors[i].color, LabColor::FromColor(colors[i].color), colors[i].weight, colors[i].weight, true});
    }
  }

  size_t n = clusters.size();
  std::vector<double> distance(n * n, 0.0);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) distance[i * n + j] = distance[j * n + i] = LabColor::DeltaE(clusters[i].lab, clusters[j].lab);

  std::vector<int> parent(n);
  for (size_t i = 0; i < n; ++i) parent[i] = static_cast<int>(i);
  size_t alive = n;
  while (alive > 1) {
    double best = std::numeric_limits<double>::max();
    size_t bi = 0, bj = 0;
    for (size_t i = 0; i < n; ++i) {
      if (!clusters[i].alive) continue;
      for (size_t j = i + 1; j < n; ++j) {
        // Strictly less, so ties go to the pair found first, in input order.
        if (clusters[j].alive && distance[i * n + j] < best) {
          best = distance[i * n + j];
          bi = i;
          bj = j;
        }
      }
    }
    bool tooMany = maxColors > 0 && alive > static_cast<size_t>(maxColors);
    // The limit outranks the distance: with 12 clusters and maxColors 10, two merges happen
    // however far apart the colours are, and further ones only below mergeDistance. A limit of 0
    // or less is ignored.
    if (!tooMany && best >= mergeDistance) break;
    // The survivor shows the colour of the heavier member.
    size_t keep = clusters[bi].heaviest >= clusters[bj].heaviest ? bi : bj;
    size_t drop = keep == bi ? bj : bi;
    // heaviest is not raised: a colour of weight 5 that absorbed 4 still competes as 5, and loses
    // to a colour of weight 6.
    clusters[keep].weight += clusters[drop].weight;
    clusters[drop].alive = false;
    parent[drop] = static_cast<int>(keep);
    if (best > result.largestMergeDistance) result.largestMergeDistance = best;
    --alive;
    for (size_t k = 0; k < n; ++k) {
      if (!clusters[k].alive || k == keep) continue;
      distance[keep * n + k] = distance[k * n + keep] = LabColor::DeltaE(clusters[keep].lab, clusters[k].lab);
    }
  }

  // Survivors are numbered in the order their colours first appeared in the input.
  std::vector<int> paletteIndex(n, -1);
  for (size_t i = 0; i < n; ++i) {
    if (!clusters[i].alive) continue;
    paletteIndex[i] = static_cast<int>(result.palette.size());
    result.palette.push_back(clusters[i].color);
  }
  result.mapping.resize(colors.size());
  for (size_t i = 0; i < colors.size(); ++i) {
    // A cluster may have been merged into one that was itself merged later, so the chain is
    // followed up to a survivor, which is its own parent.
    int c = owner[i];
    while (parent[c] != c) c = parent[c];
    result.mapping[i] = paletteIndex[c];
  }
  return result;
}

}  // namespace artwork

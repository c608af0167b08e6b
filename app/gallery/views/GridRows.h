#pragma once

// The row rule every artwork grid shares: N items per row
// (GlobalSceneManager::GetItemCountPerRow: 3 on a tablet, 2 otherwise) and ceil(total / N)
// rows; row r shows items r*N to r*N + N - 1.
class GridRows {
 public:
  static int RowCount(int total, int perRow) {
    if (total <= 0 || perRow <= 0) return 0;
    return total / perRow + (total % perRow != 0 ? 1 : 0);
  }
};

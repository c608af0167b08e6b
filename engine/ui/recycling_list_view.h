// A vertical list of rows of one height inside a ScrollRect (on the same object), where
// only the rows that can be seen (one screenful plus one) exist: rows scrolled out are
// reused for the rows scrolled in, so a row object does not stay with one index.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"

namespace engine::ui {

class ScrollRect;

// createRow makes a row under the content; bindRow fills a row for an index, each time
// a row shows a new index or on Refresh.
class RecyclingListView : public Component {
 public:
  std::function<GameObject*(GameObject* content)> createRow;
  std::function<void(GameObject* row, int index)> bindRow;
  float rowHeight = 200;
  float spacing = 0;
  float paddingTop = 0;
  float paddingBottom = 0;

  int RowCount() const { return rowCount; }
  // Sets the number of rows. keepPosition false scrolls back to the first row; true
  // keeps the list where it is (clamped when it got shorter).
  void SetRowCount(int count, bool keepPosition = false);
  // Fills every shown row again (the data changed).
  void Refresh();
  // Back to the first row.
  void Reset();
  // Rows that exist (pooled), and the row showing an index (null when not shown).
  size_t CreatedRowCount() const { return rows.size(); }
  GameObject* RowAt(int index) const;
  // Lays the rows out for the current scroll position (also done each frame).
  void UpdateRows(bool rebindAll = false);

 protected:
  void LateUpdate() override { UpdateRows(); }

 private:
  struct Row {
    Ref<GameObject> object;
    int index = -1;
  };
  ScrollRect* Scroll() const;
  void ResizeContent();
  int rowCount = 0;
  std::vector<Row> rows;
};

}  // namespace engine::ui

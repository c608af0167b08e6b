#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/storage/xml_element.h"

// One artwork's progress: filled shapes (and their colours in freestyle), and the stored
// arrangement of the drawing's top-level nodes with its colour list. Saved as the
// artwork's progress file by SVG::Utils::SerializeAndSave.
class PlayerArtworkData {
 public:
  bool isCompleted = false;
  std::vector<int> coloredShapes;            // numbered: filled shape ids in fill order
  std::vector<std::string> freestyleColor;   // freestyle: hex colour per coloredShapes entry
  std::vector<int> randomizedOrderList;      // arrangement of the top-level nodes
  std::vector<engine::Color> randomizardColorList;

  // coloredShapes[index], or 0 out of range.
  int GetColored(int index) const;
  // freestyleColor[index], or nothing out of range.
  std::optional<std::string> GetFreeColored(int index) const;
  // randomizedOrderList[shapeNum] when the list is not empty (and shapeNum is inside it),
  // else shapeNum.
  int GetRandomColored(int shapeNum) const;

  // The XML object mapping: root "PlayerArtworkData", one element per field in the order
  // above, entries named "int", "string" and "Color" (with "r", "g", "b", "a").
  engine::XmlElement ToXml() const;
  enum class XmlReadError {
    None,
    WrongRoot,  // the root element is not PlayerArtworkData
    BadValue,   // an entry's text is not a number (or flag) of its type
  };
  struct XmlReadResult {
    XmlReadError error = XmlReadError::None;
    std::string message;  // names the element of a BadValue
  };
  // Fills this record from the tree; elements may come in any order, missing elements
  // keep their defaults, unknown ones are ignored. On failure this record is unchanged.
  XmlReadResult FromXml(const engine::XmlElement& root);

  bool operator==(const PlayerArtworkData& other) const;
};

/*
 * Maps an artwork's progress record to an XML tree and back, and answers index lookups that
 * tolerate any index. ToXml writes every field, even empty lists, while FromXml dispatches on
 * element names and collects into a separate record that replaces this one only after the whole
 * tree has been read. The static helpers report trouble through a result value, and the first bad
 * value ends the reading. Equality is strict enough to check a saved record against its reloaded
 * self.
 */
#include "app/persistence/PlayerArtworkData.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/storage/xml_text.h"

namespace {

using engine::XmlElement;
using engine::XmlText;
using Result = PlayerArtworkData::XmlReadResult;
using Error = PlayerArtworkData::XmlReadError;

// Builds the message as parent/element plus the offending text: an "int" entry with the text x
// inside coloredShapes gives coloredShapes/int holds "x".
Result Bad(const XmlElement& element, std::string_view field) {
  return {Error::BadValue, std::string(field) + "/" + element.name + " holds \"" + element.text + "\""};
}

void AddIntList(XmlElement& root, const char* name, const std::vector<int>& values) {
  XmlElement& list = root.Add(name);
  list.children.reserve(values.size());
  for (int value : values) list.Add("int", XmlText::FormatInt(value));
}

// Entries with other names are skipped. A bad number stops the reading with the earlier values
// already in out, which is harmless because FromXml passes lists of a record it then discards.
Result ReadIntList(const XmlElement& list, std::vector<int>& out) {
  for (const XmlElement& entry : list.children) {
    if (entry.name != "int") continue;
    std::optional<int> value = XmlText::ParseInt(entry.text);
    if (!value) return Bad(entry, list.name);
    out.push_back(*value);
  }
  return {};
}

// Channels may come in any order, and a repeated one takes its last value. An entry holding only r
// = 0.5 reads as (0.5, 0, 0, 0), so a missing alpha means fully transparent, not opaque.
Result ReadColor(const XmlElement& entry, engine::Color& color) {
  color = engine::Color(0, 0, 0, 0);  // a struct's missing members are zero
  for (const XmlElement& channel : entry.children) {
    float* target = channel.name == "r"   ? &color.r
                    : channel.name == "g" ? &color.g
                    : channel.name == "b" ? &color.b
                    : channel.name == "a" ? &color.a
                                          : nullptr;
    if (!target) continue;
    std::optional<float> value = XmlText::ParseFloat(channel.text);
    if (!value) return Bad(channel, "randomizardColorList/Color");
    *target = *value;
  }
  return {};
}

// Differs from == in two cases: NaN matches NaN, and 0 does not match -0, whose sign bit is set.
bool SameBits(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

}  // namespace

// A result of 0 can be a stored 0 or an index out of range; compare with the size of coloredShapes
// where that matters.
int PlayerArtworkData::GetColored(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= coloredShapes.size()) return 0;
  return coloredShapes[static_cast<size_t>(index)];
}

// An entry stored without a colour comes back as an empty text, so it can be told from an index
// out of range.
std::optional<std::string> PlayerArtworkData::GetFreeColored(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= freestyleColor.size()) return std::nullopt;
  return freestyleColor[static_cast<size_t>(index)];
}

// With the list {2, 0, 1}, shapeNum 0 gives 2, while 5 gives 5 and -1 gives -1.
int PlayerArtworkData::GetRandomColored(int shapeNum) const {
  // Callers pass a shapeNum inside the list; outside it the identity is the safe answer.
  if (randomizedOrderList.empty() || shapeNum < 0 ||
      static_cast<size_t>(shapeNum) >= randomizedOrderList.size()) {
    return shapeNum;
  }
  return randomizedOrderList[static_cast<size_t>(shapeNum)];
}

engine::XmlElement PlayerArtworkData::ToXml() const {
  XmlElement root("PlayerArtworkData");
  root.children.reserve(5);  // children are filled in place, so they must not move
  root.Add("isCompleted", XmlText::FormatBool(isCompleted));
  AddIntList(root, "coloredShapes", coloredShapes);
  XmlElement& colors = root.Add("freestyleColor");
  colors.children.reserve(freestyleColor.size());
  for (const std::string& color : freestyleColor) colors.Add("string", color);
  AddIntList(root, "randomizedOrderList", randomizedOrderList);
  XmlElement& randomColors = root.Add("randomizardColorList");
  randomColors.children.reserve(randomizardColorList.size());
  for (const engine::Color& color : randomizardColorList) {
    XmlElement& entry = randomColors.Add("Color");
    entry.children.reserve(4);
    entry.Add("r", XmlText::FormatFloat(color.r));
    entry.Add("g", XmlText::FormatFloat(color.g));
    entry.Add("b", XmlText::FormatFloat(color.b));
    entry.Add("a", XmlText::FormatFloat(color.a));
  }
  return root;
}

// Repeated elements are not refused: a second isCompleted overrides the first, while a second list
// is appended, so coloredShapes of 1, 2 and then of 3 read as {1, 2, 3}.
PlayerArtworkData::XmlReadResult PlayerArtworkData::FromXml(const engine::XmlElement& root) {
  if (root.name != "PlayerArtworkData") {
    return {Error::WrongRoot, "root element is <" + root.name + ">, not <PlayerArtworkData>"};
  }
  PlayerArtworkData read;
  for (const XmlElement& field : root.children) {
    Result result;
    if (field.name == "isCompleted") {
      std::optional<bool> value = XmlText::ParseBool(field.text);
      if (!value) return Bad(field, "PlayerArtworkData");
      read.isCompleted = *value;
    } else if (field.name == "coloredShapes") {
      result = ReadIntList(field, read.coloredShapes);
    } else if (field.name == "randomizedOrderList") {
      result = ReadIntList(field, read.randomizedOrderList);
    } else if (field.name == "freestyleColor") {
      for (const XmlElement& entry : field.children) {
        // A null entry (xsi:nil) has no colour; it reads as an empty text.
        if (entry.name == "string") read.freestyleColor.push_back(entry.nil ? std::string() : entry.text);
      }
    } else if (field.name == "randomizardColorList") {
      for (const XmlElement& entry : field.children) {
        if (entry.name != "Color") continue;
        engine::Color color;
        result = ReadColor(entry, color);
        // Leaves only the inner loop; the check after the chain of field names then returns the
        // error before anything reaches this record.
        if (result.error != Error::None) break;
        read.randomizardColorList.push_back(color);
      }
    }
    if (result.error != Error::None) return result;
  }
  *this = std::move(read);
  return {};
}

// The sizes of the colour lists have to match before the loop below, which uses one index for
// both.
bool PlayerArtworkData::operator==(const PlayerArtworkData& other) const {
  if (isCompleted != other.isCompleted || coloredShapes != other.coloredShapes ||
      freestyleColor != other.freestyleColor || randomizedOrderList != other.randomizedOrderList ||
      randomizardColorList.size() != other.randomizardColorList.size()) {
    return false;
  }
  // Bit equality (any NaN equal to any NaN), so a saved NaN or -0 channel compares equal to its reloaded self.
  for (size_t i = 0; i < randomizardColorList.size(); ++i) {
    const engine::Color& a = randomizardColorList[i];
    const engine::Color& b = other.randomizardColorList[i];
    if (!SameBits(a.r, b.r) || !SameBits(a.g, b.g) || !SameBits(a.b, b.b) || !SameBits(a.a, b.a)) return false;
  }
  return true;
}

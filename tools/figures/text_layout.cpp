/*
 * Measures where the texts of a figure's SVG land and reports those that leave the frame or cover
 * one another. Text elements are found by pattern, not by an XML parser, and each becomes a box in
 * frame units; the fault check then works on the boxes alone.
 */
#include "text_layout.hpp"

#include <cstring>
#include <regex>


namespace tools {

namespace {

constexpr double kWidth = 520.0, kHeight = 340.0;
// Boxes may touch or graze each other by this much: the ink of a line stays well inside its box.
constexpr double kSlack = 0.5;

std::string unescape(std::string text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  // The ampersand comes last: "&amp;lt;" must become "&lt;", and would end as "<" if it were
  // replaced first.
  for (const auto& [entity, plain] : kEntities)
    for (std::size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, std::strlen(entity), plain);
  return text;
}

std::string attribute(const std::string& attributes, const std::string& name) {
  // The name must follow white space or the start, so asking for "x" cannot match the end of a
  // longer attribute name. An absent attribute reads as empty.
  const std::regex pattern("(^|\\s)" + name + "=\"([^\"]*)\"");
  std::smatch m;
  return std::regex_search(attributes, m, pattern) ? m[2].str() : std::string();
}

}  // namespace

std::vector<PlacedText> placed_texts(std::string_view svg) {
  static const std::regex element("<text ([^>]*)>([^<]*)</text>");
  static const std::regex rotated("translate\\(([-0-9.]+),([-0-9.]+)\\) rotate\\(-90\\)");
  std::vector<PlacedText> placed;
  // The match iterators point into this copy, so it has to outlive the loop.
  const std::string text(svg);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), element); it != std::sregex_iterator(); ++it) {
    const std::string attributes = (*it)[1].str();
    PlacedText box;
    box.text = unescape((*it)[2].str());
    qv::TextStyle style = qv::text_style_of_class(attribute(attributes, "class")).value_or(qv::kRootText);
    if (const std::string size = attribute(attributes, "font-size"); !size.empty()) style.size = std::stod(size);
    const double width = qv::text_width(box.text, style);
    const std::string anchor = attribute(attributes, "text-anchor");
    // The part of the line that lies before its anchor point: half for "middle", all for "end",
    // none otherwise.
    const double before = anchor == "middle" ? width / 2.0 : anchor == "end" ? width : 0.0;
    std::smatch turn;
    const std::string transform = attribute(attributes, "transform");
    if (std::regex_search(transform, turn, rotated)) {
      // Turned a quarter to the left: the line runs upwards from the point, its ascent to the left.
      const double x = std::stod(turn[1].str()), y = std::stod(turn[2].str());
      // With the point at y = 161, a "middle" anchor and a width of 100, the line covers 111 to
      // 211 down the frame.
      box.box = {x - qv::text_ascent(style), y + before - width, x + qv::text_descent(style), y + before};
    } else {
      box.box = qv::text_box(std::stod(attribute(attributes, "x")), std::stod(attribute(attributes, "y")),
                             anchor.empty() ? "start" : anchor, box.text, style);
    }
    placed.push_back(std::move(box));
  }
  return placed;
}

std::vector<std::string> text_layout_faults(std::string_view svg) {
  const std::vector<PlacedText> texts = placed_texts(svg);
  // Callers tell the two faults apart by how the line begins: draw-figures looks for "runs past".
  std::vector<std::string> faults;
  for (const PlacedText& t : texts)
    if (t.box.left < -kSlack || t.box.top < -kSlack || t.box.right > kWidth + kSlack || t.box.bottom > kHeight + kSlack)
      faults.push_back("runs past the frame: \"" + t.text + "\"");
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const qv::TextBox& a = texts[i].box;
      const qv::TextBox& b = texts[j].box;
      if (texts[i].text.empty() || texts[j].text.empty()) continue;
      // The overlap in each direction, negative when the boxes are apart. Boxes at 100 to 150 and
      // 149.8 to 200 share 0.2, which is within the slack.
      const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
      const double down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
      if (across > kSlack && down > kSlack)
        faults.push_back("overprints: \"" + texts[i].text + "\" / \"" + texts[j].text + "\"");
    }
  return faults;
}

}  // namespace tools

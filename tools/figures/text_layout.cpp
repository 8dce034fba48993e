#include "text_layout.hpp"

#include <cstring>
#include <regex>

#include "qv/figures_measure.hpp"

namespace tools {

namespace {

constexpr double kWidth = 520.0, kHeight = 340.0;
// Boxes may touch or graze each other by this much: the ink of a line stays well inside its box.
constexpr double kSlack = 0.5;

std::string unescape(std::string text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : kEntities)
    for (std::size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, std::strlen(entity), plain);
  return text;
}

std::string attribute(const std::string& attributes, const std::string& name) {
  const std::regex pattern("(^|\\s)" + name + "=\"([^\"]*)\"");
  std::smatch m;
  return std::regex_search(attributes, m, pattern) ? m[2].str() : std::string();
}

}  // namespace

std::vector<TextBox> text_boxes(std::string_view svg) {
  static const std::regex element("<text ([^>]*)>([^<]*)</text>");
  static const std::regex rotated("translate\\(([-0-9.]+),([-0-9.]+)\\) rotate\\(-90\\)");
  std::vector<TextBox> boxes;
  const std::string text(svg);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), element); it != std::sregex_iterator(); ++it) {
    const std::string attributes = (*it)[1].str();
    TextBox box;
    box.text = unescape((*it)[2].str());
    qv::TextStyle style = qv::text_style_of_class(attribute(attributes, "class")).value_or(qv::kRootText);
    if (const std::string size = attribute(attributes, "font-size"); !size.empty()) style.size = std::stod(size);
    const double width = qv::text_width(box.text, style);
    const std::string anchor = attribute(attributes, "text-anchor");
    const double before = anchor == "middle" ? width / 2.0 : anchor == "end" ? width : 0.0;
    std::smatch turn;
    const std::string transform = attribute(attributes, "transform");
    if (std::regex_search(transform, turn, rotated)) {
      // Turned a quarter to the left: the line runs upwards from the point, its ascent to the left.
      const double x = std::stod(turn[1].str()), y = std::stod(turn[2].str());
      box.left = x - qv::text_ascent(style);
      box.right = x + qv::text_descent(style);
      box.bottom = y + before;
      box.top = y + before - width;
    } else {
      const double x = std::stod(attribute(attributes, "x")), y = std::stod(attribute(attributes, "y"));
      box.left = x - before;
      box.right = box.left + width;
      box.top = y - qv::text_ascent(style);
      box.bottom = y + qv::text_descent(style);
    }
    boxes.push_back(std::move(box));
  }
  return boxes;
}

std::vector<std::string> text_layout_faults(std::string_view svg) {
  const std::vector<TextBox> boxes = text_boxes(svg);
  std::vector<std::string> faults;
  for (const TextBox& b : boxes)
    if (b.left < -kSlack || b.top < -kSlack || b.right > kWidth + kSlack || b.bottom > kHeight + kSlack)
      faults.push_back("runs past the frame: \"" + b.text + "\"");
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const TextBox& a = boxes[i];
      const TextBox& b = boxes[j];
      if (a.text.empty() || b.text.empty()) continue;
      const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
      const double down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
      if (across > kSlack && down > kSlack) faults.push_back("overprints: \"" + a.text + "\" / \"" + b.text + "\"");
    }
  return faults;
}

}  // namespace tools

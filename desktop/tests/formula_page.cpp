// Opens a window showing a page of formulas typeset as the result panel shows them, for a screenshot to look
// at: either the sample formulas (each in the formula box's style, then a few condition lines and the
// styled-run fallback), or a stretch of the built-in pack's capabilities with their conditions.
//
//   formula_page SAMPLES.json
//   formula_page --pack FIRST COUNT     (capabilities by key, from the FIRST-th, COUNT of them)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <imgui.h>

#include "data/domain_pack.hpp"
#include "math/math_fonts.hpp"
#include "math/math_widgets.hpp"
#include "window.hpp"

namespace desktop {
namespace {

constexpr ImU32 kInk = IM_COL32(0x1f, 0x1d, 0x26, 0xff);
constexpr ImU32 kAccent = IM_COL32(0x5b, 0x4b, 0xc4, 0xff);
constexpr ImU32 kCaption = IM_COL32(0x7f, 0x7c, 0x8a, 0xff);

void caption(const std::string& text) {
  ImGui::PushStyleColor(ImGuiCol_Text, kCaption);
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopStyleColor();
}

void condition_lines(const CapData& cap) {
  for (std::size_t i = 0; i < cap.conditions.size(); ++i) {
    const MathNode* tree = i < cap.cond_math.size() && cap.cond_math[i] ? &*cap.cond_math[i] : nullptr;
    if (tree != nullptr && !check_math_node(*tree)) tree = nullptr;
    formula_widget(kInk, kAccent, tree, cap.conditions[i]);
  }
}

// One entry of the page: a caption, then what the result panel would show.
struct Entry {
  std::string caption;
  CapData cap;
};

class FormulaPage : public WindowApp {
 public:
  explicit FormulaPage(std::vector<Entry> entries) : entries_(std::move(entries)) {
    math_font_definitions(ImGui::GetCurrentContext());
  }

  void update_frame(FramePresses& /*presses*/) override {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0xff, 0xff, 0xff, 0xff));
    ImGui::PushStyleColor(ImGuiCol_Text, kInk);
    ImGui::Begin("formulas", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    ImGui::Columns(3, "columns", false);
    const std::size_t per_column = (entries_.size() + 2) / 3;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (i > 0 && i % per_column == 0) ImGui::NextColumn();
      caption(entries_[i].caption);
      typeset_math(entries_[i].cap, kInk);
      condition_lines(entries_[i].cap);
      ImGui::Spacing();
    }
    ImGui::Columns(1);
    ImGui::End();
    ImGui::PopStyleColor(2);
  }

 private:
  std::vector<Entry> entries_;
};

std::vector<Entry> sample_entries(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<Entry> entries;
  const auto samples = qv::json::parse(text.str());
  if (!samples || !samples->is_array()) return entries;
  for (const qv::json::Value& sample : samples->items()) {
    Entry& e = entries.emplace_back();
    e.caption = sample.find("name")->as_string();
    e.cap.math = *sample.find("math");
  }
  // Conditions with and without a tree, and a formula shown by its styled runs.
  if (entries.size() > 19) {
    Entry& e = entries.emplace_back();
    e.caption = "conditions, and styled runs without a tree";
    e.cap.eq = {{"P(p", 0}, {"B", 2}, {" > p", 0}, {"A", 2}, {") = ∑", 0}, {"i=0", 2}, {"αB - 1", 1}, {" BF", 0}, {"01", 2}};
    e.cap.conditions = {qv::json::Value::string(""), qv::json::Value::string(""),
                        qv::json::Value::string("alpha_b a whole number")};
    e.cap.cond_math = {entries[0].cap.math, entries[19].cap.math, std::nullopt};
  }
  return entries;
}

std::vector<Entry> pack_entries(std::size_t first, std::size_t count) {
  std::vector<Entry> entries;
  const DomainPack* pack = domain_pack("bayesian_statistics");
  if (pack == nullptr) return entries;
  std::vector<std::string> keys;
  for (const auto& [key, cap] : pack->caps) keys.push_back(key);
  std::ranges::sort(keys);
  for (std::size_t i = first; i < keys.size() && i < first + count; ++i) {
    entries.push_back({keys[i], pack->caps.at(keys[i])});
  }
  return entries;
}

}  // namespace
}  // namespace desktop

int main(int argc, char** argv) {
  std::vector<desktop::Entry> entries;
  if (argc == 2) {
    entries = desktop::sample_entries(argv[1]);
  } else if (argc == 4 && std::string(argv[1]) == "--pack") {
    entries = desktop::pack_entries(std::strtoul(argv[2], nullptr, 10), std::strtoul(argv[3], nullptr, 10));
  }
  if (entries.empty()) {
    std::fprintf(stderr, "usage: formula_page SAMPLES.json | formula_page --pack FIRST COUNT\n");
    return 1;
  }
  desktop::WindowSettings settings;
  settings.title = "Zumbel formula page";
  settings.app_id = "zumbel-formula-page";
  settings.width = 1560;
  settings.height = 960;
  const auto shown = desktop::run_window(settings, [&] { return std::make_unique<desktop::FormulaPage>(std::move(entries)); });
  if (!shown) {
    std::fprintf(stderr, "formula_page: %s\n", shown.error().c_str());
    return 1;
  }
  return 0;
}

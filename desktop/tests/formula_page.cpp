// Opens a window showing a page of sample formulas, typeset as the result panel shows them: each formula in
// the formula box's style, a few conditions as condition lines, and the styled-run fallback. The GUI test
// takes a screenshot of it to look at.
//
//   formula_page SAMPLES.json

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <imgui.h>

#include "math/math_fonts.hpp"
#include "math/math_widgets.hpp"
#include "window.hpp"

namespace desktop {
namespace {

constexpr ImU32 kInk = IM_COL32(0x1f, 0x1d, 0x26, 0xff);
constexpr ImU32 kAccent = IM_COL32(0x5b, 0x4b, 0xc4, 0xff);
constexpr ImU32 kCaption = IM_COL32(0x7f, 0x7c, 0x8a, 0xff);

class FormulaPage : public WindowApp {
 public:
  explicit FormulaPage(qv::json::Array samples) : samples_(std::move(samples)) {
    math_font_definitions(ImGui::GetCurrentContext());
  }

  void update_frame() override {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0xff, 0xff, 0xff, 0xff));
    ImGui::PushStyleColor(ImGuiCol_Text, kInk);
    ImGui::Begin("formulas", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    ImGui::Columns(3, "columns", false);
    const std::size_t per_column = (samples_.size() + 2) / 3;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
      if (i > 0 && i % per_column == 0) ImGui::NextColumn();
      show_sample(samples_[i]);
    }
    show_conditions_and_fallback();
    ImGui::Columns(1);
    ImGui::End();
    ImGui::PopStyleColor(2);
  }

 private:
  static void show_sample(const qv::json::Value& sample) {
    ImGui::PushStyleColor(ImGuiCol_Text, kCaption);
    ImGui::TextUnformatted(sample.find("name")->as_string().c_str());
    ImGui::PopStyleColor();
    typeset_math(sample.find("math"), {}, kInk);
    ImGui::Spacing();
  }

  void show_conditions_and_fallback() const {
    ImGui::PushStyleColor(ImGuiCol_Text, kCaption);
    ImGui::TextUnformatted("conditions");
    ImGui::PopStyleColor();
    const qv::json::Value no_tree = qv::json::Value::string("alpha_b a whole number");
    formula_widget(kInk, kAccent, samples_[0].find("math"), qv::json::Value::string("unused"));
    formula_widget(kInk, kAccent, samples_[19].find("math"), qv::json::Value::string("unused"));
    formula_widget(kInk, kAccent, nullptr, no_tree);
    ImGui::PushStyleColor(ImGuiCol_Text, kCaption);
    ImGui::TextUnformatted("styled runs (no tree)");
    ImGui::PopStyleColor();
    const EqRunView runs[] = {{"P(p", 0}, {"B", 2}, {" > p", 0}, {"A", 2}, {") = ∑", 0}, {"i=0", 2}, {"αB - 1", 1},
                              {" BF", 0}, {"01", 2}};
    typeset_math(nullptr, runs, kInk);
  }

  qv::json::Array samples_;
};

}  // namespace
}  // namespace desktop

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: formula_page SAMPLES.json\n");
    return 1;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  auto samples = qv::json::parse(text.str());
  if (!samples || !samples->is_array()) {
    std::fprintf(stderr, "formula_page: %s is not a list of samples\n", argv[1]);
    return 1;
  }
  desktop::WindowSettings settings;
  settings.title = "Zumbel formula page";
  settings.app_id = "zumbel-formula-page";
  settings.width = 1560;
  settings.height = 960;
  const auto shown = desktop::run_window(settings, [&] {
    return std::make_unique<desktop::FormulaPage>(std::move(samples->items()));
  });
  if (!shown) {
    std::fprintf(stderr, "formula_page: %s\n", shown.error().c_str());
    return 1;
  }
  return 0;
}

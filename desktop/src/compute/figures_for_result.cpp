#include "compute/figures_for_result.hpp"

#include <memory>

#include "compute/compute_capability.hpp"
#include "compute/figure_raster.hpp"

namespace desktop {

namespace {

std::string string_member(const qv::json::Value& figure, std::string_view name) {
  const qv::json::Value* member = figure.find(name);
  return member && member->is_string() ? member->as_string() : std::string();
}

// A deep copy, so the slot keeps its answer for a later request of the same text.
std::optional<qv::CachedSolve> lend_last_solve(std::string_view request_key) {
  const std::optional<LastSolve>& slot = last_solve_slot();
  if (!slot || slot->request_key != request_key) return std::nullopt;
  return qv::CachedSolve{qv::clone_answer(slot->answer), slot->work};
}

}  // namespace

std::vector<RenderedFigure> rasterize_figure_list(std::string_view figure_list, bool dark, float scale) {
  const auto list = qv::json::parse(figure_list);
  if (!list || !list->is_array()) return {};
  std::vector<RenderedFigure> out;
  for (const qv::json::Value& figure : list->items()) {
    RenderedFigure rendered;
    rendered.svg = string_member(figure, "svg");
    rendered.slug = string_member(figure, "slug");
    rendered.title = string_member(figure, "title");
    rendered.caption = string_member(figure, "caption");
    if (auto image = rasterize_figure(rendered.svg, dark, scale))
      rendered.image = std::make_shared<const FigureImage>(std::move(*image));
    out.push_back(std::move(rendered));
  }
  return out;
}

std::vector<RenderedFigure> figures_for_result(const qv::ModelPack& (*model)(), std::string_view request_text,
                                               bool dark, float scale) {
  const qv::ModelPack& pack = model();
  return rasterize_figure_list(qv::figure_list_json(pack, request_text, lend_last_solve), dark, scale);
}

}  // namespace desktop

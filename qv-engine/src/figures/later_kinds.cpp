/*
 * Defines seven figure drawers that ignore their arguments and report no figure: draw_gene_figures
 * returns an empty vector and the other six an empty optional, so a call spends nothing of the
 * sample budget and adds nothing to draw.
 */
#include "qv/figures_later.hpp"

namespace qv {

std::optional<FigureDraft> draw_truth_table(SampleBudget&, const FigureContext&) { return std::nullopt; }
std::vector<FigureDraft> draw_gene_figures(SampleBudget&, const FigureContext&) { return {}; }
std::optional<FigureDraft> draw_network(const FigureContext&) { return std::nullopt; }
std::optional<FigureDraft> draw_complex_roots(SampleBudget&, const FigureContext&, const SampleAxis*) {
  return std::nullopt;
}
std::optional<FigureDraft> draw_letter_shifts(const FigureContext&) { return std::nullopt; }
std::optional<FigureDraft> draw_two_input_grid(SampleBudget&, const FigureContext&, const SampleAxis&,
                                               const SampleAxis&) {
  return std::nullopt;
}
std::optional<FigureDraft> draw_prefix_figures(SampleBudget&, const FigureContext&) { return std::nullopt; }

}  // namespace qv

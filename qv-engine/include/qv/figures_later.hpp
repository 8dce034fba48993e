// Figure kinds whose data (truth values, genotypes, edges, complex roots, words, a yes/no answer over two inputs)
// the built-in model never produces. The builder offers every result to them in its fixed order; until a kind is
// built it draws nothing, so a result simply shows the other figures.
#pragma once

#include <optional>
#include <vector>

#include "qv/figures.hpp"

namespace qv {

std::optional<FigureDraft> draw_truth_table(SampleBudget& budget, const FigureContext& context);
std::vector<FigureDraft> draw_gene_figures(SampleBudget& budget, const FigureContext& context);
std::optional<FigureDraft> draw_network(const FigureContext& context);
// `varied` is the axis of the first range plot when that plot drew.
std::optional<FigureDraft> draw_complex_roots(SampleBudget& budget, const FigureContext& context,
                                              const SampleAxis* varied);
std::optional<FigureDraft> draw_letter_shifts(const FigureContext& context);
std::optional<FigureDraft> draw_two_input_grid(SampleBudget& budget, const FigureContext& context,
                                               const SampleAxis& first, const SampleAxis& second);
std::optional<FigureDraft> draw_prefix_figures(SampleBudget& budget, const FigureContext& context);

}  // namespace qv

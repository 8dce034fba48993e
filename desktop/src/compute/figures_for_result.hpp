// The figures of a solved computation, drawn by the figure builder and rasterised, on the worker thread that
// computed it.
#pragma once

#include <string_view>
#include <vector>

#include "compute/rendered_figure.hpp"
#include "qv/figures.hpp"
#include "qv/pack.hpp"

namespace desktop {

// One item per figure the builder drew, in its order; a figure that cannot be rasterised keeps its texts and
// has no image. The thread's last solved answer is lent when it was solved for this very request, so the
// entered point is not solved twice. Runs on the worker thread that computed the request.
std::vector<RenderedFigure> figures_for_result(const qv::ModelPack& (*model)(), std::string_view request_text,
                                               bool dark, float scale);

// Reads a figure list back and rasterises each figure; empty when the text is not a JSON array.
std::vector<RenderedFigure> rasterize_figure_list(std::string_view figure_list, bool dark, float scale);

}  // namespace desktop

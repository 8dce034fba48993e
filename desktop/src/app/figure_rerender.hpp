// Drawing the shown figures again in the other theme's colours, from their SVG texts, on a worker thread.
#pragma once

#include <cstdint>
#include <vector>

#include "app/state.hpp"

namespace desktop {

struct FigureRerenderJob {
  JobSender sender;
  std::vector<RenderedFigure> figures;  // texts copied, images shared with the shown set
  RepaintRequest repaint;
  std::uint64_t job = 0;
  std::uint64_t generation = 0;  // the figure set being redrawn
  bool dark = false;
};

// Rasterises every figure again at scale 2.0 in the job's theme, sends one Rerendered message, asks for a
// repaint.
void rerender_figures_worker(FigureRerenderJob job);

// Starts a re-render when a capability is open and its figures were drawn in another theme than the app's.
void start_figure_rerender(DesktopApp& app);

}  // namespace desktop

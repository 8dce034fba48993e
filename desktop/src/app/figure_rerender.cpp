/*
 * Redraws the open capability's figures for a changed theme. The starter copies what the worker
 * needs into a job, and the worker sends the new set back with the job and generation numbers it
 * began with.
 */
#include "app/figure_rerender.hpp"

#include "app/jobs.hpp"
#include "compute/figure_raster.hpp"

namespace desktop {

void rerender_figures_worker(FigureRerenderJob job) {
  for (RenderedFigure& figure : job.figures) {
    std::optional<FigureImage> image = rasterize_figure(figure.svg, job.dark, 2.0f);
    // A figure that fails stays in the list without an image, so the set keeps its length and
    // order.
    figure.image = image ? std::make_shared<const FigureImage>(std::move(*image)) : nullptr;
  }
  job.sender.send(Rerendered{std::move(job.figures), job.job, job.generation, job.dark});
  // Asked for after sending, so the message is already queued when the new frame comes.
  if (job.repaint) job.repaint();
}

void start_figure_rerender(DesktopApp& app) {
  CapabilityView* view = open_view(app);
  if (!view || view->figures.empty() || view->figures_dark == app.dark) return;
  FigureRerenderJob job{app.job_tx, {}, app.repaint, app.job_no, view->figures_generation, app.dark};
  for (const ShownFigure& shown : view->figures) job.figures.push_back(shown.figure);
  // A re-render that cannot start leaves the figures in their old colours; nothing else depends on it.
  app.redraws->submit([job = std::move(job)]() mutable { rerender_figures_worker(std::move(job)); });
}

}  // namespace desktop

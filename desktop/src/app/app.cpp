/*
 * Builds the application state with its job channel, theme and two job runners, acts on the start
 * options, and wraps the result in the interface that the window drives each frame. Computation
 * threads and the warm-up thread come from the given spawner. The state holds both ends of the
 * channel, and destroying it closes the runners.
 */
#include "app/app.hpp"

#include "app/detached_thread.hpp"
#include "app/open_capability.hpp"
#include "app/theme.hpp"
#include "app/update.hpp"
#include "app/widgets/frame_schedule.hpp"
#include "bayes/model.hpp"
#include "qv/ask_index.hpp"

namespace desktop {
namespace {

class WindowedApp final : public WindowApp {
 public:
  explicit WindowedApp(std::unique_ptr<DesktopApp> app) : app_(std::move(app)) {}
  void update_frame(FramePresses& presses) override {
    desktop::update_frame(*app_, presses);
    // Taken after the frame is drawn, so animating() and redraw_due() answer for the frame just
    // finished.
    schedule_ = take_frame_schedule();
  }
  bool animating() const override { return schedule_.animating; }
  std::optional<double> redraw_due() const override { return schedule_.redraw_in; }

 private:
  std::unique_ptr<DesktopApp> app_;
  FrameSchedule schedule_;
};

// "--open model/capability": only the first "/" splits.
void open_start_path(DesktopApp& app, std::string_view path) {
  const std::size_t slash = path.find('/');
  const std::string_view model_id = path.substr(0, slash);
  // "m" and "m/" both give an empty key, which leads to the model's home page; "m/a/b" gives the
  // key "a/b".
  const std::string_view key = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  // A path that names another model leaves the view as it was.
  if (model_id != kModelId) return;
  if (key.empty()) app.view = ModelHome{std::string(model_id)};
  else open_by_path(app, model_id, key, true);
}

}  // namespace

DesktopApp::DesktopApp(std::pair<JobSender, JobReceiver> channel, bool dark_theme, RepaintRequest repaint_request)
    : job_tx(std::move(channel.first)),
      job_rx(std::move(channel.second)),
      dark(dark_theme),
      repaint(std::move(repaint_request)) {}

DesktopApp::~DesktopApp() {
  // The constructor does not set the runners, create_desktop_app does, so each is tested before it
  // is closed.
  if (runner) runner->close();
  if (redraws) redraws->close();
}

CapabilityView* open_view(DesktopApp& app) { return std::get_if<CapabilityView>(&app.view); }

bool chosen_theme(const std::optional<std::string>& theme) {
  if (theme == "dark") return true;
  if (theme == "light") return false;
  return toolkit_prefers_dark();
}

void ask_warmup() {
  bayes::init_bundled_model();
  qv::find_capabilities(bayes::bundled_model(), "energy", 1);
}

std::unique_ptr<DesktopApp> create_desktop_app(const StartOptions& options, RepaintRequest repaint,
                                               JobRunner::Spawner spawn) {
  install_fonts();
  const bool dark = chosen_theme(options.theme);
  apply_theme(dark);
  auto app = std::make_unique<DesktopApp>(make_channel<JobMessage>(), dark, std::move(repaint));
  spawn(ask_warmup);  // a warm-up that cannot start leaves the building to the first search
  // This call copies the spawner, because the next one moves it away.
  app->redraws = JobRunner::create(spawn);
  app->runner = JobRunner::create(std::move(spawn));
  // The question wins when both options are given.
  if (options.ask) {
    app->ask_text = *options.ask;
    submit_question(*app);
  } else if (options.open) open_start_path(*app, *options.open);
  return app;
}

std::unique_ptr<WindowApp> create_app(const StartOptions& options) {
  return std::make_unique<WindowedApp>(create_desktop_app(options, request_repaint, worker_thread_spawner()));
}

}  // namespace desktop

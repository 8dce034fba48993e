// The window's one mutable state, owned by the GUI thread: what the central area shows, the open
// capability, the panels' texts and one-frame requests, and the receiving end of the result channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <imgui.h>

#include "app/figure_textures.hpp"
#include "app/result_channel.hpp"
#include "compute/compute_capability.hpp"
#include "compute/rendered_figure.hpp"
#include "data/capability_form.hpp"
#include "data/catalog.hpp"
#include "data/domain_pack.hpp"
#include "search/asking.hpp"

namespace desktop {

// A finished computation, or the figures drawn again for another theme; stamped with its job number.
struct Computed {
  ComputeResult result;
  std::string request_text;  // empty after a fault
  std::vector<RenderedFigure> figures;
  std::uint64_t job = 0;
  bool dark = false;
};

struct Rerendered {
  std::vector<RenderedFigure> figures;
  std::uint64_t job = 0;
  std::uint64_t generation = 0;  // the figure set it redrew; a newer set on screen makes it stale
  bool dark = false;
};

using JobMessage = std::variant<Computed, Rerendered>;
using JobSender = Sender<JobMessage>;
using JobReceiver = Receiver<JobMessage>;

// How a worker asks the GUI for one more frame; safe from any thread, and harmless once the window is gone.
using RepaintRequest = std::function<void()>;

// A figure on screen: the figure and the texture its pixels were uploaded to.
struct ShownFigure {
  RenderedFigure figure;
  std::shared_ptr<const FigureTexture> texture;  // none when the figure has no image or no window shows it
};

// A form field's request text as it was last checked, and why a computation would refuse it.
struct FieldCheck {
  std::string text;
  std::optional<std::string> problem;
};

struct CapabilityView {
  std::string key;
  std::string title;
  std::string topic;
  CapabilityForm form;
  std::vector<ShownFigure> figures;      // at most four (the builder draws no more), with their textures
  std::vector<FieldCheck> field_checks;  // one per form input, checked again when its text changes
  std::optional<ComputeResult> result;
  std::optional<std::string> request_text;
  const BuiltinModel* model = nullptr;
  const CapData* cap_data = nullptr;  // none when the domain pack lacks the capability
  std::uint64_t figures_generation = 0;  // 0: no figure set applied yet
  bool figures_dark = false;
  bool busy = false;
};

struct ModelHome {
  std::string model_id;
};
struct Overview {};
using View = std::variant<Overview, ModelHome, CapabilityView>;

struct ModelCapability {
  std::string model_id;
  std::string key;
  friend bool operator==(const ModelCapability&, const ModelCapability&) = default;
};

class JobRunner;

struct DesktopApp {
  View view;
  JobSender job_tx;
  JobReceiver job_rx;
  std::string search_query;
  std::string ask_text;
  std::optional<AskReading> asked;
  std::optional<NotUnderstood> not_understood;
  std::optional<std::string> reading_note;
  std::optional<ModelCapability> reading_capability;
  std::optional<ModelCapability> opened_path;
  std::size_t search_selection = 0;
  std::uint64_t job_no = 0;
  // Every applied set of figures gets the next number: a computation's own figures and a re-render can
  // share a job number, so the job number alone cannot tell them apart.
  std::uint64_t figure_generation = 0;
  bool dark = false;
  bool focus_search = false;
  bool about_open = false;
  bool scroll_to_top = false;
  // One-frame request that the toolkit's style follow `dark` at the start of the next frame: a style
  // replaced while a panel has colours pushed would get the old colours back when the panel pops them.
  bool restyle = false;

  // Where computations run: each at once on a thread of its own, a few at a time, with at most one more waiting.
  std::shared_ptr<JobRunner> runner;
  // Where the figures are drawn again for a new theme, alike: however fast the theme is switched, a few redraws
  // run at a time and one more waits, so their images in flight stay bounded.
  std::shared_ptr<JobRunner> redraws;
  RepaintRequest repaint;

  DesktopApp(std::pair<JobSender, JobReceiver> channel, bool dark_theme, RepaintRequest repaint_request);
  ~DesktopApp();
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;
};

// The open capability, or nullptr when the view shows none.
CapabilityView* open_view(DesktopApp& app);

}  // namespace desktop

#include "app/open_capability.hpp"

#include <algorithm>

#include "app/jobs.hpp"
#include "command_line.hpp"

namespace desktop {
namespace {

std::string title_of(std::string_view key, const CapData* cap) {
  if (cap) return cap->name;
  std::string title(key);
  std::replace(title.begin(), title.end(), '_', ' ');
  return title;
}

}  // namespace

std::string topic_of(std::string_view model_id, std::string_view key) {
  const IndexModel* model = find_index_model(model_id);
  if (!model) return {};
  for (const IndexTopic& topic : model->topics)
    for (const IndexCapability& cap : topic.caps)
      if (cap.key == key) return topic.name;
  return {};
}

void open_by_path(DesktopApp& app, std::string_view model_id, std::string_view key, bool start) {
  if (model_id != kModelId) return;
  std::optional<CapabilityForm> form = capability_form(key);
  if (!form) return;
  CapabilityView view;
  view.key = std::string(key);
  view.cap_data = capability_data(model_id, key);
  view.title = title_of(key, view.cap_data);
  view.topic = topic_of(model_id, key);
  view.form = std::move(*form);
  view.model = &builtin_models[*builtin_model_index(model_id)];
  view.figures_dark = app.dark;
  app.view = std::move(view);
  app.opened_path = ModelCapability{std::string(model_id), std::string(key)};
  app.reading_capability.reset();
  app.scroll_to_top = true;
  if (start) start_compute(app);
}

}  // namespace desktop

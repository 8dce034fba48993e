/*
 * Turns a question or a chosen capability into the open view. submit_question stores the reading
 * and passes its hit to open_capability, which opens the page without computing, fills the form
 * with the values read, and then either starts the computation or leaves a note of what is
 * missing. open_by_path builds the view and replaces the old one; it also clears the reading
 * state, so open_capability sets reading_capability after that call.
 */
#include "app/open_capability.hpp"

#include <algorithm>

#include "app/jobs.hpp"
#include "command_line.hpp"
#include "qv/utf8.hpp"

namespace desktop {
namespace {

// Without pack data the key serves as title: "posterior_mean" becomes "posterior mean".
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
  // Both early returns come before `app` is touched, so a refused path leaves the open page alone.
  if (!form) return;
  CapabilityView view;
  view.key = std::string(key);
  view.cap_data = capability_data(model_id, key);
  view.title = title_of(key, view.cap_data);
  view.topic = topic_of(model_id, key);
  view.form = std::move(*form);
  // The index is dereferenced unchecked, so kModelId must name a built-in model.
  view.model = &builtin_models[*builtin_model_index(model_id)];
  view.figures_dark = app.dark;
  app.view = std::move(view);
  app.opened_path = ModelCapability{std::string(model_id), std::string(key)};
  app.reading_capability.reset();
  // A question that was not read is answered by nothing on the new page.
  app.not_understood.reset();
  app.scroll_to_top = true;
  if (start) start_compute(app);
}

void open_capability(DesktopApp& app, std::string_view model_id, std::string_view key) {
  if (!app.asked) {
    open_by_path(app, model_id, key, true);
    return;
  }
  const AskReading reading = *app.asked;
  const bool same = reading.hit.key == key && reading.hit.model_id == model_id;
  open_by_path(app, model_id, key, false);
  app.reading_capability = ModelCapability{std::string(model_id), std::string(key)};
  CapabilityView* view = open_view(app);
  if (!view) return;
  CapabilityForm& form = view->form;
  // The target read is taken over only if this form has an input of that symbol; otherwise the
  // form keeps its own.
  if (form.is_formula && reading.target &&
      std::ranges::any_of(form.inputs, [&](const FormInput& row) { return row.symbol == *reading.target; }))
    form.target = reading.target;
  // The answer the reading card shows: the asked result of the capability read, else its main one.
  form.asked_output = same && reading.target ? reading.target : std::optional(form.main_output);
  const auto is_target = [&](const FormInput& row) { return form.target && row.symbol == *form.target; };
  const auto read_value = [&](const FormInput& row) -> const ReadInput* {
    for (const ReadInput& input : reading.inputs)
      if (input.name == row.symbol) return &input;
    return nullptr;
  };
  const auto given = std::ranges::count_if(form.inputs, [&](const FormInput& row) {
    return !is_target(row) && read_value(row) != nullptr;
  });
  // Nothing read fits this other capability, so its prefilled values stay.
  if (!same && given == 0) {
    start_compute(app);  // the worked example
    return;
  }
  for (FormInput& row : form.inputs) {
    if (is_target(row)) continue;
    if (const ReadInput* input = read_value(row)) {
      row.value = input->value;
      if (!row.kind_unit.empty() && row.kind_unit != "1") row.unit = input->unit;
    } else {
      // Example values are cleared, so a result never mixes them with the values of the question.
      row.value.clear();
    }
  }
  std::optional<std::string> missing;
  for (const FormInput& row : form.inputs)
    if (row.required && !is_target(row) && qv::trim_unicode_space(row.value).empty()) {
      missing = row.symbol;
      break;
    }
  // For the capability that was read, the reading itself decides; for another one, a full set of
  // required inputs does.
  const bool computes = same ? reading.answered : !missing.has_value();
  if (computes) {
    start_compute(app);
    return;
  }
  // Names the reading's first need, or else the first required input left blank.
  app.reading_note = same && !reading.needs.empty() ? std::optional(reading.needs.front()) : missing;
}

void submit_question(DesktopApp& app) {
  if (qv::trim_unicode_space(app.ask_text).empty()) return;
  QuestionReading reading = read_question(app.ask_text);
  // Whatever the question gives, read or not, shows at the top of the column.
  app.scroll_to_top = true;
  if (NotUnderstood* failure = std::get_if<NotUnderstood>(&reading)) {
    app.asked.reset();
    app.not_understood = std::move(*failure);
    return;
  }
  app.not_understood.reset();
  app.asked = std::move(std::get<AskReading>(reading));
  // A copy, so the strings passed on as views stay valid whatever happens to app.asked.
  const CapabilityHit hit = app.asked->hit;
  open_capability(app, hit.model_id, hit.key);
}

}  // namespace desktop

/*
 * Draws the scrolling middle column anew in each frame from the application state. central_column
 * sets up the scroll area and a centred one-column table; column_content then shows a failed
 * question's card if there is one, and below it either the open capability's page or the model's
 * home page. The card functions report clicks as return values or in a request structure instead
 * of acting on them. The page code acts on these once the cards concerned are finished, so a card
 * is not left reading state that its own click has replaced.
 */
#include "app/central_column.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "app/form_panel.hpp"
#include "app/jobs.hpp"
#include "app/open_capability.hpp"
#include "app/widgets/card.hpp"
#include "app/widgets/copy_button.hpp"
#include "app/widgets/flow_row.hpp"
#include "app/widgets/link.hpp"
#include "app/widgets/styled_text.hpp"
#include "command_line.hpp"
#include "math/math_node.hpp"
#include "math/math_widgets.hpp"
#include "qv/utf8.hpp"

namespace desktop {
namespace {

void space(float points) { ImGui::Dummy(ImVec2(0.0f, points)); }

void bold_label(std::string_view text, float size, ImU32 colour = 0) {
  label(text, colour, family_font(Family::Bold, size, text));
}

void small_label(std::string_view text, ImU32 colour) { label(text, colour, style_font(TextStyle::Small, text)); }

std::string model_display(std::string_view model_id) {
  const IndexModel* model = find_index_model(model_id);
  return model ? model->display : std::string(model_id);
}

// The tree of condition i when it passes the check; else the condition shows as its text.
const MathNode* condition_tree(const CapData& cap, std::size_t i) {
  // The list of trees may be shorter than the list of conditions and may hold empty entries; both
  // cases fall back to the text.
  if (i >= cap.cond_math.size() || !cap.cond_math[i] || cap.cond_math[i]->is_null()) return nullptr;
  // The pointer leads into `cap`, so it is good only while the capability's data stays in place.
  return check_math_node(*cap.cond_math[i]) ? &*cap.cond_math[i] : nullptr;
}

void heading_card(const CapabilityView& view, const Palette& palette) {
  const std::string kicker = upper_case(model_display(view.model->id) + " \u00b7 " + view.topic);
  bold_label(kicker, 11.5f, palette.muted);
  bold_label(view.title, 24.0f);
  // Without the capability's data the card ends after the kicker and the title.
  if (!view.cap_data) return;
  const CapData& cap = *view.cap_data;
  if (!cap.eq.empty() || cap.math) {
    space(4.0f);
    // The card lasts as long as this object, so the enclosing braces decide what is drawn inside
    // it. The same holds for the other cards here.
    Card box(CardStyle{palette.inset, palette.border, {14.0f, 10.0f}, 8.0f, true});
    typeset_math(cap, palette.text);
  }
  if (!cap.purpose.empty()) {
    space(4.0f);
    label(cap.purpose);
  }
  if (!cap.conditions.empty()) {
    space(4.0f);
    caption_label(palette.muted, "Holds when");
    for (std::size_t i = 0; i < cap.conditions.size(); ++i) {
      // The index keeps the widget IDs of two conditions with the same text apart.
      ImGui::PushID(static_cast<int>(i));
      formula_widget(palette.text, palette.accent, condition_tree(cap, i), cap.conditions[i]);
      ImGui::PopID();
    }
  }
}

// How one output row is framed: the result card's plain rows, its asked row, and the reading card's answer.
struct RowLook {
  ImU32 fill;
  ImU32 outline = 0;
};

// `alone`: the row is shown by itself, so a meaning that leans on the row before it gives way to its title.
void output_row(const OutputRow& row, const Palette& palette, const RowLook& look, bool alone = false) {
  Card frame(CardStyle{look.fill, look.outline, {12.0f, 8.0f}, 8.0f, true});
  const float row_width = frame.content_width();
  // Only the drawn text is cut. The tooltip and the copy button work from `row.exact`, so no digit
  // is lost to the reader.
  const std::string shown = cut_display(row.display);
  const FontChoice symbol = family_font(Family::Monospace, 17.0f, row.symbol);
  const FontChoice value = family_font(Family::Bold, 19.0f, shown);
  std::vector<TextRun> runs{{row.symbol, symbol.font, symbol.pixels, palette.accent, RunAlign::Baseline},
                            {" = ", symbol.font, symbol.pixels, palette.muted, RunAlign::Baseline},
                            {shown, value.font, value.pixels, palette.text, RunAlign::Baseline}};
  if (!row.unit.empty()) {
    const FontChoice unit = family_font(Family::Proportional, 16.0f, row.unit);
    runs.push_back({" " + row.unit, unit.font, unit.pixels, palette.text, RunAlign::Baseline});
  }
  // The copy button sits at the right end of the line that the text starts on. The cursor goes
  // back up to this point for the button and afterwards returns to where the text left it.
  const ImVec2 top = ImGui::GetCursorScreenPos();
  ImGui::PushID(row.symbol.c_str());
  // 60 points at the right stay free for the copy button: in a row 400 points wide the text gets
  // 340.
  if (styled_text(runs, row_width - 60.0f)) ImGui::SetTooltip("%s", row.exact.c_str());
  const ImVec2 after = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(top.x + row_width - copy_button_width(), top.y));
  copy_button(copy_text(row), "Copy every digit");
  ImGui::SetCursorScreenPos(after);
  // ImGui expects an item after the cursor has been moved by hand; this empty one lets the layout
  // take in the restored position.
  ImGui::Dummy(ImVec2(0.0f, 0.0f));
  ImGui::PopID();
  const std::string& meaning = alone && !row.title.empty() ? row.title : row.meaning;
  if (!meaning.empty()) small_label(meaning, palette.muted);
}

// `marked`: the symbol of the row the reading card shows as the answer, outlined here too.
void result_card(const ComputeResult& result, const std::optional<std::string>& marked, const Palette& palette) {
  bold_label(outcome_heading(result.outcome), 17.0f, result.solved ? palette.good : palette.bad);
  // An unsolved result shows its message alone: no rows, assumptions or computing time follow.
  if (!result.solved) {
    label(result.message);
    return;
  }
  for (const OutputRow& row : result.rows) {
    // An empty `marked` equals no symbol, so no row is outlined then.
    output_row(row, palette, RowLook{palette.inset, marked == row.symbol ? palette.accent : 0});
    space(2.0f);
  }
  if (!result.label.empty()) small_label(result.label, palette.muted);
  if (!result.assumptions.empty()) {
    std::string text = "Assumes: ";
    // The separator goes before each item but the first: "a" and "b" give "Assumes: a; b".
    for (std::size_t i = 0; i < result.assumptions.size(); ++i) text += (i ? "; " : "") + result.assumptions[i];
    small_label(text, palette.muted);
  }
  small_label("Computed in " + elapsed_text(result.elapsed_ms) + " on this computer.", palette.muted);
}

void explanation_card(const std::string& explanation) {
  bold_label("What this means", 17.0f);
  label(explanation);
}

void figure_card(const ShownFigure& shown, const Palette& palette) {
  bold_label(shown.figure.title, 15.0f);
  // Both are needed: the texture is what gets drawn, and the image supplies the width and height
  // for its size.
  if (!shown.texture || !shown.figure.image) {
    label("This figure could not be drawn.", palette.bad);
  } else {
    const float available = ImGui::GetContentRegionAvail().x;
    // A figure takes 0.8 points per pixel unless the card is narrower, and the height keeps the
    // proportions. An image of 1000 by 500 pixels becomes 800 by 400 where 900 points are
    // available, and 600 by 300 where only 600 are.
    const float w = std::min(available, 0.8f * static_cast<float>(shown.figure.image->width));
    const float h = w * static_cast<float>(shown.figure.image->height) / static_cast<float>(shown.figure.image->width);
    // Half of the unused width goes to the left: 900 available and 800 used shift the figure by 50
    // points.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max((available - w) / 2.0f, 0.0f));
    ImGui::Image(shown.texture->id(), ImVec2(w, h));
  }
  if (!shown.figure.caption.empty()) small_label(shown.figure.caption, palette.muted);
}

void figures_section(const CapabilityView& view, const Palette& palette) {
  caption_label(palette.muted, "Figures for these inputs");
  const int per_row = figure_columns(ImGui::GetContentRegionAvail().x);
  // Each row of figures is a table of its own. Five figures in two columns make rows that start at
  // 0, 2 and 4; the start index serves as the ID, since the tables share one name.
  for (std::size_t first = 0; first < view.figures.size(); first += static_cast<std::size_t>(per_row)) {
    ImGui::PushID(static_cast<int>(first));
    if (ImGui::BeginTable("##figures", per_row, ImGuiTableFlags_SizingStretchSame)) {
      for (std::size_t i = first; i < first + static_cast<std::size_t>(per_row); ++i) {
        ImGui::TableNextColumn();
        // A cell past the last figure is entered but left empty, so a single figure in the last
        // row keeps the width of one column.
        if (i >= view.figures.size()) continue;
        Card card(column_card(palette.card, palette.border));
        figure_card(view.figures[i], palette);
      }
      ImGui::EndTable();
    }
    ImGui::PopID();
    space(8.0f);
  }
}

// Home page: the model's header and one card per topic with links to its capabilities. Returns the key
// of a clicked capability.
std::optional<std::string> model_home(std::string_view model_id, const Palette& palette) {
  const IndexModel* model = find_index_model(model_id);
  // An unknown model draws nothing and reports no click.
  if (!model) return std::nullopt;
  std::size_t capabilities = 0;
  for (const IndexTopic& topic : model->topics) capabilities += topic.caps.size();
  {
    Card card(column_card(palette.card, palette.border));
    bold_label(upper_case(model->field), 11.5f, palette.muted);
    bold_label(model->display, 26.0f);
    label(model->summary, palette.muted);
    label(std::to_string(capabilities) + " capabilities in " + std::to_string(model->topics.size()) +
              " topics \u00b7 version " + model->version,
          palette.accent);
  }
  space(10.0f);
  // The click is remembered rather than returned at once: leaving from inside the loops would skip
  // EndTable and PopID and unbalance ImGui's stacks.
  std::optional<std::string> clicked;
  const int columns = topic_columns(ImGui::GetContentRegionAvail().x);
  for (std::size_t first = 0; first < model->topics.size(); first += static_cast<std::size_t>(columns)) {
    ImGui::PushID(static_cast<int>(first));
    if (ImGui::BeginTable("##topics", columns, ImGuiTableFlags_SizingStretchSame)) {
      for (std::size_t i = first; i < first + static_cast<std::size_t>(columns) && i < model->topics.size(); ++i) {
        ImGui::TableNextColumn();
        const IndexTopic& topic = model->topics[i];
        Card card(column_card(palette.card, palette.border));
        bold_label(topic.name, 15.0f);
        space(2.0f);
        for (const IndexCapability& cap : topic.caps)
          if (link(cap.title, palette.accent)) clicked = cap.key;
      }
      ImGui::EndTable();
    }
    ImGui::PopID();
    space(6.0f);
  }
  return clicked;
}

void your_question(const DesktopApp& app, const Palette& palette) {
  const TextRun run{"Your question: " + std::string(qv::trim_unicode_space(app.ask_text)), nullptr, 0.0f,
                    palette.muted, RunAlign::Baseline, true};
  styled_text(std::span(&run, 1));
}

// A wrapping row of small links after a small caption; returns the index of a clicked link.
std::optional<std::size_t> link_row(std::string_view caption, const std::vector<std::string>& texts,
                                    const Palette& palette) {
  const FontChoice small = style_font(TextStyle::Small);
  FlowRow row;
  // The row is told the width of each piece before the piece is drawn, so that it can still move
  // it to a new line.
  row.next(link_width(caption, small));
  label(caption, palette.muted, small);
  std::optional<std::size_t> clicked;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    row.next(link_width(texts[i], small));
    // Two links may carry the same text; the index keeps their IDs apart.
    ImGui::PushID(static_cast<int>(i));
    if (link(texts[i], palette.accent, small)) clicked = i;
    ImGui::PopID();
  }
  return clicked;
}

// Returns the closest capability that was clicked.
std::optional<CapabilityHit> not_understood_card(const DesktopApp& app, const NotUnderstood& failure,
                                                 const Palette& palette) {
  Card card(column_card(palette.card, palette.border));
  bold_label("Not read", 14.5f);
  your_question(app, palette);
  label(failure.message, palette.bad);
  if (failure.closest.empty()) return std::nullopt;
  std::vector<std::string> texts;
  // The texts are built in the order of `closest`, so the index of the clicked link also picks the
  // hit.
  for (const CapabilityHit& hit : failure.closest) texts.push_back(hit.title + " (" + hit.model_display + ")");
  const std::optional<std::size_t> clicked = link_row("Closest capabilities:", texts, palette);
  return clicked ? std::optional(failure.closest[*clicked]) : std::nullopt;
}

// A capability is identified by its model and key together. Titles play no part, so equal titles
// do not make two capabilities the same.
bool same_capability(const CapabilityHit& hit, const CapabilityView& view) {
  return hit.model_id == view.model->id && hit.key == view.key;
}

// The answer to the question as the open capability's result gives it: the asked result, or the main one
// when the question names none (and the card says so).
void answer_block(const CapabilityView& view, bool named, const Palette& palette) {
  if (!view.result) {
    // With no result and no computation running, the block stays empty.
    if (view.busy) small_label("Computing the answer\u2026", palette.muted);
    return;
  }
  const ComputeResult& result = *view.result;
  space(6.0f);
  if (!result.solved) {
    bold_label(outcome_heading(result.outcome), 15.0f, palette.bad);
    label(result.message);
    return;
  }
  auto row = std::ranges::find(result.rows, answer_output(view.form), &OutputRow::symbol);
  // The form may ask for a symbol that the result has no row for. The first row then stands in as
  // the main result, and clearing `named` makes the card say so even if the question named one.
  if (row == result.rows.end()) {
    if (result.rows.empty()) return;
    row = result.rows.begin();
    named = false;
  }
  caption_label(palette.good, "Answer");
  if (!named) small_label("Your question does not name a result, so this is the main one, " + row->symbol + ".", palette.muted);
  output_row(*row, palette, RowLook{answer_fill(palette)}, true);
}

// Returns the other reading that was clicked.
std::optional<CapabilityHit> reading_card(const DesktopApp& app, const AskReading& reading, const CapabilityView& view,
                                          const Palette& palette) {
  // False when the user has gone from the reading to one of its alternatives. The message, the
  // inputs, the worked-out values and the defaults belong to the reading's own capability, so they
  // are shown only while this is true.
  const bool chosen = same_capability(reading.hit, view);
  Card card(column_card(palette.card, palette.border));
  {
    FlowRow row;
    const FontChoice bold = family_font(Family::Bold, 14.5f, view.title);
    row.next(link_width("Read as:", bold));
    label("Read as:", 0, bold);
    row.next(link_width(view.title, bold));
    label(view.title, palette.accent, bold);
    if (!chosen) {
      row.next(link_width("(your choice)", style_font(TextStyle::Small)));
      small_label("(your choice)", palette.muted);
    }
  }
  your_question(app, palette);
  if (chosen && !reading.answered && !reading.message.empty()) label(reading.message, palette.bad);
  if (chosen && !reading.inputs.empty()) {
    std::string text = "Read from the question: ";
    for (std::size_t i = 0; i < reading.inputs.size(); ++i) {
      const ReadInput& input = reading.inputs[i];
      // An input without a unit ends after its value: n of 5 and E of 2 J read "n = 5, E = 2 J".
      text += (i ? ", " : "") + input.name + " = " + input.value + (input.unit.empty() ? "" : " " + input.unit);
    }
    small_label(text + ".", palette.muted);
  }
  if (chosen && !reading.worked_out.empty()) {
    std::string text = "Worked out from the prior and the counts: ";
    for (std::size_t i = 0; i < reading.worked_out.size(); ++i) text += (i ? ", " : "") + reading.worked_out[i];
    small_label(text + ".", palette.muted);
  }
  if (chosen && !reading.defaults.empty()) {
    std::string text = "Named without a value, so left to the default: ";
    for (std::size_t i = 0; i < reading.defaults.size(); ++i) text += (i ? ", " : "") + reading.defaults[i];
    small_label(text + ".", palette.muted);
  }
  // Under an alternative the question counts as naming no result, so the answer carries the note
  // about the main one.
  answer_block(view, chosen && reading.target_named, palette);
  // The links offer each reading except the open one. With reading A, alternatives B and C, and B
  // open, they are A and C.
  std::vector<CapabilityHit> others;
  if (!chosen) others.push_back(reading.hit);
  for (const CapabilityHit& alternative : reading.alternatives)
    if (!same_capability(alternative, view)) others.push_back(alternative);
  if (others.empty()) return std::nullopt;
  std::vector<std::string> texts;
  for (const CapabilityHit& hit : others)
    texts.push_back(hit.model_id == view.model->id ? hit.title : hit.title + " (" + hit.model_display + ")");
  const std::optional<std::size_t> clicked = link_row("Or read as:", texts, palette);
  return clicked ? std::optional(others[*clicked]) : std::nullopt;
}

// The reading card shows while the question's reading opened this capability, as read or as an alternative.
bool shows_reading(const DesktopApp& app, const CapabilityView& view) {
  if (!app.asked || !app.reading_capability) return false;
  // The reading card goes away once another capability is open than the one the reading led to,
  // even though the reading itself is still stored.
  if (app.reading_capability->model_id != view.model->id || app.reading_capability->key != view.key) return false;
  return same_capability(app.asked->hit, view) ||
         std::ranges::any_of(app.asked->alternatives, [&](const CapabilityHit& h) { return same_capability(h, view); });
}

void capability_page(DesktopApp& app, CapabilityView& view, const Palette& palette, const FramePresses& presses) {
  // Taking the note out of the state hands it to the form for this one frame; the next frame finds
  // it empty.
  const std::optional<std::string> focus = std::exchange(app.reading_note, std::nullopt);
  std::optional<CapabilityHit> reading_to_open;
  std::optional<std::string> answer_row;
  if (shows_reading(app, view)) {
    reading_to_open = reading_card(app, *app.asked, view, palette);
    // Set only together with the reading card, so the result card outlines a row only when an
    // answer is shown above it.
    answer_row = answer_output(view.form);
    space(10.0f);
  }
  {
    Card card(column_card(palette.card, palette.border));
    heading_card(view, palette);
  }
  space(10.0f);
  // form_card only records what was pressed. The requests are carried out after the result and
  // figures are drawn, so the whole frame shows one state of the form.
  FormRequests requests;
  {
    Card card(column_card(palette.card, palette.border));
    form_card(view, palette, focus, presses, requests);
  }
  space(10.0f);
  if (view.result) {
    {
      Card card(column_card(palette.card, palette.border));
      result_card(*view.result, answer_row, palette);
    }
    space(10.0f);
    if (view.result->solved && view.result->explanation) {
      {
        Card card(column_card(palette.card, palette.border));
        explanation_card(*view.result->explanation);
      }
      space(10.0f);
    }
  }
  if (!view.figures.empty()) figures_section(view, palette);
  else if (view.result && view.result->solved && !view.busy)
    small_label("No figure is drawn for these inputs.", palette.muted);

  // A reset puts back the example's values, units and target, then computes at once as if that had
  // been asked for too.
  if (requests.reset) {
    for (FormInput& input : view.form.inputs) {
      input.value = input.example_value;
      input.unit = input.example_unit;
    }
    view.form.target = view.form.example_target;
  }
  if (requests.compute || requests.reset) start_compute(app);
  // This comes last because `view` refers into `app.view`, which opening another capability may
  // replace; nothing may use `view` after it.
  if (reading_to_open) open_capability(app, reading_to_open->model_id, reading_to_open->key);
}

void column_content(DesktopApp& app, const Palette& palette, const FramePresses& presses) {
  if (app.not_understood) {
    const std::optional<CapabilityHit> closest = not_understood_card(app, *app.not_understood, palette);
    space(10.0f);
    if (closest) {
      // `closest` holds a copy of the hit, so it outlives the list that this reset destroys.
      app.not_understood.reset();
      open_by_path(app, closest->model_id, closest->key, true);
    } else if (std::holds_alternative<CapabilityView>(app.view)) {
      // The page below answers nothing that was asked: it is the capability that was open before.
      caption_label(palette.muted, "Open before your question");
      space(4.0f);
    }
  }
  if (std::holds_alternative<CapabilityView>(app.view)) {
    capability_page(app, std::get<CapabilityView>(app.view), palette, presses);
  } else {
    // A copy and not a reference, because opening a capability may replace the ModelHome that
    // holds the string. A view that is not a ModelHome falls back to the built-in model.
    const std::string model_id =
        std::holds_alternative<ModelHome>(app.view) ? std::get<ModelHome>(app.view).model_id : std::string(kModelId);
    if (std::optional<std::string> key = model_home(model_id, palette)) open_by_path(app, model_id, *key, true);
  }
  space(24.0f);
}

}  // namespace

ColumnGeometry column_geometry(float available) {
  // With 1000 points available the column is 986 wide with margins of 7; with 1500 it stops at
  // 1180 and the margins are 160. NaN is tested first because std::min would pass it on.
  const float width = std::isnan(available) ? 1180.0f : std::min(available - 14.0f, 1180.0f);
  const float margin = (available - width) / 2.0f;
  return {width, std::isnan(margin) ? 0.0f : std::max(margin, 0.0f)};
}

// 900 points give two columns and 899 give one; NaN fails the comparison and also gives one.
int figure_columns(float available) { return available >= 900.0f ? 2 : 1; }

int topic_columns(float available) {
  // Each column needs 360 points: 1000 points give 2 columns, 1080 give 3, and 1500 would give 4
  // but are held at 3.
  const float c = std::floor(available / 360.0f);
  // Written as a negation so that NaN lands here as well and never reaches the conversion to int,
  // which is undefined for it.
  if (!(c >= 1.0f)) return 1;
  // The limit is applied before the conversion, so a huge or infinite width cannot overflow the
  // int.
  return c > 3.0f ? 3 : static_cast<int>(c);
}

std::string_view outcome_heading(std::string_view outcome) {
  struct Heading {
    std::string_view outcome, heading;
  };
  static constexpr Heading kHeadings[] = {{"SOLVED", "Answer"},
                                          {"AMBIGUOUS", "More than one reading"},
                                          {"NO_SOLUTION", "No admissible answer"},
                                          {"OUT_OF_SCOPE", "Outside this model"},
                                          {"MISSING_INPUT", "A value is missing"},
                                          {"INVALID_INPUT", "An input cannot be used"},
                                          {"UNRECOGNIZED_FORMAT", "Not understood"}};
  for (const Heading& h : kHeadings)
    if (h.outcome == outcome) return h.heading;
  // The match is exact, including case; an outcome outside the table gets this heading.
  return "Not computed";
}

std::string elapsed_text(double ms) {
  char buffer[64];
  // The format is chosen before rounding, so 0.999 shows as "1.00 ms" and 99.96 as "100.0 ms".
  if (ms < 1.0) std::snprintf(buffer, sizeof buffer, "%.2f ms", ms);
  else if (ms < 100.0) std::snprintf(buffer, sizeof buffer, "%.1f ms", ms);
  else std::snprintf(buffer, sizeof buffer, "%.0f ms", ms);
  return buffer;
}

std::string cut_display(std::string_view display) {
  std::size_t pos = 0;
  // `pos` advances by whole UTF-8 characters, so the cut does not fall inside one. The limit
  // counts characters and not bytes.
  for (std::size_t count = 0; count < 1500 && pos < display.size(); ++count) qv::utf8_next(display, pos);
  // A text of exactly 1500 characters ends here too and gets no mark.
  if (pos >= display.size()) return std::string(display);
  return std::string(display.substr(0, pos)) + " \u2026";
}

std::string copy_text(const OutputRow& row) { return row.unit.empty() ? row.exact : row.exact + " " + row.unit; }

ImU32 answer_fill(const Palette& palette) {
  // Moves one colour channel 12% of the way from the card to `good`: 200 towards 100 gives 188.
  // The shifts come from ImGui's macros, so the result follows its byte order, and the alpha is
  // set to opaque.
  const auto channel = [&](int shift) {
    const float card = static_cast<float>((palette.card >> shift) & 0xFFu);
    const float good = static_cast<float>((palette.good >> shift) & 0xFFu);
    return static_cast<ImU32>(std::lround(card + (good - card) * 0.12f)) << shift;
  };
  return channel(IM_COL32_R_SHIFT) | channel(IM_COL32_G_SHIFT) | channel(IM_COL32_B_SHIFT) | IM_COL32_A_MASK;
}

void central_column(DesktopApp& app, const Palette& palette, const FramePresses& presses) {
  ImGui::BeginChild("##central-scroll", ImVec2(0.0f, 0.0f), false);
  // The flag is cleared as it is read, so the jump happens once and the user can scroll
  // afterwards. It must follow BeginChild, because SetScrollY acts on the current window.
  if (std::exchange(app.scroll_to_top, false)) ImGui::SetScrollY(0.0f);
  const ColumnGeometry geometry = column_geometry(ImGui::GetContentRegionAvail().x);
  // The margin is rounded to 1/32 of a point: 7.3 becomes 234/32, or 7.3125.
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::round(geometry.margin * 32.0f) / 32.0f);
  // A one-column table bounds the width that the cards take.
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(0.0f, 0.0f));
  if (ImGui::BeginTable("##column", 1, ImGuiTableFlags_NoPadOuterX, ImVec2(geometry.width, 0.0f))) {
    // Popped as soon as the table has begun, so that tables inside the cards get the usual
    // padding. The other branch pops as well, to keep the style stack balanced.
    ImGui::PopStyleVar();
    ImGui::TableNextColumn();
    column_content(app, palette, presses);
    ImGui::EndTable();
  } else {
    ImGui::PopStyleVar();
  }
  // ImGui wants EndChild whatever BeginChild returned, unlike EndTable, which is due only after a
  // successful BeginTable.
  ImGui::EndChild();
}

}  // namespace desktop

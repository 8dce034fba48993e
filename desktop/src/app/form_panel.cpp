/*
 * Draws the compute card and turns edits and key presses into changes of the form and into request
 * flags; nothing is computed here. form_card works out which inputs to show, leaving out the
 * quantity to find, refreshes the cached field checks, and draws a caption and a widget per shown
 * input, row by row. The widgets write straight into the CapabilityForm, while Enter in a text
 * field and the two buttons just set flags in FormRequests for the caller to act on. The target is
 * chosen before the shown inputs are gathered, so a changed choice takes effect in the same frame.
 */
#include "app/form_panel.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "app/widgets/flow_row.hpp"
#include "app/widgets/focus.hpp"
#include "app/widgets/spinner.hpp"
#include "app/widgets/styled_text.hpp"

namespace desktop {
namespace {

constexpr std::string_view kDash = " \u2014 ";
constexpr ImU32 kComputeFill = IM_COL32(224, 48, 111, 255);

// A kind_unit of "1" counts as no unit, like an empty one, so such an input gets no unit field
// beside its value.
bool has_unit(const FormInput& input) { return !input.kind_unit.empty() && input.kind_unit != "1"; }

std::string entry_text(const FormInput& input) { return input.symbol + std::string(kDash) + input.meaning; }

// The closed text starts as the bare symbol and becomes the full entry once an input matches, so a
// target without a matching input still shows its symbol.
void target_choice(CapabilityForm& form) {
  label("Find", 0, family_font(Family::Bold, 14.5f));
  std::string closed;
  if (form.target) {
    closed = *form.target;
    for (const FormInput& input : form.inputs)
      if (input.symbol == *form.target) closed = entry_text(input);
  }
  // The room left less 8 pixels, but no wider than 460: 300 available gives 292, 600 gives 460.
  ImGui::SetNextItemWidth(std::min(ImGui::GetContentRegionAvail().x - 8.0f, 460.0f));
  // The capability's key is part of the widget ID, so an open list does not carry over to the next
  // capability shown.
  ImGui::PushID(form.key.c_str());
  if (ImGui::BeginCombo("##find", closed.c_str())) {
    for (const FormInput& input : form.inputs) {
      const bool selected = form.target == input.symbol;
      if (ImGui::Selectable(entry_text(input).c_str(), selected) && !selected) form.target = input.symbol;
    }
    ImGui::EndCombo();
  }
  ImGui::PopID();
}

void input_caption(const FormInput& input, const Palette& palette) {
  const std::string meaning = input.meaning + (input.required ? "" : " (optional)");
  const FontChoice mono = style_font(TextStyle::Monospace, input.symbol);
  const FontChoice small = style_font(TextStyle::Small, meaning);
  const TextRun runs[] = {{input.symbol + " ", mono.font, mono.pixels, palette.accent, RunAlign::Baseline},
                          {meaning, small.font, small.pixels, palette.muted, RunAlign::Baseline}};
  styled_text(runs);
}

// Enter that ends the editing of a field asks for a computation; a click elsewhere does not.
bool lost_focus_with_enter(const FramePresses& presses) {
  // This asks about the item submitted last, so the call must come right after the field's own
  // widget, before another item is drawn.
  return ImGui::IsItemDeactivated() && presses.count(Key::Enter) > 0;
}

// The position keeps apart two inputs with the same symbol; the symbol keeps state from passing to
// another input at the same position.
void dropdown(FormInput& input, std::size_t position, float width) {
  static const std::vector<std::string> kBoolean{"true", "false"};
  const std::vector<std::string>& items = input.input_type == "boolean" ? kBoolean : input.choices;
  ImGui::PushID(static_cast<int>(position));
  ImGui::PushID(input.symbol.c_str());
  ImGui::SetNextItemWidth(width);
  if (ImGui::BeginCombo("##value", dropdown_text(input).c_str())) {
    // An empty value stands for the default, so this entry clears the value; a required input has
    // no such entry.
    if (!input.required && ImGui::Selectable("\u2014 default \u2014", input.value.empty())) input.value.clear();
    for (const std::string& item : items)
      if (ImGui::Selectable(item.c_str(), input.value == item) && input.value != item) input.value = item;
    ImGui::EndCombo();
  }
  ImGui::PopID();
  ImGui::PopID();
}

// The frame of a field whose text a computation would refuse is drawn in `bad`, and the reason shows under
// it once the field is left; while it is being typed into, neither shows.
bool marks_problem(const FieldCheck& check, std::string_view widget) {
  // GetID hashes the name with the current ID stack, so this must run inside the same PushID
  // scopes as the widget, or the two IDs would never match.
  return check.problem && ImGui::GetActiveID() != ImGui::GetID(widget.data(), widget.data() + widget.size());
}

void input_field(FormInput& input, std::size_t position, const FieldCheck& check, const Palette& palette,
                 const std::optional<std::string>& focus_symbol, const FramePresses& presses, FormRequests& requests) {
  const float unit_width = has_unit(input) ? 96.0f : 0.0f;
  const float available = ImGui::GetContentRegionAvail().x;
  // The value field gets what the unit field and an 8 pixel margin leave, but at least 60: with a
  // unit, 300 available gives 300 - 96 - 8 = 196. NaN is caught first, because std::max with NaN
  // as its first argument would return NaN.
  const float width = std::isnan(available) ? 60.0f : std::max(available - unit_width - 8.0f, 60.0f);
  bool marked = false;
  if (input.input_type == "boolean" || input.input_type == "choice") {
    dropdown(input, position, width);
  } else {
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6.0f, 4.0f));
    ImGui::PushID(static_cast<int>(position));
    // Decided once, before the widget is drawn: the field may become active or inactive while it
    // is submitted, and the pops below must match the pushes.
    marked = marks_problem(check, "##value");
    if (marked) {
      ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.5f);
      ImGui::PushStyleColor(ImGuiCol_Border, palette.bad);
    }
    ImGui::SetNextItemWidth(width);
    // The hint is a string_view, and the toolkit wants a null-terminated string, hence the copy.
    const std::string hint(field_hint(input));
    ImGui::InputTextWithHint("##value", hint.c_str(), &input.value);
    if (marked) {
      ImGui::PopStyleColor();
      ImGui::PopStyleVar();
    }
    // An empty focus_symbol equals no symbol, so without a request the focus stays where it is.
    if (focus_symbol == input.symbol) take_keyboard_focus();
    if (lost_focus_with_enter(presses)) requests.compute = true;
    ImGui::PopID();
    ImGui::PopStyleVar();
  }
  if (unit_width > 0.0f) {
    ImGui::SameLine();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6.0f, 4.0f));
    ImGui::PushID(static_cast<int>(position));
    // 96 - 12 = 84 pixels, which leaves 12 of the reserved width for the gap before the field.
    ImGui::SetNextItemWidth(unit_width - 12.0f);
    ImGui::InputText("##unit", &input.unit);
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip("Unit (any unit of the same kind, e.g. %s)", input.kind_unit.c_str());
    if (lost_focus_with_enter(presses)) requests.compute = true;
    ImGui::PopID();
    ImGui::PopStyleVar();
  }
  // Drawn after the unit field, so the reason starts a new line below both. `marked` is true only
  // when the check holds a problem, which makes the dereference valid.
  if (marked) label(*check.problem, palette.bad, style_font(TextStyle::Small));
}

void form_buttons(bool busy, const Palette& palette, FormRequests& requests) {
  FlowRow row;
  row.next(110.0f);
  // Being busy blocks just this button: Enter in a field still sets the compute request, and Reset
  // below stays usable.
  ImGui::BeginDisabled(busy);
  // The same fill for the three states keeps the button's colour steady under the mouse. These
  // three pushes and the text colour are the four popped below.
  ImGui::PushStyleColor(ImGuiCol_Button, kComputeFill);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kComputeFill);
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, kComputeFill);
  ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32_WHITE);
  push_font(family_font(Family::Bold, 14.5f));
  if (ImGui::Button("Compute", ImVec2(110.0f, 30.0f))) requests.compute = true;
  ImGui::PopFont();
  ImGui::PopStyleColor(4);
  if (!busy && ImGui::IsItemHovered()) ImGui::SetTooltip("Enter");
  ImGui::EndDisabled();
  row.next(80.0f);
  push_font(style_font(TextStyle::Button));
  if (ImGui::Button("Reset", ImVec2(80.0f, 30.0f))) requests.reset = true;
  ImGui::PopFont();
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Back to the worked example");
  if (busy) {
    row.next(26.0f);
    spinner(26.0f, palette.accent);
  }
  constexpr std::string_view kOffline = "Runs on this computer, offline.";
  const FontChoice small = style_font(TextStyle::Small);
  // Measured in the font the label is drawn with; FLT_MAX and 0 mean no width limit and no
  // wrapping.
  row.next(small.font->CalcTextSizeA(small.pixels, FLT_MAX, 0.0f, kOffline.data(), kOffline.data() + kOffline.size()).x);
  // Centred on the buttons' height.
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (30.0f - small.pixels) / 2.0f);
  label(kOffline, palette.muted, small);
}

}  // namespace

// One column per full 330 pixels: 700 gives 2, while 1400 would give 4 and is held to 3.
int form_columns(float available) {
  const float c = std::floor(available / 330.0f);
  // Written as a negation so that NaN, for which the comparison is false, also gives one column.
  if (!(c >= 1.0f)) return 1;
  // The limit is applied before the cast, since converting a float too large for an int is
  // undefined.
  return c > 3.0f ? 3 : static_cast<int>(c);
}

std::string_view field_hint(const FormInput& input) {
  if (input.input_type == "vector") return "e.g. 1, 2, 3";
  if (input.input_type == "matrix") return "e.g. [[1, 2], [3, 4]]";
  return input.required ? "" : "leave empty for the default";
}

std::string dropdown_text(const FormInput& input) {
  if (!input.value.empty()) return input.value;
  return input.required ? "\u2014 choose \u2014" : "\u2014 default \u2014";
}

void form_card(CapabilityView& view, const Palette& palette, const std::optional<std::string>& focus_symbol,
               const FramePresses& presses, FormRequests& requests) {
  CapabilityForm& form = view.form;
  label("Compute", 0, family_font(Family::Bold, 17.0f));
  label(form.is_formula
            ? "Choose the quantity to find, fill in the others (any unit of the right kind), then press Compute."
            : "Fill in the inputs (prefilled with a worked example), then press Compute.",
        palette.muted, style_font(TextStyle::Small));
  ImGui::Dummy(ImVec2(0.0f, 6.0f));
  if (form.is_formula) {
    target_choice(form);
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
  }
  // Holds indices into form.inputs rather than places on screen, so a field keeps its ID and its
  // entry in field_checks when another target moves it in the grid.
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < form.inputs.size(); ++i)
    if (!form.target || form.inputs[i].symbol != *form.target) shown.push_back(i);
  // Every field is checked as a computation would take it, again only when its text changed.
  view.field_checks.resize(form.inputs.size());
  for (std::size_t i : shown) {
    FieldCheck& check = view.field_checks[i];
    std::string text = request_input_text(form.inputs[i]);
    if (text == check.text) continue;
    check.problem = field_problem(*view.model, form, form.inputs[i]);
    check.text = std::move(text);
  }
  const int columns = form_columns(ImGui::GetContentRegionAvail().x);
  // A table per row: five shown inputs in two columns start rows at 0, 2 and 4.
  for (std::size_t first = 0; first < shown.size(); first += static_cast<std::size_t>(columns)) {
    if (ImGui::BeginTable("##row", columns, ImGuiTableFlags_SizingStretchSame, ImVec2(0, 0))) {
      for (std::size_t c = 0; c < static_cast<std::size_t>(columns); ++c) {
        ImGui::TableNextColumn();
        // The cell past the last input stays blank, so a short last row keeps the column widths of
        // the others.
        if (first + c >= shown.size()) continue;
        const std::size_t position = shown[first + c];
        ImGui::PushID(static_cast<int>(position));
        input_caption(form.inputs[position], palette);
        input_field(form.inputs[position], position, view.field_checks[position], palette, focus_symbol, presses,
                    requests);
        ImGui::PopID();
      }
      // EndTable may be called only when BeginTable returned true.
      ImGui::EndTable();
    }
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
  }
  ImGui::Dummy(ImVec2(0.0f, 6.0f));
  form_buttons(view.busy, palette, requests);
}

}  // namespace desktop

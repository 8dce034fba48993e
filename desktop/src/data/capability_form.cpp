#include "data/capability_form.hpp"

#include <algorithm>

#include "bayes/model.hpp"
#include "data/domain_pack.hpp"

namespace desktop {
namespace {

constexpr std::string_view kBuiltinModelId = "bayesian_statistics";

std::string blanks_for_underscores(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

// Value and unit of a row from the worked example; an example without a unit takes the kind's unit.
void fill_from_example(FormInput& row, const CapData* cap) {
  const ExampleValue* example = nullptr;
  if (cap) {
    auto found = cap->example.find(row.symbol);
    if (found != cap->example.end()) example = &found->second;
  }
  row.value = example ? example->value : std::string();
  row.unit = example && !example->unit.empty() ? example->unit : row.kind_unit;
  row.example_value = row.value;
  row.example_unit = row.unit;
}

CapabilityForm procedure_form(const qv::Procedure& procedure, const CapData* cap) {
  CapabilityForm form;
  for (const qv::ProcedureInput& input : procedure.inputs) {
    FormInput row;
    row.symbol = input.symbol;
    row.meaning = input.meaning;
    row.kind_unit = kind_unit_of(input.kind);
    row.input_type = input.type.empty() ? "number" : input.type;
    row.choices = input.choices;
    fill_from_example(row, cap);
    row.required = input.required;
    form.inputs.push_back(std::move(row));
  }
  form.main_output = procedure.primary;
  return form;
}

CapabilityForm formula_form(const qv::Relation& relation, const CapData* cap) {
  CapabilityForm form;
  for (const qv::RelationSymbol& symbol : relation.symbols) {
    FormInput row;
    row.symbol = symbol.name;
    row.meaning = symbol.desc.empty() ? blanks_for_underscores(symbol.kind) : symbol.desc;
    row.kind_unit = kind_unit_of(symbol.kind);
    row.input_type = "number";
    fill_from_example(row, cap);
    row.required = !symbol.default_value.has_value();
    form.inputs.push_back(std::move(row));
  }
  const bool names_symbol = cap && cap->target &&
                            std::ranges::any_of(relation.symbols, [&](const qv::RelationSymbol& symbol) {
                              return symbol.name == *cap->target;
                            });
  form.target = names_symbol ? *cap->target : relation.lhs;
  form.example_target = form.target;
  form.is_formula = true;
  return form;
}

}  // namespace

std::string answer_output(const CapabilityForm& form) {
  return form.target.value_or(form.asked_output.value_or(form.main_output));
}

const std::optional<std::string>& request_target(const CapabilityForm& form) {
  return form.target ? form.target : form.asked_output;
}

std::string kind_unit_of(std::string_view kind) {
  const qv::ModelPack& model = bayes::bundled_model();
  auto found = model.kinds.find(std::string(kind));
  return found == model.kinds.end() ? std::string() : found->second.unit;
}

std::optional<CapabilityForm> capability_form(std::string_view key) {
  const qv::ModelPack& model = bayes::bundled_model();
  const CapData* cap = capability_data(kBuiltinModelId, key);
  std::optional<CapabilityForm> form;
  if (const qv::Relation* relation = qv::find_by_key(model.relations, key)) form = formula_form(*relation, cap);
  else if (const qv::Procedure* procedure = qv::find_by_key(model.procedures, key))
    form = procedure_form(*procedure, cap);
  if (!form) return std::nullopt;
  form->key = std::string(key);
  return form;
}

}  // namespace desktop

/*
 * Draws the figures of a procedure's worked example and measures the work. The example's inputs go
 * to the drawing while a counting solver is installed, so each sample solve passes through it and
 * raises a per-thread counter that is read afterwards.
 */
#include "example_figures.hpp"

#include <chrono>

#include "../worked_example.hpp"

namespace tools {

namespace {

thread_local std::uint64_t t_solves = 0;

qv::Answer counting_solve(const qv::ModelPack& model, std::string_view key, const qv::RequestInputs& inputs,
                          const std::optional<std::string>& target) {
  // Counted before the solve, so a solve that throws is counted too.
  ++t_solves;
  return qv::solve(model, key, inputs, target);
}

}  // namespace

qv::RequestInputs example_inputs(const qv::Procedure& procedure) {
  const qv::json::Value request = request_from_example(procedure.structured_example);
  qv::RequestInputs inputs;
  for (const auto& [name, value] : request.find("inputs")->members())
    inputs.emplace_back(name, qv::input_value_from_json(value));
  return inputs;
}

ExampleFigures draw_example_figures(const qv::ModelPack& model, const qv::Procedure& procedure) {
  ExampleFigures out;
  out.key = procedure.key;
  const qv::RequestInputs inputs = example_inputs(procedure);
  // The counter outlives a call, so without this reset a second procedure's figures would include
  // the first one's solves.
  t_solves = 0;
  qv::set_sample_solver(&counting_solve);
  const auto start = std::chrono::steady_clock::now();
  out.figures = qv::draw_figures(model, procedure.key, inputs, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  out.millis = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  qv::set_sample_solver(nullptr);
  out.solves = t_solves;
  return out;
}

}  // namespace tools

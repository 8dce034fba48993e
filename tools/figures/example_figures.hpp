// The figures of one capability's worked example, drawn as the desktop draws them after a computation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qv/figures.hpp"

namespace tools {

struct ExampleFigures {
  std::string key;
  std::vector<qv::Figure> figures;
  std::uint64_t solves = 0;  // every solve the figures made, the base point included
  double millis = 0.0;
};

qv::RequestInputs example_inputs(const qv::Procedure& procedure);
ExampleFigures draw_example_figures(const qv::ModelPack& model, const qv::Procedure& procedure);

}  // namespace tools

// The test data beside the engine's tests: reading a fixture's text and loading a model fixture.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "qv/pack.hpp"

namespace qv::test_fixtures {

// The text of a file in the tests' data folder ("" when it cannot be read).
inline std::string read_fixture_text(const std::string& relative_path) {
  std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/" + relative_path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A model fixture with `native` as its dispatcher; one that does not load fails the test that asked for it and
// is an empty model.
inline ModelPack load_fixture_model(const std::string& relative_path, NativeDispatcher native = nullptr) {
  auto pack = load_model_pack(read_fixture_text(relative_path));
  EXPECT_TRUE(pack.has_value()) << relative_path << ": " << pack.error();
  if (!pack) return ModelPack{};
  pack->native = native;
  return std::move(*pack);
}

// Relations of mechanics and fluids with labels, situations, implied values and wording the question reader
// does not read, beside one procedure (momentum): the formula path and the term reader are tested on it.
inline const ModelPack& formula_model() {
  static const ModelPack pack = load_fixture_model("formula_model.json");
  return pack;
}

}  // namespace qv::test_fixtures

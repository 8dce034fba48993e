// The catalog index and the built-in model data describe the same capabilities: every procedure of the model
// is listed under the model's row, with the procedure's name as its title.
#include <gtest/gtest.h>

#include "bayes/model.hpp"
#include "data/catalog.hpp"

namespace desktop {
namespace {

TEST(CatalogAndModel, EveryProcedureIsListedUnderItsName) {
  const IndexModel* row = find_index_model("bayesian_statistics");
  ASSERT_NE(row, nullptr);
  for (const qv::Procedure& p : bayes::bundled_model().procedures) {
    SCOPED_TRACE(p.key);
    const IndexCapability* listed = nullptr;
    for (const IndexTopic& topic : row->topics)
      for (const IndexCapability& cap : topic.caps)
        if (cap.key == p.key) listed = &cap;
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->title, p.name);
    EXPECT_EQ(listed->kind, "procedure");
  }
}

}  // namespace
}  // namespace desktop

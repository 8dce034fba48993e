// Loading a model document of the built-in model's size: 78 procedures with about 3 inputs and 3 outputs
// each, and about 300 documented questions.
#include <benchmark/benchmark.h>

#include <string>

#include "qv/pack.hpp"

namespace {

// Assembles a model document as JSON text by string concatenation, then times loading it whole,
// once per iteration. The text is built before the loop, so its construction is not measured.
// Names must stay consistent across the sections: the procedures refer to the kind "number", their
// primary is one of their own outputs, and the forms use a key and input symbols that the
// procedures define.
std::string generated_model_document() {
  std::string doc = R"({"distribution":"bench","model":"bench","version":"1",)"
                    R"("kinds":{"number":{"unit":"1","dim":["0","0","0","0","0","0","0","0"]}},)"
                    R"("relations":[],"procedures":[)";
  for (int p = 0; p < 78; ++p) {
    // JSON allows no trailing comma, so the separator goes before each element except the first;
    // the inner loops and the forms do the same.
    if (p) doc += ",";
    const std::string key = "procedure_" + std::to_string(p);
    // The last piece uses the delimiter j because its text contains a parenthesis followed by a
    // quote, which would end a plain raw string early. For p = 0 the example reads
    // solve('procedure_0', a=1).
    doc += R"({"key":")" + key + R"(","name":"A capability","method":"computes it","primary":"out0",)" +
           R"("native":true,"topic":"Topic","structured_example":"solve(')" + key + R"j(', a=1)","inputs":[)j";
    for (int i = 0; i < 3; ++i) {
      if (i) doc += ",";
      doc += R"({"symbol":"in)" + std::to_string(i) +
             R"(","kind":"number","meaning":"an input of the capability","type":"number","min":0,"min_length":1})";
    }
    doc += R"(],"outputs":[)";
    for (int o = 0; o < 3; ++o) {
      if (o) doc += ",";
      doc += R"({"symbol":"out)" + std::to_string(o) + R"(","kind":"number","meaning":"an output","expr":null})";
    }
    doc += R"(],"assumptions":["an assumption"],"keywords":["word"],"templates":["a template"],)"
           R"("questions":["What is it for 1, 2 and 3?"]})";
  }
  doc += R"(],"forms":[)";
  for (int f = 0; f < 300; ++f) {
    if (f) doc += ",";
    // One input is a JSON number and the other a string, so both forms of value are present.
    doc += R"({"q":"What is the posterior mean with 3 successes in 10 trials?","outcome":"SOLVED",)"
           R"("key":"procedure_1","inputs":{"in0":3,"in1":"10"},"checks":[{"q":"Posterior mean, 3 of 10?","inputs":{"in0":3}}]})";
  }
  doc += R"(],"terms":{},"labels":{},"skipped":[]})";
  return doc;
}

void BM_LoadModelPack(benchmark::State& state) {
  const std::string doc = generated_model_document();
  for (auto _ : state) {
    auto pack = qv::load_model_pack(doc);
    benchmark::DoNotOptimize(pack);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(doc.size()));
  state.counters["document_bytes"] = static_cast<double>(doc.size());
}
BENCHMARK(BM_LoadModelPack)->Unit(benchmark::kMillisecond);

}  // namespace

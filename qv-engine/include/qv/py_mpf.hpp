// Arbitrary-precision binary floats (the Mpf variant), held in MPFR.
#pragma once

#include <mpfr.h>

#include "qv/py_value.hpp"

namespace qv {

struct MpfBox final : Box {
  MpfBox() { mpfr_init2(v, 53); }
  explicit MpfBox(mpfr_prec_t prec) { mpfr_init2(v, prec); }
  ~MpfBox() override { mpfr_clear(v); }
  MpfBox(const MpfBox&) = delete;
  MpfBox& operator=(const MpfBox&) = delete;
  mpfr_t v;
};

inline mpfr_srcptr mpf_of(const PyValue& v) { return v.payload<MpfBox>().v; }

}  // namespace qv

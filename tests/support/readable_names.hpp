#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/case_names.hpp"

// Names each case of a parameterised test by the words its PrintTo prints:
//   INSTANTIATE_TEST_SUITE_P(console, fit_rule, testing::Values(...), readable_names{});
struct readable_names {
  template <class Param>
  std::string operator()(const testing::TestParamInfo<Param>& info) const {
    return case_names::identifier(testing::PrintToString(info.param));
  }
};

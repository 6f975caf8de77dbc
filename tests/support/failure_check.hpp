#pragma once

#include <gtest/gtest.h>

#include "runtime/common/errors.hpp"

// "This step fails with error N at place P", as one assertion:
//   EXPECT_TRUE(fails_with([&] { console::move_cursor(0, 1); }, error_numbers::bad_argument,
//   errors::position::move_cursor));
// A step that ends without a failure, or fails with another number or at another place, gives
// a message that says what happened instead.
template <class Step>
testing::AssertionResult fails_with(Step&& step, int error_number, errors::position at) {
  const int position = static_cast<int>(at);
  try {
    step();
  } catch (const errors::failure& failed) {
    if (failed.error_number == error_number && failed.error_position == position) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "failed with error " << failed.error_number << " at " << failed.error_position
                                       << ", not with error " << error_number << " at " << position;
  }
  return testing::AssertionFailure() << "no failure raised; expected error " << error_number << " at " << position;
}

#pragma once

#include <gtest/gtest.h>

#include "runtime/textfile/textfile.hpp"
#include "support/fresh_program.hpp"
#include "support/work_dir.hpp"

// The base of every test of the program's own steps: a fresh, empty current directory, the
// program's values as the flow sets them at its start, a fresh console, no keys scripted and
// no file open before or after.
class program_test : public testing::Test {
 protected:
  work_dir dir;

  void SetUp() override { fresh_program(); }
  void TearDown() override { textfile::close_all_quietly(); }
};

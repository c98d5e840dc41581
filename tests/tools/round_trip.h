#pragma once

#include <string>

#include <gtest/gtest.h>

#include "compile/compile_scenario.h"
#include "scenario_tool/decompile/decompile.h"

namespace scenario::testing {

/// Compiles two sources in memory as `scenario_tool compile` would (Windows-1252 as they are).
inline CompileOutcome compile_sources(const std::string& line, const std::string& train,
                                      const std::string& name, const std::string& code,
                                      bool with_profile = true) {
  CompileRequest request;
  request.line = SourceInput{line, name + "_linea.txt"};
  request.train = SourceInput{train, name + "_" + code + "-.txt"};
  request.scenario_name = name;
  request.train_code = code;
  request.options.with_profile = with_profile;
  request.options.encoding = SourceEncoding::windows_1252;
  return compile_scenario(request);
}

/// The files of a compile that built without an error code; fails the test otherwise.
inline tool::BuiltFiles built_of(const CompileOutcome& outcome) {
  EXPECT_EQ(outcome.result.build_error, 0) << "position " << outcome.result.build_error_position;
  EXPECT_TRUE(outcome.succeeded());
  std::optional<tool::BuiltFiles> built = tool::built_files(outcome);
  if (!built) {
    ADD_FAILURE() << "the compile wrote no files";
    return {};
  }
  return std::move(*built);
}

/// The differences a decompile found, for a failure message.
inline std::string differences_text(const tool::Decompiled& d) {
  std::string text;
  for (const tool::Difference& diff : d.differences) {
    text += tool::place_text(diff.place) + ": " + diff.what + ": " + diff.reason + "\n";
  }
  for (const Diagnostic& e : d.rebuild_errors) {
    text += "rebuild error at line " + std::to_string(e.place.line) + ": " + e.message + "\n";
  }
  return text;
}

}  // namespace scenario::testing

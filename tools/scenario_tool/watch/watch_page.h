#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "compile/compile_scenario.h"
#include "readback/json_model.h"

namespace scenario::tool {

/// The page model of a build that may write its files: the files streamed into memory and read
/// back as `view` reads them from disk, so that the page shows what the files hold. Throws
/// DecodeError should they not read back.
OrderedJson built_page_model(const CompileOutcome& outcome);

/// The stamp file beside a page ("valdora.html" -> "valdora.stamp.js"): a line of script that
/// names the latest build, which the page loads again and again to learn of a new one. A page
/// opened from disk without the watch runs all the same.
std::filesystem::path stamp_path(const std::filesystem::path& page);

/// The page `watch` keeps up to date: the picture of the last build that succeeded, and the
/// findings of the latest build over it.
class WatchPage {
 public:
  /// `reference` is the reference page's address that findings link to ("" for no links).
  WatchPage(std::filesystem::path page, std::string reference);

  /// Writes the page of build `number` (its picture when it succeeded, else the last good one with
  /// the build's findings over it), then the stamp, each through the set replacement. Throws
  /// FileError when either cannot be written.
  void write(const CompileOutcome& outcome, int number, std::chrono::microseconds took);

  /// The build whose picture the page shows, if any.
  std::optional<int> picture_build() const { return picture_build_; }

 private:
  std::filesystem::path page_;
  std::string reference_;
  std::optional<OrderedJson> picture_;
  std::optional<int> picture_build_;
};

}  // namespace scenario::tool

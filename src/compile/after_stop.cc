/*
 * Handles a build whose reading stopped before the end of a source, and describes where it
 * stopped. `check_after_build` serves the kept source texts under the build's own file names,
 * copies the scenario name, train code and profile flag into a freshly reset state, and runs
 * `check_after_stop` with a callback that records each build error as a diagnostic. `reading_stop`
 * turns a `ReadingReach` into the place text, and `after_stop_note` uses it for diagnostics marked
 * `after_stop`.
 */
#include "compile/after_stop.h"

#include <map>

#include "compile/build_findings.h"
#include "driver/build_diagnostics.h"
#include "model/file_names.h"
#include "readers/reader_context.h"
#include "readers/source_reader.h"

namespace scenario {
namespace {

/// The sources of the checking run, read as often as asked and never deleted.
class KeptSources final : public FileSystem {
 public:
  // The map holds views, so the texts passed in must outlive this object.
  explicit KeptSources(std::map<std::filesystem::path, std::string_view> files)
      : files_(std::move(files)) {}

  bool is_regular_file(const std::filesystem::path& path) override { return files_.contains(path); }
  std::string read_file(const std::filesystem::path& path) override {
    const auto file = files_.find(path);
    if (file == files_.end()) {
      throw FileError(path, "cannot open: No such file or directory");
    }
    return std::string(file->second);
  }
  // An empty write list is accepted, and any actual write throws, so the checking run can leave no
  // file behind.
  void replace_files_with(const std::vector<FileToReplace>& files) override {
    if (!files.empty()) {
      throw FileError(files.front().path, "the checking run writes nothing");
    }
  }
  void remove_file(const std::filesystem::path&) override {}

 private:
  std::map<std::filesystem::path, std::string_view> files_;
};

/// Where the reading of `source` stopped, when it got into it but not to its end.
std::int32_t stop_in(const ReadingReach& reached, SourceKind source) {
  const std::int32_t line =
      source == SourceKind::line_source ? reached.line_source : reached.train_source;
  // Only a line strictly between 0 and `k_read_whole` counts as a stop; 0 means the reading never
  // entered the source.
  return line > 0 && line < ReadingReach::k_read_whole ? line : 0;
}

}  // namespace

AfterStop check_after_build(const BuildState& built, std::string_view line_text,
                            std::string_view train_text) {
  const ReadingReach& reached = built.trace.reached;
  // When both sources were read whole, an empty result is returned, with `positions_checked` left
  // true.
  if (reached.line_source == ReadingReach::k_read_whole &&
      reached.train_source == ReadingReach::k_read_whole) {
    return {};
  }
  // The names come from the same helpers the build uses, so the run's reads find these texts.
  KeptSources sources({{line_source_name(built.scenario_name), line_text},
                       {train_source_name(built.scenario_name, built.train_code), train_text}});
  // The state a build starts from (as the compile step sets it up).
  BuildState state;
  state.scenario_name = built.scenario_name;
  state.train_code = built.train_code;
  state.with_profile = built.with_profile;
  reset_table(state.scenario_table);
  const CheckingRun run{
      reached, [](BuildState& s) { s.trace.diagnostics.push_back(build_error_diagnostic(s)); }};
  AfterStop after;
  after.positions_checked = check_after_stop(state, Workspace{sources, ""}, run);
  // The diagnostics are ordered before they are moved out, so callers receive them in file order.
  order_diagnostics(state);
  after.diagnostics = std::move(state.trace.diagnostics);
  after.omitted = state.trace.caps.omitted();
  return after;
}

std::string reading_stop(const ReadingReach& reached, const std::string& line_file,
                         const std::string& train_file, SourceKind prefer, bool as_place) {
  const std::int32_t line_stop = stop_in(reached, SourceKind::line_source);
  const std::int32_t train_stop = stop_in(reached, SourceKind::train_source);
  const auto at = [as_place](std::int32_t line, const std::string& file) {
    return as_place ? file + ":" + std::to_string(line)
                    : "line " + std::to_string(line) + " of " + file;
  };
  // When both sources stopped, `prefer` chooses which stop to report; `none` reports both.
  if (line_stop != 0 && train_stop != 0) {
    // The line reading ended at a code, and the train reading at the record that told it.
    if (prefer == SourceKind::none) {
      return at(line_stop, line_file) + " and at " + at(train_stop, train_file);
    }
    return prefer == SourceKind::train_source ? at(train_stop, train_file)
                                              : at(line_stop, line_file);
  }
  if (line_stop != 0) {
    return at(line_stop, line_file);
  }
  if (train_stop != 0) {
    return at(train_stop, train_file);
  }
  // A line source read whole while the train source was never entered reports "the end of" the
  // line file; any other case yields empty text.
  if (reached.line_source == ReadingReach::k_read_whole && reached.train_source == 0) {
    return "the end of " + line_file;
  }
  return "";
}

std::string after_stop_note(const Diagnostic& diagnostic, const ReadingReach& reached,
                            const std::string& line_file, const std::string& train_file,
                            bool positions_checked) {
  if (!diagnostic.after_stop) {
    return "";
  }
  std::string note = "not built: the reading stopped at ";
  // Any source other than the train source is treated as the line source when choosing which stop
  // to report.
  const SourceKind source = diagnostic.place.source == SourceKind::train_source
                                ? SourceKind::train_source
                                : SourceKind::line_source;
  note += reading_stop(reached, line_file, train_file, source, true);
  if (!positions_checked) {
    note += "; no line length was read, so positions were not checked";
  }
  return note;
}

}  // namespace scenario

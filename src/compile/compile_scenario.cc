#include "compile/compile_scenario.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <tuple>

#include "compile/after_stop.h"
#include "compile/build_findings.h"
#include "compile/scenario_checks.h"
#include "model/file_names.h"
#include "model/model_error.h"
#include "output/binary_files.h"
#include "platform/memory_file_system.h"

namespace scenario {
namespace {

/// A source ready for the compile step, and as findings show it.
PreparedSource prepare(const SourceInput& input, SourceEncoding encoding, SourceKind kind,
                       ShownSource& shown) {
  const std::string file_name = std::filesystem::path(input.shown_name).filename().string();
  PreparedSource prepared = prepare_source(input.bytes, encoding, kind, file_name);
  // Findings count columns in the characters of the text the author wrote.
  shown = ShownSource(input.shown_name,
                      prepared.from_utf8 ? without_byte_order_mark(input.bytes) : prepared.text,
                      prepared.from_utf8);
  return prepared;
}

void append(Diagnostics& to, const Diagnostics& from) {
  to.insert(to.end(), from.begin(), from.end());
}

/// Gives every place in an author's source a range: a finding that knows only its record's line
/// points at the record's first field (its keyword), and a range ends no earlier than it starts.
void complete_ranges(Diagnostics& diagnostics, const ShownSource& line, const ShownSource& train) {
  auto complete = [&](const SourcePlace& place, std::int32_t& column, std::int32_t& last) {
    const ShownSource* source = place.source == SourceKind::line_source    ? &line
                                : place.source == SourceKind::train_source ? &train
                                                                           : nullptr;
    if (column <= 0 && source != nullptr && place.line > 0) {
      std::tie(column, last) = source->first_field(place.line);
    }
    last = column > 0 ? std::max(last, column) : 0;
  };
  for (Diagnostic& d : diagnostics) {
    complete(d.place, d.column, d.last_column);
    for (RelatedPlace& r : d.related) {
      complete(r.place, r.column, r.last_column);
    }
  }
}

/// The severity -W gives a finding of `finding` that has `severity`: a warning made an error or
/// silenced (nullopt). What is an error by itself (a build code, a character the code page lacks)
/// stays one; the last choice given for a code counts.
std::optional<Severity> chosen_severity(Finding finding, Severity severity,
                                        const std::vector<SeverityOverride>& overrides) {
  const SeverityOverride* chosen = nullptr;
  for (const SeverityOverride& o : overrides) {
    chosen = o.finding == finding ? &o : chosen;
  }
  if (chosen == nullptr || entry_of(finding).severity == Severity::error) {
    return severity;
  }
  return chosen->severity;
}

/// Applies -W to the findings.
void apply_severities(Diagnostics& diagnostics, const std::vector<SeverityOverride>& overrides) {
  if (overrides.empty()) {
    return;
  }
  Diagnostics kept;
  for (Diagnostic& d : diagnostics) {
    if (const auto severity = chosen_severity(d.finding, d.severity, overrides)) {
      d.severity = *severity;
      kept.push_back(std::move(d));
    }
  }
  diagnostics = std::move(kept);
}

/// The findings the readers counted but did not keep, as -W makes them.
void count_omitted(FindingCaps& caps, const std::vector<OmittedFindings>& omitted,
                   const std::vector<SeverityOverride>& overrides) {
  for (const OmittedFindings& o : omitted) {
    if (const auto severity = chosen_severity(o.finding, o.severity, overrides)) {
      caps.omit(o.finding, *severity, o.count);
    }
  }
}

/// Keeps the findings within the bounds the author is shown (per line and in all), counting the
/// rest with those the readers already left out.
void limit_findings(CompileOutcome& outcome,
                    std::initializer_list<const std::vector<OmittedFindings>*> omitted) {
  FindingCaps caps;
  Diagnostics kept;
  for (Diagnostic& d : outcome.diagnostics) {
    if (caps.admit(d, kept.size())) {
      kept.push_back(std::move(d));
    }
  }
  outcome.diagnostics = std::move(kept);
  for (const std::vector<OmittedFindings>* counted : omitted) {
    count_omitted(caps, *counted, outcome.options.severities);
  }
  outcome.caps = std::move(caps);
}

}  // namespace

void CompileOutcome::add(Diagnostic diagnostic) {
  Diagnostics one{std::move(diagnostic)};
  apply_severities(one, options.severities);
  for (Diagnostic& d : one) {
    if (caps.admit(d, diagnostics.size())) {
      diagnostics.push_back(std::move(d));
    }
  }
}

std::size_t CompileOutcome::count(Severity severity) const {
  std::size_t n = static_cast<std::size_t>(caps.omitted_of(severity));
  for (const Diagnostic& d : diagnostics) {
    n += d.severity == severity ? 1 : 0;
  }
  return n;
}

bool CompileOutcome::werror_failed() const {
  return options.werror && count(Severity::warning) > 0;
}

bool CompileOutcome::succeeded() const {
  return compiled && result.build_error == 0 && result.stamp_error == 0 && !result.grid_missing &&
         !werror_failed() && count(Severity::error) == 0;
}

bool CompileOutcome::may_write() const {
  return compiled && !result.grid_missing && result.stamp_error == 0 && !werror_failed() &&
         (count(Severity::error) == 0 || options.keep_going);
}

std::vector<std::string> CompileOutcome::file_names() const {
  std::vector<std::string> names;
  if (options.with_profile) {
    names.push_back(profile_file_name(scenario_name));
  }
  names.push_back(table_file_name(scenario_name, train_code));
  names.push_back(grid_file_name(scenario_name, train_code));
  return names;
}

std::vector<FileToReplace> CompileOutcome::files_in(const std::filesystem::path& folder) const {
  std::vector<FileToReplace> files;
  if (!may_write()) {
    return files;
  }
  for (BinaryFile& file : binary_files_of(state)) {
    files.push_back({folder / file.name, std::move(file.write)});
  }
  return files;
}

std::string CompileOutcome::after_stop_note(const Diagnostic& diagnostic) const {
  return scenario::after_stop_note(diagnostic, state.trace.reached, line.name(), train.name(),
                                   positions_checked_after_stop);
}

std::size_t CompileOutcome::count_after_stop() const {
  std::size_t n = 0;
  for (const Diagnostic& d : diagnostics) {
    n += d.after_stop ? 1 : 0;
  }
  return n;
}

CompileOutcome uncompiled_outcome(const CompileRequest& request, Diagnostics diagnostics) {
  CompileOutcome outcome;
  outcome.scenario_name = request.scenario_name;
  outcome.train_code = request.train_code;
  outcome.options = request.options;
  outcome.line = ShownSource(request.line.shown_name, "", false);
  outcome.train = ShownSource(request.train.shown_name, "", false);
  outcome.diagnostics = std::move(diagnostics);
  return outcome;
}

CompileOutcome compile_scenario(const CompileRequest& request) {
  CompileOutcome outcome = uncompiled_outcome(request, {});
  const SourceEncoding encoding = request.options.encoding;
  const PreparedSource line =
      prepare(request.line, encoding, SourceKind::line_source, outcome.line);
  const PreparedSource train =
      prepare(request.train, encoding, SourceKind::train_source, outcome.train);
  append(outcome.diagnostics, line.diagnostics);
  append(outcome.diagnostics, train.diagnostics);
  if (outcome.count(Severity::error) > 0) {
    complete_ranges(outcome.diagnostics, outcome.line, outcome.train);
    apply_severities(outcome.diagnostics, request.options.severities);
    return outcome;  // a character the code page lacks: the sources cannot be read as written
  }

  // The compile step reads its sources from a folder and deletes them: here the folder is in
  // memory, and the binary files stay in the model for the caller to stream.
  MemoryFileSystem sources;
  sources.add(line_source_name(request.scenario_name), line.text);
  sources.add(train_source_name(request.scenario_name, request.train_code), train.text);
  BuildState& state = outcome.state;
  state.scenario_name = request.scenario_name;
  state.train_code = request.train_code;
  state.trace.editor_trace.keep = request.options.keep_records;
  try {
    outcome.result = memorizza_percorso(
        state, Workspace{sources, ""}, [](const BuildState&) { return std::vector<std::string>{}; },
        request.options.with_profile ? 1 : 0, OnBuildError::write_anyway);
  } catch (const ModelError& error) {
    outcome.add(make_finding(Finding::build_failed, SourcePlace{}, 0,
                             std::string("the build failed: ") + error.what()));
    apply_severities(outcome.diagnostics, request.options.severities);
    return outcome;
  }
  outcome.compiled = true;
  append(outcome.diagnostics, state.trace.diagnostics);
  if (const auto replaced = replaced_line_error(state)) {
    outcome.add(*replaced);
  }
  if (outcome.result.build_error != 0) {
    outcome.add(build_error_diagnostic(state));
  }
  if (outcome.result.stamp_error != 0) {
    outcome.add(stamp_diagnostic(state, outcome.result.stamp_error));
  }
  add_scenario_findings(outcome.diagnostics, state);  // the scenario as a whole
  // Every mistake in one run: what lies beyond the stop is read and told, but not built.
  AfterStop after = check_after_build(state, line.text, train.text);
  append(outcome.diagnostics, after.diagnostics);
  outcome.positions_checked_after_stop = after.positions_checked;
  complete_ranges(outcome.diagnostics, outcome.line, outcome.train);
  apply_severities(outcome.diagnostics, request.options.severities);
  limit_findings(outcome, {&state.trace.caps.omitted(), &after.omitted});
  return outcome;
}

}  // namespace scenario

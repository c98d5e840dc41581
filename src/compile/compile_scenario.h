#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compile/shown_source.h"
#include "compile/source_encoding.h"
#include "driver/compile_step.h"
#include "model/build_state.h"
#include "model/diagnostic.h"
#include "platform/file_system.h"

namespace scenario {

/// One source handed to the compile: its bytes, and the name findings show for it (a path as the
/// author typed it, an editor's document name).
struct SourceInput {
  std::string_view bytes;
  std::string shown_name;
};

/// A warning made an error, or silenced (`severity` empty), as `-W CODE=error|off` asks.
struct SeverityOverride {
  Finding finding = Finding::unknown_keyword;
  std::optional<Severity> severity;
};

/// How to compile, as typed values.
struct CompileOptions {
  bool with_profile = true;  // build the plan of the line and its profile file
  SourceEncoding encoding = SourceEncoding::automatic;
  bool keep_going = false;  // the files may be written although the build ended with an error
  bool werror = false;      // any warning fails the build (after `severities`)
  std::vector<SeverityOverride> severities{};  // only warnings: errors stay errors
  bool keep_records = false;  // keep every record and field read (an editor's hover and outline)
};

/// Everything one compile takes: the two sources, the names of the scenario's files and options.
struct CompileRequest {
  SourceInput line;
  SourceInput train;
  std::string scenario_name;
  std::string train_code;
  CompileOptions options;
};

/// What one compile found and built. The built files are not written anywhere: the caller streams
/// them (`files_in`) into the sink it chooses, only when `may_write` says so.
struct CompileOutcome {
  std::string scenario_name;
  std::string train_code;
  CompileOptions options;
  ShownSource line;  // the sources as findings show them
  ShownSource train;
  ShownSource card;  // the driver's documents, when `check --documents` reads them
  ShownSource order;
  ShownSource notes;
  bool compiled = false;    // false when the sources could not be read as text (nothing was built)
  BuildState state;         // the compiled model: grid, table and the plan as its runs
  CompileResult result;     // build error code and position, the stamp's code, a missing grid
  Diagnostics diagnostics;  // every finding in the order found: encoding, readers, codes, writes,
                            // then those found after the reading stopped (`after_stop`)
  FindingCaps caps;         // the findings left out of `diagnostics`, counted
  bool positions_checked_after_stop = true;  // false when no line length was read before the
                                             // stop: later positions were not checked

  /// The number of findings of `severity`, those left out of `diagnostics` too.
  std::size_t count(Severity severity) const;
  /// --werror met a warning.
  bool werror_failed() const;
  /// Built without an error code, a failed guard, an error or a warning under --werror.
  bool succeeded() const;
  /// The built files may be written: a model exists and was stamped, and the build succeeded or
  /// ended with errors under --keep-going.
  bool may_write() const;
  /// The names of the files the model makes, in the order they are written.
  std::vector<std::string> file_names() const;
  /// The files the model makes, each a name in `folder` and the writer of its content (which
  /// refers to this outcome). Nothing when `may_write` is false.
  std::vector<FileToReplace> files_in(const std::filesystem::path& folder) const;
  /// Adds a finding of the front end (a source it could not read, a file it could not write, a
  /// document that disagrees with the sources), with the -W choices of `options` applied and
  /// within the bounds of `caps`.
  void add(Diagnostic diagnostic);
  /// The note a finding made after the reading stopped carries: "not built: the reading stopped
  /// at FILE:LINE" (and that positions were not checked, when no line length was read); empty
  /// for the build's own findings.
  std::string after_stop_note(const Diagnostic& diagnostic) const;
  /// The number of findings made after the reading stopped.
  std::size_t count_after_stop() const;
};

/// Compiles the two sources in memory, touching no file system: reads them in their encoding,
/// runs the compile step on them (the program's own `memorizza_percorso`) and gathers every
/// finding of every stage. The binary files the outcome holds are byte for byte those the program
/// writes for the same sources.
CompileOutcome compile_scenario(const CompileRequest& request);

/// An outcome for sources that could not be read: nothing compiled, `diagnostics` as given.
CompileOutcome uncompiled_outcome(const CompileRequest& request, Diagnostics diagnostics);

}  // namespace scenario

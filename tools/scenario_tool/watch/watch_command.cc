/*
 * Runs the `watch` command. It checks the options and the scenario's identity, works out where the
 * page goes, and hands the page, its stamp and any --out files to refuse_overlaps together with
 * the two sources. It then watches both source folders and lets run_watch_loop call
 * WatchBuilds::build once at the start and again after each burst of saves. Each build compiles,
 * writes the binary files only when --out is set and the build succeeded, rewrites the page
 * through WatchPage, and prints the findings followed by one status line.
 */
#include <CLI/CLI.hpp>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>

#include "compile/scenario_identity.h"
#include "model/file_names.h"
#include "platform/file_watcher.h"
#include "platform/same_file.h"
#include "readback/display_text.h"
#include "readback/scenario_files.h"
#include "scenario_tool/args.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/compile/compile_request.h"
#include "scenario_tool/compile/diagnostic_format.h"
#include "scenario_tool/explain/reference_link.h"
#include "scenario_tool/watch/watch_loop.h"
#include "scenario_tool/watch/watch_page.h"

namespace scenario::tool {
namespace fs = std::filesystem;

namespace {

struct WatchOptions {
  CompileCommandOptions compile;
  std::string page;  // empty: NAME_CODE.html in --out, or in the current folder
};

// A bare file name has no parent path, so "." stands for the current folder; same_file and
// watch_folder then get a real folder to work with.
fs::path folder_of(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

/// True when `changed` is `source`, or is the folder of it (any file there may have changed).
bool is_or_holds(const fs::path& changed, const fs::path& source) {
  // Folders are compared with same_file rather than as text, so "line.src" and "./line.src" match.
  // A change reported for the folder itself matches on the second test.
  if (changed.filename() == source.filename()) {
    return same_file(changed.parent_path().empty() ? "." : changed.parent_path(),
                     folder_of(source));
  }
  return same_file(changed, folder_of(source));
}

using Millis = std::chrono::milliseconds;
using Micros = std::chrono::microseconds;

Micros since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now() - start);
}

/// "12.3 ms"
std::string millis_text(Micros time) {
  // Rounds to the nearest tenth of a millisecond: 12345 µs gives (12345 + 50) / 100 = 123 tenths,
  // shown as "12.3 ms".
  const std::int64_t tenths = (time.count() + 50) / 100;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " ms";
}

/// One build: compile, write the binary files (with --out, when it succeeded) and the page, and
/// tell the author what came of it.
class WatchBuilds {
 public:
  // page_path_ is declared before page_, so it has already been moved into when page_ is built
  // from it. The colour choice is made once for the whole watch.
  WatchBuilds(const WatchOptions& options, fs::path page, std::ostream& out, std::ostream& err)
      : options_(options),
        page_path_(std::move(page)),
        page_(page_path_, built_reference_address()),
        out_(out),
        err_(err),
        colour_(colour_wanted(options.compile.colour, err)) {}

  void build() {
    ++number_;
    const auto start = std::chrono::steady_clock::now();
    CompileOutcome outcome = compile_named_sources(options_.compile);
    // A non-empty failure marks the build as failed even when compiling succeeded (see `built`
    // below).
    std::string failure = unreadable_source(outcome);
    // `compiled` covers only compiling; `took` also covers writing the files and the page.
    const Micros compiled = since(start);
    if (!options_.compile.out.empty() && outcome.succeeded()) {
      write_built_files(outcome, options_.compile.out, failure);
    }
    std::string page_failure;
    // A page that cannot be written is reported in the status line instead of escaping, so build()
    // returns normally and the watch goes on.
    try {
      page_.write(outcome, number_, compiled);
    } catch (const std::exception& error) {
      page_failure = error.what();
    }
    const Micros took = since(start);
    for (const Diagnostic& d : outcome.diagnostics) {
      err_ << format_diagnostic(d, shown_sources(outcome), colour_);
    }
    // Counts as built only when compiling succeeded and no source was unreadable.
    const bool built = outcome.succeeded() && failure.empty();
    out_ << "build " << number_ << (built ? " succeeded" : " failed") << " in " << millis_text(took)
         << " (compiled in " << millis_text(compiled)
         << "): " << format_counts(outcome.diagnostics, false);
    // When there is no page failure, a failed build after an earlier success names the build whose
    // picture the page still shows. Before any success, picture_build is empty and the page's path
    // is shown instead.
    if (!page_failure.empty()) {
      out_ << "; the page could not be written: " << shown(page_failure);
    } else if (built || !page_.picture_build()) {
      out_ << "; page " << shown(page_path_.string());
    } else {
      out_ << "; the page shows the findings over build " << *page_.picture_build();
    }
    if (!options_.compile.out.empty() && built) {
      out_ << "; files in " << shown(options_.compile.out);
    }
    out_ << std::endl;
    // err is flushed as well, so the findings are out before the loop waits again.
    err_ << std::flush;
  }

  int builds() const { return number_; }

 private:
  // Held by reference: the options must outlive this object, as they do in watch().
  const WatchOptions& options_;
  fs::path page_path_;
  WatchPage page_;
  std::ostream& out_;
  std::ostream& err_;
  bool colour_ = false;
  // Counts every build, failed ones too; the first build is number 1.
  int number_ = 0;
};

int watch(const WatchOptions& options, std::ostream& out, std::ostream& err) {
  const CompileCommandOptions& compile = options.compile;
  compile_options_of(compile);  // a wrong -W is refused before anything is watched
  ScenarioIdentity identity;
  try {
    identity = identity_of_sources(compile.sources.line, compile.sources.train,
                                   compile.sources.scenario, compile.sources.train_code);
  } catch (const IdentityError& error) {
    // An identity that cannot be worked out is reported as a usage problem.
    throw UsageError(error.what());
  }
  // Without --page, the page takes the stem of the table file's name with ".html", placed in --out
  // or else the current folder.
  const fs::path page =
      !options.page.empty()
          ? fs::path(options.page)
          : fs::path(compile.out.empty() ? "." : compile.out) /
                (fs::path(table_file_name(identity.name, identity.code)).stem().string() + ".html");
  // Holds only the name and the code, which is what binary_outputs is given to name the files
  // --out would receive.
  CompileOutcome names;
  names.scenario_name = identity.name;
  names.train_code = identity.code;
  std::vector<NamedFile> outputs = {{page, "page"}, {stamp_path(page), "page's stamp"}};
  if (!compile.out.empty()) {
    for (NamedFile& file : binary_outputs(names, compile.out)) {
      outputs.push_back(std::move(file));
    }
  }
  refuse_overlaps(outputs,
                  {{compile.sources.line, "line source"}, {compile.sources.train, "train source"}});

  FileWatcher watcher;
  // Before anything else starts a thread: an interrupt then ends the watch between two builds.
  watcher.stop_on_signals();
  // The folders are watched, not the files, because a save may write a new file and rename it over
  // the old one. Changes to other files there are filtered out by the predicate given to
  // run_watch_loop.
  watcher.watch_folder(folder_of(compile.sources.line));
  watcher.watch_folder(folder_of(compile.sources.train));
  WatchBuilds builds(options, page, out, err);
  out << "watching " << shown(compile.sources.line) << " and " << shown(compile.sources.train)
      << " (Ctrl-C ends)" << std::endl;
  // The last callback stops the loop once an interrupt has been seen; the loop asks it only
  // between builds and waits.
  run_watch_loop([&watcher](Millis timeout) { return watcher.wait(timeout); },
                 [&compile](const fs::path& changed) {
                   return is_or_holds(changed, compile.sources.line) ||
                          is_or_holds(changed, compile.sources.train);
                 },
                 [&builds] { builds.build(); }, [&watcher] { return !watcher.interrupted(); });
  out << "stopped after " << builds.builds() << (builds.builds() == 1 ? " build" : " builds")
      << std::endl;
  return 0;
}

}  // namespace

CommandAction define_watch(CLI::App& app) {
  // Shared so that the parser fills the options while parsing and the returned action still holds
  // them after define_watch has returned.
  auto options = std::make_shared<WatchOptions>();
  app.footer(
      "Compiles a line source and a train source, then again each time either is saved, and\n"
      "keeps one page (as 'view' writes it) up to date: the picture of the last build that\n"
      "succeeded, with the findings of the latest build over it when it failed. The page\n"
      "reloads itself in the browser when a new build is written. With --out the binary files\n"
      "are written there too, only by builds that succeed. Each build prints its findings and\n"
      "one status line. Ctrl-C ends the watch between two builds: nothing is left half-written.");
  add_source_options(app, options->compile);
  app.add_option("--out", options->compile.out,
                 "the folder the binary files are written to (none: only the page)")
      ->type_name("DIR");
  app.add_option("--page", options->page,
                 "the page to write (default: NAME_CODE.html in --out, or in the current folder)")
      ->type_name("FILE.html");
  add_build_options(app, options->compile, false);
  return [options](std::ostream& out, std::ostream& err) { return watch(*options, out, err); };
}

}  // namespace scenario::tool

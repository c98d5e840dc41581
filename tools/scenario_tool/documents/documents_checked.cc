/*
 * Wires the documents check into the command line and into a compile's outcome.
 * add_document_options binds four options into DocumentFiles. check_documents runs only on a whole
 * build and derives the facts from outcome.state once. For each of the three documents, it takes
 * the file named on its own or, failing that, the scenario-named file in the folder. It then reads
 * that file, keeps it as a shown source, and adds the matching check's diagnostics to the outcome.
 */
#include "scenario_tool/documents/documents_checked.h"

#include <CLI/CLI.hpp>
#include <filesystem>

#include "model/file_names.h"
#include "platform/checked_read.h"
#include "platform/windows_1252.h"
#include "readback/scenario_files.h"
#include "scenario_tool/args.h"
#include "scenario_tool/documents/document_check.h"

namespace scenario::tool {

void add_document_options(CLI::App& app, DocumentFiles& files) {
  app.add_option("--documents", files.folder,
                 "compare the driver's documents in DIR (NAME_CODE_scheda_treno.txt, "
                 "NAME_CODE_rallentamenti.txt, NAME_CODE_note.txt) with the sources")
      ->type_name("DIR");
  app.add_option("--card", files.card, "compare this train card with the sources")
      ->type_name("FILE");
  app.add_option("--order", files.order, "compare this slowdown order with the sources")
      ->type_name("FILE");
  app.add_option("--notes", files.notes, "compare these notes with the sources")->type_name("FILE");
}

void check_documents(CompileOutcome& outcome, const DocumentFiles& files) {
  // If the sources did not compile, a build error was set or the grid is missing, one finding says
  // so and no document is read.
  if (!outcome.compiled || outcome.result.build_error != 0 || outcome.result.grid_missing) {
    outcome.add(make_finding(Finding::document_layout, SourcePlace{}, 0,
                             "the documents were not compared: the sources did not build whole"));
    return;
  }
  const DocumentFacts facts = document_facts(outcome.state);
  const std::string& s = outcome.scenario_name;
  const std::string& t = outcome.train_code;
  struct One {
    std::string given;
    std::string name;
    const char* what;
    ShownSource* shown;
  };
  // This table fixes the order of checking, and so the order of findings: card, then order, then
  // notes.
  const One documents[] = {
      {files.card, train_card_name(s, t), "the train card", &outcome.card},
      {files.order, slowdown_order_name(s, t), "the slowdown order", &outcome.order},
      {files.notes, notes_name(s, t), "the notes", &outcome.notes},
  };
  // In the folder, the documents it holds are compared; a folder holding none of them is said.
  std::vector<std::string> absent;
  std::size_t from_folder = 0;
  for (const One& d : documents) {
    std::string path = d.given;
    // The folder is used only for a document not named on its own. from_folder counts the
    // documents looked for there.
    if (path.empty() && !files.folder.empty()) {
      path = (std::filesystem::path(files.folder) / d.name).string();
      ++from_folder;
      std::error_code ec;
      // The error_code overload reports a failed query as false instead of throwing, so such a
      // document counts as absent.
      if (!std::filesystem::exists(path, ec)) {
        absent.push_back(d.name);
        continue;
      }
    }
    if (path.empty()) {
      continue;
    }
    std::string bytes;
    try {
      // A file that cannot be read within the limit becomes a finding, and the remaining documents
      // are still checked.
      bytes = read_whole_file(path, source_read_limit());
    } catch (const ToolError& error) {
      outcome.add(make_finding(Finding::source_unreadable, SourcePlace{}, 0,
                               std::string(d.what) + " cannot be read: " + error.what()));
      continue;
    }
    *d.shown = ShownSource(path, bytes, is_utf8(bytes));
    const std::vector<std::string> lines = document_lines(bytes);
    Diagnostics found;
    // The check to run is chosen by which outcome slot `shown` points to.
    if (d.shown == &outcome.card) {
      found = check_card(facts, read_card(lines));
    } else if (d.shown == &outcome.order) {
      found = check_order(facts, read_order(lines));
    } else {
      found = check_notes(facts, read_notes(lines));
    }
    for (Diagnostic& finding : found) {
      outcome.add(std::move(finding));
    }
  }
  // The folder is reported only when every document looked for in it was absent. For example, with
  // --card given and a folder holding neither the order nor the notes, from_folder and absent are
  // both 2, and the finding names those two files.
  if (from_folder > 0 && absent.size() == from_folder) {
    std::string names;
    for (const std::string& name : absent) {
      names += (names.empty() ? "" : ", ") + name;
    }
    outcome.add(
        make_finding(Finding::source_unreadable, SourcePlace{}, 0,
                     files.folder + " holds none of the driver's documents (" + names + ")"));
  }
}

}  // namespace scenario::tool

/*
 * Adds the documents command, whose options fill one shared DocumentsOptions. Its action compiles
 * the line and train sources and turns the compiled state and the collected details into three
 * documents, which it writes into the --out folder. Every diagnostic is printed before anything is
 * written, and a failed build ends the command with status 1. The files are written by one
 * replace_files_with call, and only after refuse_overlaps has checked the outputs against the
 * inputs. Last, the action reports what it wrote and what make_documents left unfilled, cut or
 * unused.
 */
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "model/file_names.h"
#include "platform/posix_file_system.h"
#include "readback/display_text.h"
#include "readback/scenario_files.h"
#include "scenario_tool/args.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/compile/compile_sources.h"
#include "scenario_tool/compile/diagnostic_format.h"
#include "scenario_tool/documents/document_render.h"
#include "writers/text_file.h"

namespace scenario::tool {
namespace fs = std::filesystem;

namespace {

struct DocumentsOptions {
  NamedSources sources;
  std::string out;
  std::string details_file;
  std::vector<std::string> set;
};

// Reads the details file first, when one is named, and then applies each --set line in
// command-line order, passing "--set LINE" as the second argument where the file's lines get the
// file's path. A DetailsError from either step is turned into a UsageError.
DocumentDetails details_of(const DocumentsOptions& options) {
  DocumentDetails details;
  try {
    if (!options.details_file.empty()) {
      details = read_details(read_whole_file(options.details_file, source_read_limit()),
                             options.details_file);
    }
    for (const std::string& line : options.set) {
      details.set(line, "--set " + line);
    }
  } catch (const DetailsError& error) {
    throw UsageError(error.what());
  }
  return details;
}

// Prints a heading and then one indented, shown line per item; an empty list prints nothing at
// all, heading included.
void list(std::ostream& out, const char* heading, const std::vector<std::string>& items) {
  if (items.empty()) {
    return;
  }
  out << heading << '\n';
  for (const std::string& item : items) {
    out << "  " << shown(item) << '\n';
  }
}

int make(const DocumentsOptions& options, std::ostream& out, std::ostream& err) {
  // Details are read before compiling, so a bad --set or details file fails as a usage error
  // without any build.
  const DocumentDetails details = details_of(options);
  const CompileOutcome outcome = compile_named_sources(options.sources);
  const ShownSources shown_in = shown_sources(outcome);
  for (const Diagnostic& d : outcome.diagnostics) {
    err << format_diagnostic(d, shown_in, false);
  }
  // Diagnostics are printed whatever the outcome; a build that did not succeed writes nothing and
  // returns 1.
  if (!outcome.succeeded()) {
    err << "scenario_tool documents: the sources do not build; no document written\n";
    return 1;
  }
  const MadeDocuments made = make_documents(document_facts(outcome.state), details);
  const fs::path folder = options.out;
  std::error_code ec;
  // Passing ec keeps create_directories from throwing, and its value is not looked at, so a folder
  // that could not be made is left to the write below.
  fs::create_directories(folder, ec);
  const std::string& s = outcome.scenario_name;
  const std::string& t = outcome.train_code;
  // Each document pairs its file name, built from the scenario name and train code, with a pointer
  // into made, which lives until the end of this function.
  const std::vector<std::pair<std::string, const std::vector<std::string>*>> documents = {
      {notes_name(s, t), &made.notes},
      {slowdown_order_name(s, t), &made.order},
      {train_card_name(s, t), &made.card}};
  std::vector<FileToReplace> files;
  std::vector<NamedFile> outputs;
  for (const auto& [name, lines] : documents) {
    const std::string bytes = text_lines_bytes(*lines);
    // The writer captures its bytes by value, so each one holds its own text after the loop moves
    // on.
    files.push_back({folder / name, [bytes](ByteOutput& o) { o.write(bytes); }});
    outputs.push_back({folder / name, "document " + name});
  }
  // The sources and the details file are the inputs, so refuse_overlaps can refuse a document path
  // that is also a file this command read.
  std::vector<NamedFile> inputs{{options.sources.line, "line source"},
                                {options.sources.train, "train source"}};
  if (!options.details_file.empty()) {
    inputs.push_back({options.details_file, "details file"});
  }
  // Both kinds of error return 1, but only the FileError message adds that no document was
  // written.
  try {
    refuse_overlaps(outputs, inputs);
    real_file_system().replace_files_with(files);
  } catch (const ToolError& error) {
    err << "scenario_tool documents: " << shown(error.what()) << '\n';
    return 1;
  } catch (const FileError& error) {
    err << "scenario_tool documents: " << shown(error.what()) << "; no document written\n";
    return 1;
  }
  for (const auto& [name, lines] : documents) {
    out << "wrote " << shown((folder / name).string()) << '\n';
  }
  // What was left or cut goes to standard output as part of the report; details that matched no
  // row go to standard error.
  list(out, "not in the sources, left for you to fill in:", made.left);
  list(out, "cut to their cell:", made.cut);
  list(err, "details that name no row:", made.unused);
  return 0;
}

}  // namespace

// The options are shared with the returned action, so it still sees what CLI11 parsed into them
// after this function has returned.
CommandAction define_documents(CLI::App& app) {
  auto options = std::make_shared<DocumentsOptions>();
  app.footer(
      "Writes the driver's three documents (train card, slowdown order, notes) for your\n"
      "scenario into DIR, in the program's layouts: Windows-1252, CR LF. What the sources\n"
      "cannot give comes from --details FILE or --set, one 'key = value' each (speed class,\n"
      "locked mass, origin city, destination city, author, e-mail, note, and running speed,\n"
      "reference, recovery or arrival 'at' a row, named by its station or its kilometre);\n"
      "the rest is left as the template's placeholders, and the command lists it.");
  add_named_source_options(app, options->sources);
  app.add_option("--out", options->out, "the folder the documents are written to")
      ->type_name("DIR")
      ->required();
  app.add_option("--details", options->details_file,
                 "a side file of 'key = value' lines with what the sources cannot give")
      ->type_name("FILE");
  app.add_option("--set", options->set, "one detail: --set 'speed class = V250 C' (repeatable)")
      ->type_name("KEY=VALUE");
  return [options](std::ostream& out, std::ostream& err) { return make(*options, out, err); };
}

}  // namespace scenario::tool

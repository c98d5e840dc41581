#include <CLI/CLI.hpp>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/posix_file_system.h"
#include "readback/scenario_files.h"
#include "scenario_tool/args.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/pack/pack_document.h"

namespace scenario::tool {
namespace fs = std::filesystem;

namespace {

/// What the pack command's line gives.
struct PackOptions {
  std::string document;
  std::string out;
};

/// The largest document read: `dump --json` of the three files of the longest line, whose plan
/// alone is some 2,000,000 elements, with room to spare for indentation.
const ReadLimit k_document_limit{std::uint64_t{1} << 30, "a dump --json document"};

int pack(const PackOptions& args, std::ostream& out, std::ostream& err) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(read_whole_file(args.document, k_document_limit));
  } catch (const nlohmann::json::parse_error& error) {
    throw ToolError(args.document + ": not JSON: " + error.what());
  }
  std::vector<PackedFile> files;
  try {
    files = files_to_pack(document);
  } catch (const ToolError& error) {
    throw ToolError(args.document + ": " + error.what());
  }
  // Nothing is written until every file of the document has been read back.
  const fs::path folder = args.out;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) {
    throw ToolError(folder.string() + ": cannot create the output folder: " + ec.message());
  }
  std::string written;
  for (const PackedFile& file : files) {
    try {
      real_file_system().replace_file_with(folder / file.name, file.write);
    } catch (const FileError& error) {
      throw ToolError("cannot write " + error.path().string() + ": " + error.reason());
    }
    written += (written.empty() ? "" : ", ") + file.name;
  }
  if (const auto errors = document.find("errors");
      errors != document.end() && errors->is_array() && !errors->empty()) {
    err << "scenario_tool pack: note: the document names " << errors->size()
        << " file(s) that dump could not read; they are not in it and were not written\n";
  }
  out << "wrote " << written << " in " << folder.string() << '\n';
  return 0;
}

}  // namespace

CommandAction define_pack(CLI::App& app) {
  auto options = std::make_shared<PackOptions>();
  app.footer(
      "Example:\n"
      "  scenario_tool dump --json built/*.sim built/*.dat > files.json\n"
      "  scenario_tool pack files.json --out rebuilt\n"
      "Writes the binary files that a 'scenario_tool dump --json' document describes into DIR,\n"
      "byte for byte as they were read (also after the document went through a tool that\n"
      "writes 2.0 as 2: every plan element carries its kind). Each file takes the name the\n"
      "document gives it and replaces a file of that name as 'compile' does. Every file of the\n"
      "document is read back and checked before any is written.");
  app.add_option("FILE.json", options->document, "what 'scenario_tool dump --json' printed")
      ->required();
  app.add_option("--out", options->out, "the folder to write the files into")
      ->type_name("DIR")
      ->required();
  return [options](std::ostream& out, std::ostream& err) { return pack(*options, out, err); };
}

}  // namespace scenario::tool

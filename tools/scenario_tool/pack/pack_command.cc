#include <CLI/CLI.hpp>
#include <filesystem>

#include "platform/posix_file_system.h"
#include "readback/display_text.h"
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

/// What a failed replacement of the set left in the folder, in words.
std::string set_outcome(const FileError& error) {
  if (dynamic_cast<const SetNotRestoredError*>(&error) != nullptr) {
    return "the earlier files could not all be put back: the folder may hold files of two runs";
  }
  return "nothing was replaced: the earlier files stay as they were";
}

int pack(const PackOptions& args, std::ostream& out, std::ostream& err) {
  FilesToPack packed;
  try {
    packed = files_to_pack(read_whole_file(args.document, k_document_limit));
  } catch (const DocumentError& error) {
    throw ToolError(args.document + ": " + error.what());
  } catch (const std::bad_alloc&) {
    // Every bound above holds and still the memory ran out (a tight ulimit -v): say so.
    throw ToolError(args.document +
                    ": not enough memory to read the document; nothing was "
                    "written");
  }
  // Nothing is written until every file of the document has been read back; then the files
  // take their names together, or none of them does.
  const fs::path folder = args.out;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) {
    throw ToolError(folder.string() + ": cannot create the output folder: " + ec.message());
  }
  std::vector<FileToReplace> files;
  std::string written;
  for (const PackedFile& file : packed.files) {
    files.push_back({folder / file.name, file.write});
    written += (written.empty() ? "" : ", ") + shown(file.name);
  }
  try {
    real_file_system().replace_files_with(files);
  } catch (const FileError& failure) {
    throw ToolError("cannot write " + failure.path().string() + ": " + failure.reason() + "; " +
                    set_outcome(failure));
  } catch (const std::bad_alloc&) {
    throw ToolError("not enough memory to write the files; nothing was replaced");
  }
  if (packed.unread_files != 0) {
    err << "scenario_tool pack: note: the document names " << packed.unread_files
        << " file(s) that dump could not read; they are not in it and were not written\n";
  }
  out << "wrote " << written << " in " << shown(folder.string()) << '\n';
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
      "document gives it; the files replace those of these names as one set, as 'compile'\n"
      "replaces its files: all of them or, when one cannot be written, none. Every file of the\n"
      "document is read back and checked before any is written: each value within its member's\n"
      "range, each text in Windows-1252 and within a slot's 65,535 bytes, each file as 'dump'\n"
      "reads it back.");
  app.add_option("FILE.json", options->document, "what 'scenario_tool dump --json' printed")
      ->required();
  app.add_option("--out", options->out, "the folder to write the files into")
      ->type_name("DIR")
      ->required();
  return [options](std::ostream& out, std::ostream& err) { return pack(*options, out, err); };
}

}  // namespace scenario::tool

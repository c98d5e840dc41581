#include "scenario_tool/pack/pack_document.h"

#include <memory>
#include <set>

#include "output/binary_files.h"
#include "readback/display_text.h"
#include "readback/dump_document.h"
#include "readback/scenario_files.h"

namespace scenario::tool {
namespace {

/// "files[2] (NAME)", for messages.
std::string where(const DocumentFile& file) {
  return "files[" + std::to_string(file.index) + "] (" + first_bytes(file.name) + ")";
}

/// The name must be a bare file name, so that a document cannot send a file outside the folder
/// the author chose.
void check_bare_name(const DocumentFile& file) {
  const std::string& name = file.name;
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
    throw DocumentError("files[" + std::to_string(file.index) + "]: \"" + first_bytes(name) +
                        "\" is not a bare file name (no folder, no '/' or '\\')");
  }
}

/// The table of the document that `dump` would read beside `file`: "X.sim" beside the grid
/// "X.dat", the one "S_*.sim" beside the profile "S_linea.dat".
const DocumentFile* table_beside(const DocumentFile& file, const std::vector<DocumentFile>& all) {
  const DocumentFile* found = nullptr;
  for (const DocumentFile& other : all) {
    const bool named =
        other.kind == BinaryKind::table &&
        (file.kind == BinaryKind::grid ? table_named_beside_grid(file.name, other.name)
                                       : file.kind == BinaryKind::profile &&
                                             table_named_beside_profile(file.name, other.name));
    if (named) {
      if (found != nullptr) {
        return nullptr;  // more than one train: which table belongs is unclear, as for dump
      }
      found = &other;
    }
  }
  return found;
}

/// What the decoders require of the file, and its agreement with the table beside it.
void check_as_dump_reads_it(const DocumentFile& file, const std::vector<DocumentFile>& all) {
  switch (file.kind) {
    case BinaryKind::grid:
      check_grid(file.grid);
      break;
    case BinaryKind::table:
      check_table(file.table);
      break;
    case BinaryKind::profile:
      check_plan_size(file.plan.elements.size());
      break;
  }
  if (const DocumentFile* beside = table_beside(file, all)) {
    if (file.kind == BinaryKind::grid) {
      check_grid_against_table(file.grid, beside->table);
    } else {
      check_profile_against_table(file.plan, beside->table);
    }
  }
}

PackedFile packed(DocumentFile&& file) {
  PackedFile out{file.name, file.kind, {}};
  switch (file.kind) {
    case BinaryKind::grid: {
      auto grid = std::make_shared<const TrackGrid>(std::move(file.grid));
      out.write = [grid](ByteOutput& bytes) { write_grid(*grid, bytes); };
      break;
    }
    case BinaryKind::table: {
      auto table = std::make_shared<const ScenarioTable>(std::move(file.table));
      out.write = [table](ByteOutput& bytes) { write_table(*table, bytes); };
      break;
    }
    case BinaryKind::profile: {
      auto plan = std::make_shared<const DecodedPlan>(std::move(file.plan));
      out.write = [plan](ByteOutput& bytes) { write_profile(*plan, bytes); };
      break;
    }
  }
  return out;
}

}  // namespace

FilesToPack files_to_pack(std::string_view text) {
  DumpDocument document = read_dump_document(text);
  if (document.files.empty()) {
    throw DocumentError("the document's \"files\" list is empty: nothing to write");
  }
  std::set<std::string> names;
  for (const DocumentFile& file : document.files) {
    check_bare_name(file);
    if (!names.insert(file.name).second) {
      throw DocumentError("files[" + std::to_string(file.index) + "]: \"" + first_bytes(file.name) +
                          "\" comes twice in the document");
    }
  }
  for (const DocumentFile& file : document.files) {
    try {
      check_as_dump_reads_it(file, document.files);
    } catch (const DecodeError& error) {
      throw DocumentError(where(file) + ": " + error.what() +
                          "; dump would refuse the file, so it is not written");
    }
  }
  FilesToPack out;
  out.unread_files = document.unread_files;
  for (DocumentFile& file : document.files) {
    out.files.push_back(packed(std::move(file)));
  }
  return out;
}

}  // namespace scenario::tool

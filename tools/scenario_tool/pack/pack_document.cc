#include "scenario_tool/pack/pack_document.h"

#include <memory>
#include <set>

#include "output/binary_files.h"
#include "readback/json_model.h"
#include "readback/scenario_files.h"

namespace scenario::tool {
namespace {

using nlohmann::json;

/// The name the file is written under: a bare file name, so that a document cannot send a file
/// outside the folder the author chose.
std::string bare_name(const json& entry, std::size_t index) {
  const auto it = entry.find("file");
  if (it == entry.end() || !it->is_string()) {
    throw ToolError("files[" + std::to_string(index) + "] has no \"file\" name");
  }
  const std::string name = it->get<std::string>();
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
    throw ToolError("files[" + std::to_string(index) + "]: \"" + name +
                    "\" is not a bare file name (no folder, no '/' or '\\')");
  }
  return name;
}

PackedFile packed(const json& entry, std::size_t index) {
  PackedFile file;
  file.name = bare_name(entry, index);
  const auto kind = entry.find("kind");
  file.kind = kind != entry.end() && kind->is_string() ? kind->get<std::string>() : "";
  const std::string where = "files[" + std::to_string(index) + "] (" + file.name + ")";
  try {
    if (file.kind == "grid") {
      auto grid = std::make_shared<TrackGrid>(grid_from_json(entry.at("cells")));
      file.write = [grid](ByteOutput& out) { write_grid(*grid, out); };
    } else if (file.kind == "table") {
      auto table = std::make_shared<ScenarioTable>(table_from_json(entry.at("slots")));
      file.write = [table](ByteOutput& out) { write_table(*table, out); };
    } else if (file.kind == "profile") {
      auto bytes =
          std::make_shared<std::string>(encode_profile(profile_from_json(entry.at("points"))));
      file.write = [bytes](ByteOutput& out) { out.write(*bytes); };
    } else {
      throw ToolError(where + ": \"kind\" must be \"grid\", \"table\" or \"profile\"");
    }
  } catch (const json::exception& error) {
    throw ToolError(where + ": " + error.what());
  } catch (const ToolError&) {
    throw;
  } catch (const std::exception& error) {
    throw ToolError(where + ": " + error.what());
  }
  return file;
}

}  // namespace

std::vector<PackedFile> files_to_pack(const json& document) {
  const auto files = document.is_object() ? document.find("files") : document.end();
  if (!document.is_object() || files == document.end() || !files->is_array()) {
    throw ToolError("not a document of 'scenario_tool dump --json': no \"files\" list");
  }
  if (files->empty()) {
    throw ToolError("the document's \"files\" list is empty: nothing to write");
  }
  std::vector<PackedFile> out;
  std::set<std::string> names;
  for (std::size_t i = 0; i < files->size(); ++i) {
    PackedFile file = packed((*files)[i], i);
    if (!names.insert(file.name).second) {
      throw ToolError("files[" + std::to_string(i) + "]: \"" + file.name +
                      "\" comes twice in the document");
    }
    out.push_back(std::move(file));
  }
  return out;
}

}  // namespace scenario::tool

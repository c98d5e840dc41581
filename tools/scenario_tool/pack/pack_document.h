#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/file_system.h"

namespace scenario::tool {

/// One binary file to write again: its name (a bare file name, as `dump --json` gives it), what
/// it was read as, and its content written piece by piece by the program's own writers.
struct PackedFile {
  std::string name;
  std::string kind;  // "grid", "table" or "profile"
  std::function<void(ByteOutput&)> write;
};

/// The files a `dump --json` document describes, every one read back into its model and checked
/// before any is written. Throws ToolError naming the entry and what is wrong with it: a
/// document that is not dump's, a name that is not a bare file name or comes twice, a member
/// missing or outside its width.
std::vector<PackedFile> files_to_pack(const nlohmann::json& document);

}  // namespace scenario::tool

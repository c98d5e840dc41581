#pragma once

// The examples' scenario and the program's for the tests of the driver's documents: `documents`
// run on them, and their lines.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/tool_fixture.h"
#include "writers/written_document.h"

namespace scenario::testing::documents {

namespace fs = std::filesystem;
const fs::path k_examples = fs::path(SCENARIO_SOURCE_DIR) / "examples";
const fs::path k_line = k_examples / "Valdora_linea.txt";
const fs::path k_train = k_examples / "Valdora_R 3105-.txt";
const fs::path k_program_line = k_examples / "program" / "Velmara_Ostrina2_linea.txt";
const fs::path k_program_train = k_examples / "program" / "Velmara_Ostrina2_TX 2761-.txt";
inline const char* const k_card = "Valdora_R 3105_scheda_treno.txt";
inline const char* const k_order = "Valdora_R 3105_rallentamenti.txt";
inline const char* const k_notes = "Valdora_R 3105_note.txt";

/// `documents` for the examples' scenario into `out`.
inline ToolRun make_documents(const fs::path& out, std::vector<std::string> more = {}) {
  std::vector<std::string> args{"documents",      "--line", k_line.string(), "--train",
                                k_train.string(), "--out",  out.string()};
  args.insert(args.end(), more.begin(), more.end());
  return run_tool(args);
}

/// A document's lines (Windows-1252, without their CR LF).
inline std::vector<std::string> lines_of(const fs::path& file) {
  return split_crlf(read_bytes(file));
}

/// `text` with `from` replaced by `to` (which must be there).
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

}  // namespace scenario::testing::documents

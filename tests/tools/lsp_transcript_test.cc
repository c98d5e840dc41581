#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "scenario_tool/lsp/language_server.h"
#include "support/test_support.h"

namespace scenario::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const fs::path k_transcripts = fs::path(SCENARIO_SOURCE_DIR) / "tests/tools/lsp_transcripts";

/// `actual` holds everything `expected` says: every member of an expected object (the others are
/// not looked at), every element of an expected list in order and no more, every other value
/// equal; an expected {"$contains": TEXT} is a string that holds TEXT.
bool holds(const json& actual, const json& expected, std::string& where) {
  if (expected.is_object() && expected.size() == 1 && expected.contains("$contains")) {
    const bool ok = actual.is_string() &&
                    actual.get<std::string>().find(expected["$contains"].get<std::string>()) !=
                        std::string::npos;
    if (!ok) {
      where = "a string holding " + expected["$contains"].dump() + ", got " + actual.dump();
    }
    return ok;
  }
  if (expected.is_object()) {
    for (const auto& [key, value] : expected.items()) {
      if (!actual.is_object() || !actual.contains(key)) {
        where = "no member \"" + key + "\" in " + actual.dump();
        return false;
      }
      if (!holds(actual[key], value, where)) {
        where = key + ": " + where;
        return false;
      }
    }
    return true;
  }
  if (expected.is_array()) {
    if (!actual.is_array() || actual.size() != expected.size()) {
      where = "a list of " + std::to_string(expected.size()) + ", got " + actual.dump();
      return false;
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (!holds(actual[i], expected[i], where)) {
        where = "[" + std::to_string(i) + "] " + where;
        return false;
      }
    }
    return true;
  }
  if (actual != expected) {
    where = "expected " + expected.dump() + ", got " + actual.dump();
    return false;
  }
  return true;
}

/// A transcript's line with its placeholders filled: $DIR the folder's address, $TEXT(NAME) the
/// JSON string of a file of the folder.
std::string filled(std::string line, const TempFolder& folder) {
  const std::string dir = "file://" + folder.path().string();
  for (std::size_t at = line.find("$DIR"); at != std::string::npos; at = line.find("$DIR")) {
    line.replace(at, 4, dir);
  }
  for (std::size_t at = line.find("$TEXT("); at != std::string::npos; at = line.find("$TEXT(")) {
    const std::size_t close = line.find(')', at);
    const std::string name = line.substr(at + 6, close - at - 6);
    line.replace(at, close + 1 - at, json(read_bytes(folder / name)).dump());
  }
  return line;
}

class LspTranscriptTest : public ::testing::TestWithParam<std::string> {};

/// Runs a transcript: "-->" lines are sent to the server, each "<--" line must match the next
/// message it sent back (in order), "===" requires that nothing more was sent, "# " lines are
/// comments. A line "file NAME = TEXT" writes a file of the folder (TEXT as a JSON string).
/// Every transcript starts from a folder with the examples' two sources.
TEST_P(LspTranscriptTest, RepliesAsTheTranscriptSays) {
  TempFolder folder;
  const fs::path examples = fs::path(SCENARIO_SOURCE_DIR) / "examples";
  for (const char* name : {"Valdora_linea.txt", "Valdora_R 3105-.txt"}) {
    write_bytes(folder / name, read_bytes(examples / name));
  }
  tool::lsp::LanguageServer server("file:///reference.md", tool::lsp::real_disk());
  std::vector<json> replies;
  std::size_t next = 0;
  std::ifstream in(k_transcripts / GetParam());
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    SCOPED_TRACE(GetParam() + ":" + std::to_string(number));
    if (line.rfind("-->", 0) == 0) {
      for (json& reply : server.handle(json::parse(filled(line.substr(3), folder)))) {
        replies.push_back(std::move(reply));
      }
    } else if (line.rfind("<--", 0) == 0) {
      ASSERT_LT(next, replies.size()) << "no reply left for " << line;
      std::string where;
      EXPECT_TRUE(holds(replies[next], json::parse(filled(line.substr(3), folder)), where))
          << where;
      ++next;
    } else if (line.rfind("===", 0) == 0) {
      EXPECT_EQ(next, replies.size()) << "more was sent: " << replies[next].dump();
    } else if (line.rfind("file ", 0) == 0) {
      const std::size_t equals = line.find(" = ");
      write_bytes(folder / line.substr(5, equals - 5),
                  json::parse(line.substr(equals + 3)).get<std::string>());
    } else if (line.rfind("exit ", 0) == 0) {
      EXPECT_TRUE(server.exited());
      EXPECT_EQ(server.exit_status(), std::stoi(line.substr(5)));
    }
  }
  EXPECT_EQ(next, replies.size()) << "replies the transcript does not expect";
}

std::vector<std::string> transcripts() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(k_transcripts)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Transcripts, LspTranscriptTest, ::testing::ValuesIn(transcripts()),
                         [](const auto& test) {
                           std::string name = test.param.substr(0, test.param.find('.'));
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace scenario::testing

/*
 * Runs the built `scenario_tool lsp` as its own process through the shell, feeding it a whole
 * session of Content-Length framed JSON messages from a file and reading its framed replies back.
 * `framed` builds each incoming message, `serve` runs the process inside a temporary folder and
 * removes its three files afterwards, and `unframed` splits the output back into JSON bodies. The
 * test checks the order and kind of the replies, that the folder ends up holding only the two
 * sources, and the exit status of sessions that end badly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>

#include <sys/wait.h>

#include "support/test_support.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string framed(const json& message) {
  const std::string body = message.dump();
  // The length counts the bytes of the dumped body, and the blank line ends the headers: {"id":1}
  // is 8 bytes, so it is sent as "Content-Length: 8\r\n\r\n{"id":1}".
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

/// The bodies of the framed messages of `output`, or a failure for a frame that does not fit.
std::vector<json> unframed(const std::string& output) {
  std::vector<json> messages;
  const std::regex header("Content-Length: (\\d+)\r\n\r\n");
  std::size_t at = 0;
  std::smatch match;
  while (at < output.size()) {
    const std::string rest = output.substr(at);
    // match_continuous anchors the header at the start of what is left, so stray bytes between
    // frames are reported instead of skipped over.
    if (!std::regex_search(rest, match, header, std::regex_constants::match_continuous)) {
      ADD_FAILURE() << "not a frame: " << rest.substr(0, 80);
      break;
    }
    const std::size_t length = std::stoul(match[1].str());
    const auto header_length = static_cast<std::size_t>(match.length(0));
    // The body is cut by the byte count from the header, never by searching for the next header.
    messages.push_back(json::parse(rest.substr(header_length, length)));
    at += header_length + length;
  }
  return messages;
}

/// `scenario_tool lsp` as an editor starts it, fed `input`; its exit status and what it sent.
std::pair<int, std::string> serve(const TempFolder& folder, const std::string& input) {
  write_bytes(folder / "input.bin", input);
  // Running inside the folder makes the redirected files land there; standard error goes to
  // error.txt, which is removed unread.
  const std::string command = "cd " + shell_quoted(folder.path()) + " && " + SCENARIO_TOOL_PATH +
                              " lsp <input.bin >output.bin 2>error.txt";
  const int status = std::system(command.c_str());
  // A process ended by a signal gives -1, which matches no expected exit status.
  std::pair<int, std::string> result{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                                     read_bytes(folder / "output.bin")};
  // Removing these files before returning keeps the folder listing checked below down to the two
  // sources.
  for (const char* name : {"input.bin", "output.bin", "error.txt"}) {
    fs::remove(folder / name);
  }
  return result;
}

TEST(LspProcessTest, ASessionIsFramedEndsAsThePrototolSaysAndWritesNoFile) {
  TempFolder folder;
  const fs::path examples = fs::path(SCENARIO_SOURCE_DIR) / "examples";
  for (const char* name : {"Valdora_linea.txt", "Valdora_R 3105-.txt"}) {
    write_bytes(folder / name, read_bytes(examples / name));
  }
  // The space in the file name is written %20 in the URI.
  const std::string uri = "file://" + (folder / "Valdora_R%203105-.txt").string();
  // The broken frame's length of 9 is exactly the bytes of {"broken", so the shutdown frame after
  // it still starts where a header is expected.
  const std::string session =
      framed(
          {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", json::object()}}) +
      framed({{"jsonrpc", "2.0"},
              {"method", "textDocument/didOpen"},
              {"params",
               {{"textDocument",
                 {{"uri", uri},
                  {"languageId", "scenario-train"},
                  {"version", 1},
                  {"text", read_bytes(folder / "Valdora_R 3105-.txt")}}}}}}) +
      "Content-Length: 9\r\n\r\n{\"broken\"" +  // not JSON: answered, the session goes on
      framed({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}}) +
      framed({{"jsonrpc", "2.0"}, {"method", "exit"}});
  const auto [status, output] = serve(folder, session);
  EXPECT_EQ(status, 0);
  const std::vector<json> sent = unframed(output);
  // Five replies: the answer to initialize, two publishDiagnostics after didOpen, the parse error
  // -32700 for the broken frame, and shutdown's null result; exit itself gets no reply.
  ASSERT_EQ(sent.size(), 5U) << output;
  EXPECT_EQ(sent[0]["id"], 1);
  EXPECT_EQ(sent[1]["method"], "textDocument/publishDiagnostics");
  EXPECT_EQ(sent[2]["method"], "textDocument/publishDiagnostics");
  EXPECT_EQ(sent[3]["error"]["code"], -32700);
  EXPECT_EQ(sent[4], json({{"jsonrpc", "2.0"}, {"id", 2}, {"result", nullptr}}));
  // The sources are only read: no binary file, no other file.
  EXPECT_EQ(folder_entries(folder.path()),
            (std::vector<std::string>{"Valdora_R 3105-.txt", "Valdora_linea.txt"}));

  struct Case {
    const char* what;
    std::string input;
    int status;
  };
  // None of these inputs ends with exit, and each one must end the process with status 1.
  const Case cases[] = {
      {"the client went away without exit", "", 1},
      {"a frame cut short", "Content-Length: 50\r\n\r\n{}", 1},
      {"a length past the limit", "Content-Length: 99999999999999\r\n\r\n", 1},
      {"headers without a length", "Content-Type: x\r\n\r\n{}", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(serve(folder, c.input).first, c.status);
  }
}

}  // namespace
}  // namespace scenario::testing

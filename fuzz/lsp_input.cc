/*
 * Plays one editor session against the language server, built from the fuzz bytes. The session is
 * initialize, then opening both sources, then one edit of the train source, then hover,
 * definition, outline and completion on each source, then shutdown and exit. The disk access finds
 * no file and lists none, so only the opened texts exist for the server. The first five bytes
 * choose the encoding and the positions, and the first 24 bytes also form the edit's text.
 */
#include "lsp_input.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/windows_1252.h"
#include "scenario_tool/lsp/language_server.h"

namespace scenario::fuzz {
namespace {

using json = nlohmann::json;

/// An editor's text is Unicode: bytes that are not UTF-8 are read as Windows-1252.
std::string editor_text(std::string_view bytes) {
  // Every text sent inside the JSON messages is UTF-8, whatever the input bytes were.
  return is_utf8(bytes) ? std::string(bytes) : windows_1252_to_utf8(bytes);
}

json request(int id, const char* method, const json& params) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
}

json notification(const char* method, const json& params) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
}

}  // namespace

void lsp_input(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string line = editor_text(input.substr(0, split));
  const std::string train =
      editor_text(split == std::string_view::npos ? std::string_view{} : input.substr(split + 1));
  // The numbers that choose places come from the input's first bytes.
  auto byte = [&](std::size_t i) { return i < size ? static_cast<int>(data[i]) : 0; };
  const std::string line_uri = "file:///fuzz/F_linea.txt";
  const std::string train_uri = "file:///fuzz/F_T%201-.txt";
  tool::lsp::LanguageServer server(
      "file:///reference.md",
      tool::lsp::DiskAccess{
          [](const std::filesystem::path&) { return std::nullopt; },
          [](const std::filesystem::path&) { return std::vector<std::string>{}; }});
  // An even first byte asks for UTF-8 positions, an odd one for UTF-16.
  const json encodings = byte(0) % 2 == 0 ? json::array({"utf-8"}) : json::array({"utf-16"});
  server.handle(request(1, "initialize",
                        {{"capabilities", {{"general", {{"positionEncodings", encodings}}}}}}));
  for (const auto& [uri, text] : {std::pair{line_uri, line}, std::pair{train_uri, train}}) {
    server.handle(notification(
        "textDocument/didOpen",
        {{"textDocument", {{"uri", uri}, {"languageId", "x"}, {"version", 1}, {"text", text}}}}));
  }
  const json where = {{"line", byte(1) % 40}, {"character", byte(2) % 90}};
  // The end line is the start line plus 0 to 2, and its character is chosen separately, so the
  // range may run backwards within one line or reach past the text.
  const json to = {{"line", byte(1) % 40 + byte(3) % 3}, {"character", byte(4) % 90}};
  server.handle(notification(
      "textDocument/didChange",
      {{"textDocument", {{"uri", train_uri}, {"version", 2}}},
       {"contentChanges", json::array({{{"range", {{"start", where}, {"end", to}}},
                                        {"text", editor_text(input.substr(
                                                     0, std::min<std::size_t>(size, 24)))}}})}}));
  // The eight queries take ids 2 to 9, so shutdown gets id 10.
  int id = 2;
  for (const std::string& uri : {line_uri, train_uri}) {
    // Every query is asked at the edit's start position, in both documents.
    const json at = {{"textDocument", {{"uri", uri}}}, {"position", where}};
    for (const char* method : {"textDocument/hover", "textDocument/definition",
                               "textDocument/documentSymbol", "textDocument/completion"}) {
      server.handle(request(id++, method, at));
    }
  }
  server.handle(request(id, "shutdown", nullptr));
  server.handle(notification("exit", nullptr));
}

}  // namespace scenario::fuzz

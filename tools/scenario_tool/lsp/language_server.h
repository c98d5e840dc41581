#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "scenario_tool/lsp/scenario_check.h"

namespace scenario::tool::lsp {

/// Reads a file the editor has not opened (the other source of a scenario): its bytes, or nothing
/// when it cannot be read. And the names of the files of a folder.
struct DiskAccess {
  std::function<std::optional<std::string>(const std::filesystem::path&)> read;
  std::function<std::vector<std::string>(const std::filesystem::path&)> names_in;
};

/// Reads and lists the real file system (sources of at most the compile's limit).
DiskAccess real_disk();

/// The language server: takes each message of the client (JSON-RPC, already unframed) and gives
/// the messages to send back, in order. Requests are dispatched by method name; a notification
/// gets no answer. It reads sources, never writes a file.
class LanguageServer {
 public:
  /// `reference` is the address findings' codes link to ("" for none).
  LanguageServer(std::string reference, DiskAccess disk);

  std::vector<nlohmann::json> handle(const nlohmann::json& message);

  /// `exit` came: the process ends with `exit_status` (0 after `shutdown`, 1 without).
  bool exited() const { return exited_; }
  int exit_status() const { return shut_down_ ? 0 : 1; }

 private:
  struct OpenDocument {
    std::filesystem::path path;
    std::int64_t version = 0;
    DocumentText text;
  };
  using Handler = nlohmann::json (LanguageServer::*)(const nlohmann::json& params,
                                                     std::vector<nlohmann::json>& sent);

  nlohmann::json initialize(const nlohmann::json& params, std::vector<nlohmann::json>& sent);
  nlohmann::json shutdown(const nlohmann::json& params, std::vector<nlohmann::json>& sent);
  nlohmann::json did_open(const nlohmann::json& params, std::vector<nlohmann::json>& sent);
  nlohmann::json did_change(const nlohmann::json& params, std::vector<nlohmann::json>& sent);
  nlohmann::json did_close(const nlohmann::json& params, std::vector<nlohmann::json>& sent);
  nlohmann::json hover(const nlohmann::json& params, std::vector<nlohmann::json>& sent);
  nlohmann::json definition(const nlohmann::json& params, std::vector<nlohmann::json>& sent);
  nlohmann::json symbols(const nlohmann::json& params, std::vector<nlohmann::json>& sent);
  nlohmann::json completion(const nlohmann::json& params, std::vector<nlohmann::json>& sent);

  /// Compiles the scenario of the open document `uri` and publishes the findings of both its
  /// sources.
  void check(const std::string& uri, std::vector<nlohmann::json>& sent);
  /// The text of a source: the editor's when it is open, else the file's; nothing when neither.
  std::optional<std::string> text_of(const std::filesystem::path& path) const;
  /// The address the client knows a source by.
  std::string uri_of(const std::filesystem::path& path) const;
  /// The last check of the scenario that the open document `uri` belongs to, and which source
  /// the document is in it.
  const CheckedScenario* checked_of(const std::string& uri, SourceKind& kind) const;
  /// The position of a request as a 1-based line and column.
  std::optional<std::pair<std::int32_t, std::int32_t>> place_of(const nlohmann::json& params,
                                                                const CheckedScenario& checked,
                                                                SourceKind kind) const;

  std::string reference_;
  DiskAccess disk_;
  PositionUnit unit_ = PositionUnit::utf16;
  bool initialized_ = false;
  bool shut_down_ = false;
  bool exited_ = false;
  std::map<std::string, OpenDocument> open_;  // by address
  /// The last check of each scenario, by its line source's path and train source's path; the
  /// open documents name the one they were last checked in.
  std::map<std::pair<std::string, std::string>, std::shared_ptr<CheckedScenario>> checked_;
  std::map<std::string, std::pair<std::string, std::string>> checked_in_;
};

}  // namespace scenario::tool::lsp

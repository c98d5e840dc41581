/*
 * Serves the language protocol over messages that are already unframed. handle checks each
 * message, dispatches it by method name to a member handler and returns the replies and
 * notifications to send, in order. Opening or changing a document recompiles the scenario made of
 * it and its partner source in the same folder, reading the partner from the editor when it is
 * open and from disk otherwise, and then publishes diagnostics for both. Checks are stored by
 * their pair of source paths, and checked_in_ maps each open document to the check that hover,
 * definition and symbols read.
 */
#include "scenario_tool/lsp/language_server.h"

#include <algorithm>
#include <system_error>

#include "platform/checked_read.h"
#include "scenario_tool/lsp/outline.h"
#include "scenario_tool/lsp/source_features.h"

namespace scenario::tool::lsp {
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// JSON-RPC and LSP error codes.
constexpr int k_invalid_request = -32600;
constexpr int k_method_not_found = -32601;
constexpr int k_invalid_params = -32602;
constexpr int k_server_not_initialized = -32002;

/// A request's parameters that do not have the shape the method needs.
struct BadParams {
  // One parameter's complaint, e.g. "\"uri\" is missing"; handle prefixes it with the method name
  // in the error reply.
  std::string what;
};

json error_reply(const json& id, int code, const std::string& message) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

// Throws BadParams when object is not an object or lacks the member, so handlers can chain lookups
// without checking each level.
const json& member(const json& object, const char* name) {
  if (!object.is_object() || !object.contains(name)) {
    throw BadParams{std::string("\"") + name + "\" is missing"};
  }
  return object.at(name);
}

std::string string_member(const json& object, const char* name) {
  const json& value = member(object, name);
  if (!value.is_string()) {
    throw BadParams{std::string("\"") + name + "\" is not a string"};
  }
  return value.get<std::string>();
}

// Only integer JSON numbers pass: a character of 3.5 or "3" gives BadParams.
std::int64_t number_member(const json& object, const char* name) {
  const json& value = member(object, name);
  if (!value.is_number_integer()) {
    throw BadParams{std::string("\"") + name + "\" is not a whole number"};
  }
  return value.get<std::int64_t>();
}

std::string document_uri(const json& params) {
  return string_member(member(params, "textDocument"), "uri");
}

/// The position encodings the client offers, in its order of preference.
PositionUnit negotiated_unit(const json& params) {
  // UTF-8 is chosen when "utf-8" appears anywhere in general.positionEncodings, whatever its place
  // in the list; any other shape falls back to UTF-16.
  const json* general = nullptr;
  if (params.is_object() && params.contains("capabilities") && params["capabilities"].is_object() &&
      params["capabilities"].contains("general")) {
    general = &params["capabilities"]["general"];
  }
  if (general != nullptr && general->is_object() && general->contains("positionEncodings") &&
      (*general)["positionEncodings"].is_array()) {
    for (const json& offered : (*general)["positionEncodings"]) {
      if (offered == "utf-8") {
        return PositionUnit::utf8;
      }
    }
  }
  return PositionUnit::utf16;
}

}  // namespace

DiskAccess real_disk() {
  return DiskAccess{[](const fs::path& path) -> std::optional<std::string> {
                      try {
                        // Any exception from read_checked_file becomes nothing, which check treats
                        // as a missing source.
                        return read_checked_file(path, source_read_limit());
                      } catch (const std::exception&) {
                        return std::nullopt;
                      }
                    },
                    [](const fs::path& folder) {
                      std::vector<std::string> names;
                      std::error_code ec;
                      // The error_code overloads keep listing from throwing: a folder that cannot
                      // be opened gives no names, and an error partway through keeps the names
                      // gathered so far. An empty folder path means the current directory.
                      for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end;
                           !ec && it != end; it.increment(ec)) {
                        names.push_back(it->path().filename().string());
                      }
                      return names;
                    }};
}

LanguageServer::LanguageServer(std::string reference, DiskAccess disk)
    : reference_(std::move(reference)), disk_(std::move(disk)) {}

std::vector<json> LanguageServer::handle(const json& message) {
  static const std::map<std::string, Handler> k_requests = {
      {"initialize", &LanguageServer::initialize},
      {"shutdown", &LanguageServer::shutdown},
      {"textDocument/hover", &LanguageServer::hover},
      {"textDocument/definition", &LanguageServer::definition},
      {"textDocument/documentSymbol", &LanguageServer::symbols},
      {"textDocument/completion", &LanguageServer::completion}};
  static const std::map<std::string, Handler> k_notifications = {
      {"textDocument/didOpen", &LanguageServer::did_open},
      {"textDocument/didChange", &LanguageServer::did_change},
      {"textDocument/didClose", &LanguageServer::did_close}};

  std::vector<json> sent;
  if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
    // An object with an id but neither result nor error is a request that lacks its method; one
    // with result or error is a response, and other objects are ignored.
    if (message.is_object() && message.contains("id") && !message.contains("result") &&
        !message.contains("error")) {
      sent.push_back(error_reply(message["id"], k_invalid_request, "a request without a method"));
    } else if (!message.is_object()) {
      sent.push_back(
          error_reply(nullptr, k_invalid_request, "a message that is not a JSON object"));
    }
    return sent;  // a reply to a request of ours, or nothing to answer
  }
  const std::string method = message["method"].get<std::string>();
  // Missing params become an empty object, so a handler's member lookup reports the missing field
  // by name.
  const json params = message.contains("params") ? message["params"] : json::object();
  // The presence of id alone marks a request; an id of null is then refused below.
  const bool request = message.contains("id");
  // exit is honoured in any state, as request or notification, and is never answered; exit_status
  // then tells whether shutdown came first.
  if (method == "exit") {
    exited_ = true;
    return sent;
  }
  if (!request) {
    const auto found = k_notifications.find(method);
    // Before `initialize` and after `shutdown` notifications are dropped, as the protocol says.
    if (found != k_notifications.end() && initialized_ && !shut_down_) {
      try {
        (this->*found->second)(params, sent);
      } catch (const BadParams&) {
        // A notification cannot be answered: one that makes no sense is passed over.
      } catch (const json::exception&) {
      }
    }
    return sent;
  }
  const json& id = message["id"];
  // An id of another type cannot be echoed, so the error goes out with a null id.
  if (!id.is_string() && !id.is_number_integer()) {
    sent.push_back(
        error_reply(nullptr, k_invalid_request, "a request id must be a number or a string"));
    return sent;
  }
  const auto found = k_requests.find(method);
  if (found == k_requests.end()) {
    sent.push_back(error_reply(id, k_method_not_found, "no method " + method));
    return sent;
  }
  // Unknown methods are refused before this check, so an unknown request before initialize gets
  // method-not-found.
  if (!initialized_ && method != "initialize") {
    sent.push_back(error_reply(id, k_server_not_initialized, "initialize first"));
    return sent;
  }
  if (shut_down_) {
    sent.push_back(error_reply(id, k_invalid_request, "the server was shut down"));
    return sent;
  }
  try {
    // The handler may already have pushed notifications into sent; the response goes in front of
    // them so it is sent first.
    json result = (this->*found->second)(params, sent);
    sent.insert(sent.begin(), json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
  } catch (const BadParams& bad) {
    // assign drops any notifications the handler pushed before it failed, leaving only the error
    // reply.
    sent.assign(1, error_reply(id, k_invalid_params, method + ": " + bad.what));
  } catch (const json::exception& error) {
    sent.assign(1, error_reply(id, k_invalid_params, method + ": " + error.what()));
  }
  return sent;
}

json LanguageServer::initialize(const json& params, std::vector<json>&) {
  // A second initialize is answered with invalid-params and leaves the first negotiated unit in
  // place.
  if (initialized_) {
    throw BadParams{"initialize came twice"};
  }
  initialized_ = true;
  unit_ = negotiated_unit(params);
  // change 2 announces incremental sync: didChange then carries ranges, which did_change applies
  // in the negotiated unit.
  return {{"capabilities",
           {{"positionEncoding", unit_ == PositionUnit::utf8 ? "utf-8" : "utf-16"},
            {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
            {"hoverProvider", true},
            {"definitionProvider", true},
            {"documentSymbolProvider", true},
            {"completionProvider", {{"triggerCharacters", json::array()}}}}},
          {"serverInfo", {{"name", "scenario_tool lsp"}, {"version", SCENARIO_VERSION}}}};
}

json LanguageServer::shutdown(const json&, std::vector<json>&) {
  // Only a flag: documents and checks stay, but handle now refuses every request and drops every
  // notification.
  shut_down_ = true;
  return nullptr;
}

json LanguageServer::did_open(const json& params, std::vector<json>& sent) {
  const json& item = member(params, "textDocument");
  const std::string uri = string_member(item, "uri");
  const auto path = path_of_uri(uri);
  // A non-file address is never stored, so its later changes, hovers and closes find nothing.
  if (!path) {
    return nullptr;  // not a file: nothing to check it with
  }
  // Reopening an address replaces its entry; the arguments are read before the assignment, so a
  // bad version or text stores nothing.
  open_[uri] = OpenDocument{*path, number_member(item, "version"),
                            DocumentText(string_member(item, "text"))};
  check(uri, sent);
  return nullptr;
}

json LanguageServer::did_change(const json& params, std::vector<json>& sent) {
  const std::string uri = document_uri(params);
  const auto found = open_.find(uri);
  if (found == open_.end()) {
    return nullptr;
  }
  OpenDocument& document = found->second;
  const json& changes = member(params, "contentChanges");
  if (!changes.is_array()) {
    throw BadParams{"\"contentChanges\" is not a list"};
  }
  // Changes apply in order, each to the text the previous one left. A bad change throws midway,
  // keeping the earlier ones and running no check.
  for (const json& change : changes) {
    const std::string text = string_member(change, "text");
    if (!change.contains("range")) {
      document.text = DocumentText(text);
      continue;
    }
    const json& range = change["range"];
    const json& start = member(range, "start");
    const json& end = member(range, "end");
    // Lines are clamped to 0..INT32_MAX before narrowing so they cannot wrap; a line past the end
    // then maps to the text's end in byte_of_position.
    auto line = [](const json& p) {
      return static_cast<std::int32_t>(
          std::clamp<std::int64_t>(number_member(p, "line"), 0, INT32_MAX));
    };
    document.text.replace(line(start), number_member(start, "character"), line(end),
                          number_member(end, "character"), text, unit_);
  }
  // document_uri has already required textDocument, so the const operator[] only reads an existing
  // key; a missing or non-integer version keeps the old one.
  if (params["textDocument"].contains("version") &&
      params["textDocument"]["version"].is_number_integer()) {
    document.version = params["textDocument"]["version"].get<std::int64_t>();
  }
  check(uri, sent);
  return nullptr;
}

json LanguageServer::did_close(const json& params, std::vector<json>& sent) {
  const std::string uri = document_uri(params);
  if (open_.erase(uri) == 0) {
    return nullptr;
  }
  checked_in_.erase(uri);
  // A check no open document belongs to any more is let go.
  for (auto it = checked_.begin(); it != checked_.end();) {
    const bool used = std::any_of(checked_in_.begin(), checked_in_.end(),
                                  [&](const auto& in) { return in.second == it->first; });
    it = used ? std::next(it) : checked_.erase(it);
  }
  // An empty list clears the closed document's diagnostics in the editor.
  sent.push_back({{"jsonrpc", "2.0"},
                  {"method", "textDocument/publishDiagnostics"},
                  {"params", {{"uri", uri}, {"diagnostics", json::array()}}}});
  return nullptr;
}

std::optional<std::string> LanguageServer::text_of(const fs::path& path) const {
  // An open document wins over the disk, so unsaved edits in the partner source are what gets
  // compiled.
  for (const auto& [uri, document] : open_) {
    if (document.path == path) {
      return document.text.text();
    }
  }
  const auto bytes = disk_.read(path);
  return bytes ? std::optional<std::string>(editor_text_of_file(*bytes)) : std::nullopt;
}

std::string LanguageServer::uri_of(const fs::path& path) const {
  for (const auto& [uri, document] : open_) {
    if (document.path == path) {
      return uri;
    }
  }
  return uri_of_path(path);
}

void LanguageServer::check(const std::string& uri, std::vector<json>& sent) {
  const OpenDocument& document = open_.at(uri);
  const fs::path folder = document.path.parent_path();
  // The names gathered here include every open document in the folder, so a partner that exists
  // only in the editor still pairs.
  std::vector<std::string> names = disk_.names_in(folder);
  std::vector<std::string> open;
  for (const auto& [other_uri, other] : open_) {
    if (other.path.parent_path() == folder) {
      open.push_back(other.path.filename().string());
      names.push_back(other.path.filename().string());
    }
  }
  const auto pair = pair_of(document.path, names, open);
  if (!pair) {
    return;  // neither source of a scenario by its name
  }
  // home is the source the triggering document is, given to published_diagnostics for both
  // publications.
  const SourceKind home =
      pair->line == document.path ? SourceKind::line_source : SourceKind::train_source;
  // A source that is neither open nor readable counts as missing.
  const auto line_text = pair->line_found ? text_of(pair->line) : std::nullopt;
  const auto train_text = pair->train_found ? text_of(pair->train) : std::nullopt;
  // The found flags are narrowed to what could really be read, so check_scenario sees an
  // unreadable source as absent, with empty text.
  SourcePair readable = *pair;
  readable.line_found = line_text.has_value();
  readable.train_found = train_text.has_value();
  CheckedSource line{uri_of(pair->line), DocumentText(line_text.value_or(""))};
  CheckedSource train{uri_of(pair->train), DocumentText(train_text.value_or(""))};
  auto checked = std::make_shared<CheckedScenario>(
      check_scenario(readable, std::move(line), std::move(train)));
  // Keying by both paths lets the line and train documents share one check; a check from either
  // replaces the same entry.
  const auto key = std::make_pair(pair->line.string(), pair->train.string());
  checked_[key] = checked;
  checked_in_[uri] = key;
  // Each readable source gets diagnostics, open or not, addressed by its uri_of address.
  for (const SourceKind kind : {SourceKind::line_source, SourceKind::train_source}) {
    const bool there = kind == SourceKind::line_source ? readable.line_found : readable.train_found;
    if (!there) {
      continue;
    }
    const std::string other_uri = checked->source(kind).uri;
    if (open_.count(other_uri) != 0 && other_uri != uri) {
      checked_in_[other_uri] = key;  // an open partner now reads its findings from this check
    }
    sent.push_back({{"jsonrpc", "2.0"},
                    {"method", "textDocument/publishDiagnostics"},
                    {"params", published_diagnostics(*checked, kind, home, unit_, reference_)}});
  }
}

const CheckedScenario* LanguageServer::checked_of(const std::string& uri, SourceKind& kind) const {
  const auto in = checked_in_.find(uri);
  if (in == checked_in_.end()) {
    return nullptr;
  }
  const auto found = checked_.find(in->second);
  if (found == checked_.end()) {
    return nullptr;
  }
  const CheckedScenario& checked = *found->second;
  // kind is set only when a check is found: the line source when the address equals the check's
  // line address, otherwise the train source.
  kind = checked.line.uri == uri ? SourceKind::line_source : SourceKind::train_source;
  return &checked;
}

std::optional<std::pair<std::int32_t, std::int32_t>> LanguageServer::place_of(
    const json& params, const CheckedScenario& checked, SourceKind kind) const {
  const json& position = member(params, "position");
  const std::int64_t line = number_member(position, "line");
  // A line outside the checked text gives no place and so a null reply.
  if (line < 0 || line >= checked.source(kind).text.line_count()) {
    return std::nullopt;
  }
  const auto index = static_cast<std::int32_t>(line);
  return std::make_pair(index + 1, checked.source(kind).text.column_of_offset(
                                       index, number_member(position, "character"), unit_));
}

json LanguageServer::hover(const json& params, std::vector<json>&) {
  SourceKind kind = SourceKind::none;
  const CheckedScenario* checked = checked_of(document_uri(params), kind);
  const auto place = checked != nullptr ? place_of(params, *checked, kind) : std::nullopt;
  return place ? hover_at(*checked, kind, place->first, place->second, unit_) : json(nullptr);
}

json LanguageServer::definition(const json& params, std::vector<json>&) {
  SourceKind kind = SourceKind::none;
  const CheckedScenario* checked = checked_of(document_uri(params), kind);
  const auto place = checked != nullptr ? place_of(params, *checked, kind) : std::nullopt;
  return place ? definitions_at(*checked, kind, place->first, place->second, unit_) : json(nullptr);
}

json LanguageServer::symbols(const json& params, std::vector<json>&) {
  SourceKind kind = SourceKind::none;
  const CheckedScenario* checked = checked_of(document_uri(params), kind);
  return checked != nullptr ? document_symbols(*checked, kind, unit_) : json::array();
}

json LanguageServer::completion(const json& params, std::vector<json>&) {
  // Completion needs no check: keywords follow from the path's source kind alone, and a non-file
  // address gets those of SourceKind::none.
  const auto path = path_of_uri(document_uri(params));
  return keyword_completions(path ? source_kind_of(*path) : SourceKind::none);
}

}  // namespace scenario::tool::lsp

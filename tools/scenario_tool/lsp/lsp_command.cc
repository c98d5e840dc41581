/*
 * Runs the language server as a command. define_lsp registers the options and returns an action.
 * That action's serve loop reads framed JSON-RPC messages from standard input, parses each one,
 * passes it to a LanguageServer and writes every reply it returns to the output. The loop returns
 * 1 on a framing error. It returns the server's exit status when input ends or when the server
 * reports that it has exited. Text that is not JSON gets a parse-error reply, and the loop goes
 * on.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <nlohmann/json.hpp>

#include "scenario_tool/commands.h"
#include "scenario_tool/explain/reference_link.h"
#include "scenario_tool/lsp/json_rpc.h"
#include "scenario_tool/lsp/language_server.h"

namespace scenario::tool {
namespace {

struct LspOptions {
  std::string reference;  // empty: the reference page the tool was built from, when it is there
  bool no_reference = false;
};

int serve(const LspOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
  // --no-reference takes precedence over --reference. With neither option, the address built into
  // the tool is used; an empty string means findings carry no link.
  const std::string reference = options.no_reference        ? ""
                                : options.reference.empty() ? built_reference_address()
                                                            : options.reference;
  lsp::LanguageServer server(reference, lsp::real_disk());
  for (;;) {
    std::optional<std::string> body;
    try {
      body = lsp::read_message(in);
    } catch (const lsp::FramingError& error) {
      err << "scenario_tool lsp: " << error.what() << '\n';
      return 1;
    }
    if (!body) {
      return server.exit_status();  // the client went away without `exit`
    }
    nlohmann::json message;
    try {
      message = nlohmann::json::parse(*body);
    } catch (const nlohmann::json::exception&) {
      // -32700 is JSON-RPC's parse error. The id is null because no request id could be read from
      // text that did not parse.
      lsp::write_message(out, {{"jsonrpc", "2.0"},
                               {"id", nullptr},
                               {"error", {{"code", -32700}, {"message", "not JSON"}}}});
      continue;
    }
    // Replies are written in the order handle returns them, so one incoming message may produce
    // several outgoing ones or none.
    for (const nlohmann::json& reply : server.handle(message)) {
      lsp::write_message(out, reply);
    }
    if (server.exited()) {
      return server.exit_status();
    }
  }
}

}  // namespace

CommandAction define_lsp(CLI::App& app) {
  // The options are shared so that the fields CLI11 fills in while parsing still exist when the
  // returned action runs later.
  auto options = std::make_shared<LspOptions>();
  app.footer(
      "A language server for both source formats, for editors: JSON-RPC with Content-Length\n"
      "framing on standard input and output. It checks a source and the other source of its\n"
      "scenario (NAME_linea.txt and NAME_CODE-.txt in one folder) on every change and publishes\n"
      "every finding; it answers hover (what a value becomes: its cell, kilometre and bytes),\n"
      "completion of record keywords, document symbols and go-to-definition. It reads sources\n"
      "and never writes a file. docs/editors.md tells how to set up an editor.");
  app.add_option("--reference", options->reference,
                 "the address findings' codes link to (default: the reference page this tool "
                 "was built from, docs/source-formats.md, while it is there)")
      ->type_name("URL");
  app.add_flag("--no-reference", options->no_reference, "no links to the reference");
  return [options](std::ostream& out, std::ostream& err) {
    return serve(*options, std::cin, out, err);
  };
}

}  // namespace scenario::tool

#pragma once

// `check --documents`: the driver's documents written by hand, read and compared with the
// sources just compiled.

#include <string>

#include "compile/compile_scenario.h"

namespace CLI {
class App;
}

namespace scenario::tool {

/// The documents to compare: a folder holding them under the scenario's names, or files named
/// one by one (a file named overrides the folder's).
struct DocumentFiles {
  std::string folder;
  std::string card;
  std::string order;
  std::string notes;

  bool any() const { return !folder.empty() || !card.empty() || !order.empty() || !notes.empty(); }
};

/// --documents DIR, --card FILE, --order FILE, --notes FILE.
void add_document_options(CLI::App& app, DocumentFiles& files);

/// Reads the documents and adds to `outcome` each disagreement with its sources, at the
/// document's line and column (a document that cannot be read is an error). Only a build
/// without an error code has the whole model to compare with; otherwise a note says so.
void check_documents(CompileOutcome& outcome, const DocumentFiles& files);

}  // namespace scenario::tool

#pragma once

// The driver's three documents made from a scenario's facts and the details the author gives,
// in the program's own layouts: the train card, the slowdown order and the notes.

#include <string>
#include <vector>

#include "scenario_tool/documents/document_details.h"
#include "scenario_tool/documents/document_facts.h"

namespace scenario::tool {

struct MadeDocuments {
  std::vector<std::string> card;  // UTF-8 lines
  std::vector<std::string> order;
  std::vector<std::string> notes;
  /// What the sources and the details did not give: placeholders, blank cells, lines left out.
  std::vector<std::string> left;
  /// Names cut to their cell.
  std::vector<std::string> cut;
  /// Details that name no row of the card.
  std::vector<std::string> unused;
};

MadeDocuments make_documents(const DocumentFacts& facts, const DocumentDetails& details);

/// A time of day as the documents write it: "14.03" (seconds left out).
std::string document_time(std::int64_t seconds_after_midnight);

}  // namespace scenario::tool

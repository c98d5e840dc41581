#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "output/binary_decoders.h"
#include "readback/document_shape.h"

namespace scenario::tool {

/// One file of a `dump --json` document, read back into the model of its kind.
struct DocumentFile {
  std::size_t index = 0;  // its place in the document's "files"
  std::string name;       // as the document gives it (UTF-8)
  BinaryKind kind = BinaryKind::grid;
  TrackGrid grid;       // a grid file's cells
  ScenarioTable table;  // a scenario-table file's slots
  DecodedPlan plan;     // a profile file's elements
};

/// What a `dump --json` document holds for `pack`.
struct DumpDocument {
  std::vector<DocumentFile> files;
  std::size_t unread_files = 0;  // the files dump could not read ("errors")
};

/// Reads a document that `dump --json` wrote (or one edited since) back into the files' models,
/// streamed from its text (no tree of the whole document is built), bounded before parsing by
/// `check_document_shape` and while parsing by the largest grid, table and plan: every member
/// of every cell and slot (in any order; the decoded views beside them are passed over), every
/// element of the plan as [tag, value] (or, as older documents wrote it, null, a whole number
/// or a real). Each number is checked against its member's range before it is converted; each
/// text is converted to Windows-1252, and refused when it holds a character the code page lacks
/// or needs more than a slot's 65,535 bytes ("text_hex", when present, gives the bytes
/// instead). Throws DocumentError naming the place ("files[2].cells[5].value_a") and quoting at
/// most the first bytes of a value.
DumpDocument read_dump_document(std::string_view text);

}  // namespace scenario::tool

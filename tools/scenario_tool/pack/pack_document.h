#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "output/binary_decoders.h"
#include "platform/file_system.h"
#include "readback/document_shape.h"

namespace scenario::tool {

/// One binary file to write again: its name (a bare file name, as `dump --json` gives it), its
/// kind, and its content written piece by piece by the program's own writers.
struct PackedFile {
  std::string name;
  BinaryKind kind = BinaryKind::grid;
  std::function<void(ByteOutput&)> write;
};

/// The files of a document, and how many files it names that dump could not read.
struct FilesToPack {
  std::vector<PackedFile> files;
  std::size_t unread_files = 0;
};

/// The files a `dump --json` document describes (see `read_dump_document`), every one read back
/// into its model and checked before any is written: a bare name given once; the cell count,
/// element count and format markers the decoders require, so that `dump` reads back whatever
/// `pack` writes; and a grid or profile against the line length of the table the document
/// gives beside it (the table `dump` would check it against). Throws DocumentError naming the
/// file and what is wrong with it.
FilesToPack files_to_pack(std::string_view document);

}  // namespace scenario::tool

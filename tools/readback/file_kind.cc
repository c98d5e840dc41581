/*
 * Tells a binary file's kind in two ways: by the ending of its name, or by trying each kind's
 * decoder on its bytes and taking the first that throws no DecodeError. Reads are capped at the
 * profile kind's largest size.
 */
#include "readback/file_kind.h"

#include <string>

namespace scenario::tool {

ReadLimit binary_read_limit() {
  return {largest_file_bytes(BinaryKind::profile),
          "a scenario's binary file (of a line of at most 1,000,000 m)"};
}

std::optional<BinaryKind> kind_from_name(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  // A name that is only the ending names no file of a scenario.
  auto ends_with = [&](std::string_view tail) {
    return name.size() > tail.size() && name.ends_with(tail);
  };
  // Tested before ".dat", which it also ends with; otherwise a profile file would be named a grid.
  if (ends_with("_linea.dat")) {
    return BinaryKind::profile;
  }
  if (ends_with(".sim")) {
    return BinaryKind::table;
  }
  if (ends_with(".dat")) {
    return BinaryKind::grid;
  }
  return std::nullopt;
}

std::optional<BinaryKind> guess_kind(std::string_view bytes) {
  // The first decoder that accepts wins, so bytes accepted by two decoders are reported as the
  // earlier kind in this order.
  for (BinaryKind kind : {BinaryKind::table, BinaryKind::profile, BinaryKind::grid}) {
    try {
      switch (kind) {
        case BinaryKind::table:
          decode_table(bytes);
          break;
        case BinaryKind::profile:
          decode_profile(bytes);
          break;
        case BinaryKind::grid:
          decode_grid(bytes);
          break;
      }
      return kind;
    } catch (const DecodeError&) {
    }
  }
  return std::nullopt;
}

}  // namespace scenario::tool

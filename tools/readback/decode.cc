/*
 * Turns the raw bytes of a scenario's three binary files (grid, scenario table, profile) back into
 * the model's types, and checks them against each other. Each decoder first calls check_file_size,
 * then reads fields in file order through a ByteSource, which throws a DecodeError naming the file
 * and the field that ran short. After reading, each decoder checks what the format fixes: cell
 * count and marker, record count and trailing bytes, element tags and parity. The
 * check_*_against_table functions compare a decoded grid or profile with the line length in the
 * table's general slot. guess_kind runs the decoders in turn on unknown bytes.
 */
#include "readback/decode.h"

#include <bit>
#include <cmath>

#include "model/rounding.h"
#include "model/stamping.h"
#include "output/binary_files.h"

namespace scenario::tool {
namespace {

/// Reads little-endian, packed values; running past the end is a DecodeError naming `what`.
class ByteSource {
 public:
  // The bytes are only viewed, not owned, so the caller's buffer must outlive the source; `file`
  // is used only to prefix error messages.
  ByteSource(std::string_view bytes, const char* file) : bytes_(bytes), file_(file) {}

  std::size_t offset() const { return pos_; }
  // Never underflows: every read goes through need(), so pos_ stays at or below the size.
  std::size_t left() const { return bytes_.size() - pos_; }

  std::uint8_t u8(const std::string& what) { return static_cast<std::uint8_t>(le(1, what)); }
  std::uint16_t u16(const std::string& what) { return static_cast<std::uint16_t>(le(2, what)); }
  // The 16 bits are reinterpreted as two's complement, so bytes FF FF read as -1.
  std::int16_t i16(const std::string& what) { return static_cast<std::int16_t>(u16(what)); }
  std::int32_t i32(const std::string& what) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(le(4, what)));
  }
  // The 8 little-endian bytes are taken as an IEEE double bit pattern, with no conversion of the
  // value.
  double f64(const std::string& what) { return std::bit_cast<double>(le(8, what)); }
  // Copies n raw bytes unchanged; any character-set conversion is left to the caller.
  std::string text(std::size_t n, const std::string& what) {
    need(n, what);
    std::string out(bytes_.substr(pos_, n));
    pos_ += n;
    return out;
  }

 private:
  // Throws before pos_ moves, so a failed read leaves the offset at the start of the field that
  // did not fit, and the message reports that offset.
  void need(std::size_t n, const std::string& what) {
    if (left() < n) {
      throw DecodeError(std::string(file_) + " is cut short: " + what + " needs " +
                        std::to_string(n) + " bytes at offset " + std::to_string(pos_) +
                        ", but the file ends after " + std::to_string(left()));
    }
  }
  // Assembles n bytes with the lowest first: bytes 34 12 give 0x1234. n is at most 8, so the
  // shifts stay inside 64 bits.
  std::uint64_t le(std::size_t n, const std::string& what) {
    need(n, what);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) {
      v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
    }
    pos_ += n;
    return v;
  }

  std::string_view bytes_;
  const char* file_;
  std::size_t pos_ = 0;
};

constexpr const char* k_grid = "grid file";
constexpr const char* k_table = "scenario-table file";
constexpr const char* k_profile = "profile file";

}  // namespace

const char* binary_kind_name(BinaryKind kind) {
  switch (kind) {
    case BinaryKind::profile:
      return k_profile;
    case BinaryKind::table:
      return k_table;
    case BinaryKind::grid:
      return k_grid;
  }
  // Reached only for a value outside the enum's three members.
  return "file";
}

namespace {

// The grid bound is one past the last cell index of the longest line, since cells run from 0 to
// grid_upper_index(length).
constexpr std::uint64_t k_largest_grid_cells =
    static_cast<std::uint64_t>(grid_upper_index(k_longest_line_m)) + 1;
// Two rows, each with one element for every metre from 0 to the longest line plus 7000, matching
// check_profile_against_table.
constexpr std::uint64_t k_largest_profile_elements =
    2 * static_cast<std::uint64_t>(k_longest_line_m + 7000 + 1);
constexpr std::uint64_t k_slot_records = static_cast<std::uint64_t>(k_slot_count);
// A table with every text empty; each record's text adds up to k_max_text_bytes more.
constexpr std::uint64_t k_smallest_table_bytes = k_slot_records * k_record_bytes_without_text;

}  // namespace

std::uint64_t largest_file_bytes(BinaryKind kind) {
  switch (kind) {
    case BinaryKind::grid:
      return k_largest_grid_cells * k_cell_bytes;
    case BinaryKind::profile:
      // Each element is sized at its largest: a 2-byte tag plus an 8-byte real.
      return k_largest_profile_elements * 10;
    case BinaryKind::table:
      return k_smallest_table_bytes + k_slot_records * k_max_text_bytes;
  }
  return 0;
}

ReadLimit binary_read_limit() {
  // The profile bound serves every kind, so a file under a misleading name still reaches a decoder
  // and can be recognised by guess_kind.
  return {largest_file_bytes(BinaryKind::profile),
          "a scenario's binary file (of a line of at most 1,000,000 m)"};
}

void check_file_size(BinaryKind kind, std::uint64_t size) {
  const std::uint64_t largest = largest_file_bytes(kind);
  // Only too-large files are refused here; short or misaligned ones reach the decoder, which
  // reports exactly what is missing.
  if (size > largest) {
    throw DecodeError(std::string(binary_kind_name(kind)) + ": " + std::to_string(size) +
                      " bytes, but no " + binary_kind_name(kind) +
                      " of a line of at most 1,000,000 m has more than " + std::to_string(largest));
  }
}

std::optional<BinaryKind> kind_from_name(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  auto ends_with = [&](std::string_view tail) {
    // The name must be strictly longer than the suffix, so a file named just ".dat" or
    // "_linea.dat" matches nothing.
    return name.size() > tail.size() &&
           name.compare(name.size() - tail.size(), tail.size(), tail.data(), tail.size()) == 0;
  };
  // Tested before ".dat", because every profile name also ends in ".dat"; "a_linea.dat" is a
  // profile, "a.dat" a grid.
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

TrackGrid decode_grid(std::string_view bytes) {
  check_file_size(BinaryKind::grid, bytes.size());
  // The cell size is 15 bytes: one u8, four i16 and six u8, as read in the loop below.
  if (bytes.size() % k_cell_bytes != 0) {
    throw DecodeError(std::string(k_grid) + ": " + std::to_string(bytes.size()) +
                      " bytes is not a whole number of 15-byte cells (" +
                      std::to_string(bytes.size() / k_cell_bytes) + " cells and " +
                      std::to_string(bytes.size() % k_cell_bytes) +
                      " bytes more); the file is cut short, extended or of another kind");
  }
  const std::size_t count = bytes.size() / k_cell_bytes;
  if (count < 2) {
    throw DecodeError(std::string(k_grid) + ": " + std::to_string(count) +
                      " cells; a grid has at least cells 0 and 1 (cell 1 holds the format "
                      "marker)");
  }
  TrackGrid grid;
  // create receives the last cell index, count - 1, not the count.
  grid.create(static_cast<std::int64_t>(count) - 1);
  ByteSource in(bytes, k_grid);
  for (TrackCell& c : grid.cells()) {
    // The cell index comes from the offset: at offset 45 this is "cell 3".
    const std::string what = "cell " + std::to_string(in.offset() / k_cell_bytes);
    c.kind = in.u8(what);
    c.value_a = in.i16(what);
    c.value_b = in.i16(what);
    c.value_c = in.i16(what);
    c.value_d = in.i16(what);
    c.open_delay = in.u8(what);
    c.approach = in.u8(what);
    c.terrain = in.u8(what);
    c.speed_limit = in.u8(what);
    c.gradient = in.u8(what);
    c.adhesion = in.u8(what);
  }
  // The marker is checked only after every cell has been read, so a short file is reported as
  // short rather than as a wrong marker.
  const std::int16_t marker = grid.at(1).value_a;
  if (marker != k_grid_format_marker) {
    throw DecodeError(std::string(k_grid) + ": cell 1 must hold the format marker " +
                      std::to_string(k_grid_format_marker) + " in value_a, but holds " +
                      std::to_string(marker));
  }
  return grid;
}

ScenarioTable decode_table(std::string_view bytes) {
  check_file_size(BinaryKind::table, bytes.size());
  ScenarioTable table;
  ByteSource in(bytes, k_table);
  // Records are read in slot order with no padding; one record is 34 bytes plus its text, and a
  // truncated record throws with its slot number.
  for (std::size_t slot = 0; slot < table.size(); ++slot) {
    ScenarioEntry& e = table[slot];
    const std::string what = "slot " + std::to_string(slot) + " of 87";
    e.flag_a = in.u8(what);
    e.num_1 = in.i32(what);
    e.num_2 = in.i32(what);
    e.num_3 = in.i32(what);
    e.flag_b = in.u8(what);
    // The text is prefixed by its u16 length, so a text can hold at most 65,535 bytes.
    const std::uint16_t n = in.u16(what);
    e.text = in.text(n, what + " (its text of " + std::to_string(n) + " characters)");
    e.word_1 = in.i16(what);
    e.word_2 = in.i16(what);
    e.word_3 = in.i16(what);
    e.word_4 = in.i16(what);
    e.word_5 = in.i16(what);
    e.byte_1 = in.u8(what);
    e.byte_2 = in.u8(what);
    e.byte_3 = in.u8(what);
    e.byte_4 = in.u8(what);
    e.num_4 = in.i32(what);
  }
  // Extra bytes after the last slot make the file invalid, not merely ignored.
  if (in.left() != 0) {
    throw DecodeError(std::string(k_table) + ": " + std::to_string(in.left()) +
                      " bytes follow the 87th record (which ends at offset " +
                      std::to_string(in.offset()) + "); the file is too long or of another kind");
  }
  // Read from word_1 of the line-identity slot after the whole table is decoded.
  const std::int16_t marker = table[k_line_identity_slot].word_1;
  if (marker != k_table_format_marker) {
    throw DecodeError(std::string(k_table) + ": slot 85 must hold the format marker " +
                      std::to_string(k_table_format_marker) + " in word_1, but holds " +
                      std::to_string(marker));
  }
  return table;
}

DecodedPlan decode_profile(std::string_view bytes) {
  check_file_size(BinaryKind::profile, bytes.size());
  // First pass: count the elements and check the tags, so the plan can be sized.
  std::size_t count = 0;
  {
    // The first pass fully checks every tag and every value length, so the second pass below needs
    // no error handling and fails only if the bytes change in between.
    ByteSource in(bytes, k_profile);
    while (in.left() != 0) {
      const std::string what = "element " + std::to_string(count);
      const std::size_t at = in.offset();
      const std::uint16_t tag = in.u16(what);
      // Tag 2 carries an i16 and tag 5 a double; tag 0 carries no value, so only the tag's two
      // bytes are consumed.
      if (tag == 2) {
        in.i16(what);
      } else if (tag == 5) {
        in.f64(what);
      } else if (tag != 0) {
        throw DecodeError(std::string(k_profile) + ": element " + std::to_string(count) +
                          " at offset " + std::to_string(at) + " has the tag " +
                          std::to_string(tag) +
                          "; a profile element is tagged 0 (empty), 2 (integer) or 5 (real)");
      }
      ++count;
      // Checked per element, so a flood of 2-byte empty elements is stopped once the bound is
      // passed.
      if (count > k_largest_profile_elements) {
        throw DecodeError(std::string(k_profile) + ": more than " +
                          std::to_string(k_largest_profile_elements) +
                          " elements, but a line of at most 1,000,000 m has 2 x 1,007,001");
      }
    }
  }
  // The elements form two rows of one element per metre; for example 6 elements give metres 0 to
  // 2.
  if (count < 2 || count % 2 != 0) {
    throw DecodeError(std::string(k_profile) + ": " + std::to_string(count) +
                      " elements; a profile holds two rows of equal length (an even number, at "
                      "least 2)");
  }
  // with_last_metre(count / 2 - 1) makes 2 x (count / 2) = count elements, one for each element
  // read.
  DecodedPlan plan = DecodedPlan::with_last_metre(static_cast<std::int64_t>(count / 2) - 1);
  ByteSource in(bytes, k_profile);
  for (PlanElement& e : plan.elements) {
    const std::uint16_t tag = in.u16("element");
    if (tag == 2) {
      // Integers are widened to double; a tag-0 element is left as with_last_metre created it.
      e = {ProfileTag::integer, static_cast<double>(in.i16("element"))};
    } else if (tag == 5) {
      e = {ProfileTag::real, in.f64("element")};
    }
  }
  return plan;
}

void check_grid_against_table(const TrackGrid& grid, const ScenarioTable& table) {
  // Both checks take the line length from num_2 of the general slot.
  const std::int64_t length = table[k_general_slot].num_2;
  const std::int64_t upper = grid_upper_index(length);
  const auto cells = static_cast<std::int64_t>(grid.cells().size());
  // For example, a line length whose grid_upper_index is 20 needs exactly 21 cells.
  if (cells != upper + 1) {
    throw DecodeError(std::string(k_grid) + ": " + std::to_string(cells) +
                      " cells, but the line length " + std::to_string(length) +
                      " m of the scenario-table file beside it needs " + std::to_string(upper + 1) +
                      " (cells 0 to " + std::to_string(upper) +
                      "); the file is cut short, extended or belongs to another scenario");
  }
}

void check_profile_against_table(const DecodedPlan& plan, const ScenarioTable& table) {
  const std::int64_t length = table[k_general_slot].num_2;
  // The profile covers 7000 m more than the line length.
  if (plan.last_metre() != length + 7000) {
    throw DecodeError(std::string(k_profile) + ": metres 0 to " +
                      std::to_string(plan.last_metre()) + ", but the line length " +
                      std::to_string(length) +
                      " m of the scenario-table file beside it needs metres 0 to " +
                      std::to_string(length + 7000));
  }
}

std::optional<BinaryKind> guess_kind(std::string_view bytes) {
  // The first kind whose decoder accepts the bytes wins, in the order table, profile, grid; each
  // decoded result is discarded.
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
      // Reached only if the decoder did not throw; any other exception type still propagates out.
      return kind;
    } catch (const DecodeError&) {
    }
  }
  return std::nullopt;
}

}  // namespace scenario::tool

/*
 * Turns the bytes of the three binary files back into a TrackGrid, a ScenarioTable and a
 * DecodedPlan, and checks models of those kinds however they were made. Each decoder first refuses
 * a file larger than the longest line could produce. It then reads little-endian values through a
 * ByteSource, whose every read checks the bytes left and names the member it wanted when the file
 * ends early. Member widths and profile tags come from record_members.def through macros, so
 * reading walks the same member lists the writers use. The *_against_table checks then compare a
 * decoded grid or plan with the line length a decoded table holds.
 */
#include "output/binary_decoders.h"

#include <bit>
#include <type_traits>

#include "model/rounding.h"
#include "model/stamping.h"
#include "output/record_layout.h"

namespace scenario {
namespace {

/// Reads little-endian, packed values; running past the end is a DecodeError naming `what`.
class ByteSource {
 public:
  ByteSource(std::string_view bytes, const char* file) : bytes_(bytes), file_(file) {}

  std::size_t offset() const { return pos_; }
  // This never underflows: every advance of pos_ goes through need first, so pos_ stays at most
  // bytes_.size().
  std::size_t left() const { return bytes_.size() - pos_; }

  /// A member in the width of its type (output/record_members.def).
  template <typename T>
  requires std::is_arithmetic_v<T> T get(const std::string& what) {
    // A double is its 8 raw bytes reinterpreted. Other types are read at their own width as
    // unsigned and then converted, so bytes FF FF read as std::int16_t give -1 and as
    // std::uint16_t give 65535.
    if constexpr (std::is_same_v<T, double>) {
      return std::bit_cast<double>(le(8, what));
    } else {
      using Unsigned = std::make_unsigned_t<T>;
      return static_cast<T>(static_cast<Unsigned>(le(sizeof(T), what)));
    }
  }
  std::string text(std::size_t n, const std::string& what) {
    need(n, what);
    std::string out(bytes_.substr(pos_, n));
    pos_ += n;
    return out;
  }
  void skip(std::size_t n, const std::string& what) {
    need(n, what);
    pos_ += n;
  }

 private:
  // The check runs before pos_ moves, so the offset in the message is the start of the member that
  // did not fit.
  void need(std::size_t n, const std::string& what) {
    if (left() < n) {
      throw DecodeError(std::string(file_) + " is cut short: " + what + " needs " +
                        std::to_string(n) + " bytes at offset " + std::to_string(pos_) +
                        ", but the file ends after " + std::to_string(left()));
    }
  }
  // Assembles the bytes least significant first: bytes 34 12 with n = 2 give 0x1234.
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

constexpr std::uint64_t k_largest_grid_cells =
    static_cast<std::uint64_t>(grid_upper_index(k_longest_line_m)) + 1;
// 2 x (1,000,000 + 7000 + 1) = 2,014,002: two rows, each with one element per metre from 0 to the
// line length plus 7000.
constexpr std::uint64_t k_largest_profile_elements =
    2 * static_cast<std::uint64_t>(k_longest_line_m + 7000 + 1);
constexpr std::uint64_t k_slot_records = static_cast<std::uint64_t>(k_slot_count);
// This is the table size when every text is empty; largest_file_bytes adds the longest possible
// text for each slot.
constexpr std::uint64_t k_smallest_table_bytes = k_slot_records * k_record_bytes_without_text;

/// The largest element: its tag and the widest value a tag names.
constexpr std::uint64_t largest_element_bytes() {
  // Each macro expansion assigns a value: tag takes the width of the tag type and value keeps the
  // widest value type, so the sum bounds every element.
  std::uint64_t tag = 0;
  std::uint64_t value = 0;
#define PROFILE_ELEMENT_TAG(name, type, offset, meaning) tag = sizeof(type);
#define PROFILE_ELEMENT_VALUE(name, type, offset, tag_value, meaning) \
  value = value < sizeof(type) ? sizeof(type) : value;
#include "output/record_members.def"
  return tag + value;
}

/// Reads one profile element into `e`; false for a tag the file format does not have (`tag`
/// then holds it).
bool read_element(ByteSource& in, const std::string& what, PlanElement& e, std::uint64_t& tag) {
// The tag is read at its own width and widened into `tag`, so an unknown tag can be reported as it
// was read.
#define PROFILE_ELEMENT_TAG(name, type, offset, meaning) tag = in.get<type>(what);
#include "output/record_members.def"
  switch (tag) {
    // An empty element carries no value bytes, so the source advances only past the tag.
    case static_cast<std::uint16_t>(ProfileTag::empty):
      e = PlanElement{};
      return true;
#define PROFILE_ELEMENT_VALUE(name, type, offset, tag_value, meaning)                             \
  case tag_value:                                                                                 \
    e = PlanElement{static_cast<ProfileTag>(tag_value), static_cast<double>(in.get<type>(what))}; \
    return true;
#include "output/record_members.def"
    // Returning false instead of throwing lets the caller build the message from the element
    // number and offset it knows.
    default:
      return false;
  }
}

/// A grid of `count` cells is refused when it has fewer than the two every grid has, or more
/// than the longest line's.
void check_cell_count(std::uint64_t count) {
  // A grid that does not exist reaches this check as a count of 0 and is refused here.
  if (count < 2) {
    throw DecodeError(std::string(k_grid) + ": " + std::to_string(count) +
                      " cells; a grid has at least cells 0 and 1 (cell 1 holds the format "
                      "marker)");
  }
  if (count > k_largest_grid_cells) {
    throw DecodeError(std::string(k_grid) + ": " + std::to_string(count) + " cells, but no " +
                      k_grid + " of a line of at most 1,000,000 m has more than " +
                      std::to_string(k_largest_grid_cells));
  }
}

void check_format_marker(const TrackGrid& grid) {
  // This needs cell 1, so callers run check_cell_count first; otherwise grid.at would throw
  // ModelError instead of DecodeError.
  const std::int16_t marker = grid.at(1).value_a;
  if (marker != k_grid_format_marker) {
    throw DecodeError(std::string(k_grid) + ": cell 1 must hold the format marker " +
                      std::to_string(k_grid_format_marker) + " in value_a, but holds " +
                      std::to_string(marker));
  }
}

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
  return "file";
}

std::uint64_t largest_grid_cells() {
  return k_largest_grid_cells;
}

std::uint64_t largest_profile_elements() {
  return k_largest_profile_elements;
}

std::uint64_t largest_file_bytes(BinaryKind kind) {
  switch (kind) {
    case BinaryKind::grid:
      return k_largest_grid_cells * k_cell_bytes;
    case BinaryKind::profile:
      return k_largest_profile_elements * largest_element_bytes();
    case BinaryKind::table:
      return k_smallest_table_bytes + k_slot_records * k_max_text_bytes;
  }
  // For a value outside the enumerators the bound is 0, so check_file_size then refuses any
  // non-empty file.
  return 0;
}

void check_file_size(BinaryKind kind, std::uint64_t size) {
  const std::uint64_t largest = largest_file_bytes(kind);
  // Only the upper bound is checked here, before anything is read or allocated; the decoder finds
  // a file that is too short and names the missing member.
  if (size > largest) {
    throw DecodeError(std::string(binary_kind_name(kind)) + ": " + std::to_string(size) +
                      " bytes, but no " + binary_kind_name(kind) +
                      " of a line of at most 1,000,000 m has more than " + std::to_string(largest));
  }
}

void check_grid(const TrackGrid& grid) {
  check_cell_count(grid.exists() ? grid.cells().size() : 0);
  check_format_marker(grid);
}

TrackGrid decode_grid(std::string_view bytes) {
  check_file_size(BinaryKind::grid, bytes.size());
  // With the 15 bytes per cell that the message names, 46 bytes are reported as 3 cells and 1 byte
  // more.
  if (bytes.size() % k_cell_bytes != 0) {
    throw DecodeError(std::string(k_grid) + ": " + std::to_string(bytes.size()) +
                      " bytes is not a whole number of 15-byte cells (" +
                      std::to_string(bytes.size() / k_cell_bytes) + " cells and " +
                      std::to_string(bytes.size() % k_cell_bytes) +
                      " bytes more); the file is cut short, extended or of another kind");
  }
  const std::size_t count = bytes.size() / k_cell_bytes;
  check_cell_count(count);
  TrackGrid grid;
  // count is at least 2 here, so the upper index is at least 1 and cell 1 exists for the marker
  // check.
  grid.create(static_cast<std::int64_t>(count) - 1);
  ByteSource in(bytes, k_grid);
  for (TrackCell& c : grid.cells()) {
    // The offset at the start of each cell is exactly its index times k_cell_bytes, because every
    // member is read in full.
    const std::string what = "cell " + std::to_string(in.offset() / k_cell_bytes);
    for_each_member(c, [&](const MemberInfo&, auto& member) {
      member = in.get<std::remove_reference_t<decltype(member)>>(what);
    });
  }
  check_format_marker(grid);
  return grid;
}

ScenarioTable decode_table(std::string_view bytes) {
  check_file_size(BinaryKind::table, bytes.size());
  ScenarioTable table;
  ByteSource in(bytes, k_table);
  // The record count comes from the table type, not from the file. Misaligned bytes show up as a
  // short read or as bytes left over.
  for (std::size_t slot = 0; slot < table.size(); ++slot) {
    const std::string what = "slot " + std::to_string(slot) + " of 87";
    for_each_member(table[slot], [&](const MemberInfo&, auto& member) {
      using Member = std::remove_reference_t<decltype(member)>;
      if constexpr (std::is_same_v<Member, std::string>) {
        // A text is a 16-bit length followed by that many bytes, with no terminator; a length that
        // runs past the end of the file fails inside text.
        const auto n = in.get<std::uint16_t>(what);
        member = in.text(n, what + " (its text of " + std::to_string(n) + " characters)");
      } else {
        member = in.get<Member>(what);
      }
    });
  }
  if (in.left() != 0) {
    throw DecodeError(std::string(k_table) + ": " + std::to_string(in.left()) +
                      " bytes follow the 87th record (which ends at offset " +
                      std::to_string(in.offset()) + "); the file is too long or of another kind");
  }
  // A decoded text cannot exceed 65,535 bytes, because its length was read as 16 bits, so here
  // only the marker check can fail.
  check_table(table);
  return table;
}

void check_table(const ScenarioTable& table) {
  for (std::size_t slot = 0; slot < table.size(); ++slot) {
    if (table[slot].text.size() > k_max_text_bytes) {
      throw DecodeError(std::string(k_table) + ": the text of slot " + std::to_string(slot) +
                        " has " + std::to_string(table[slot].text.size()) +
                        " bytes, but a slot holds at most 65535 (its length is 16 bits)");
    }
  }
  const std::int16_t marker = table[k_line_identity_slot].word_1;
  if (marker != k_table_format_marker) {
    throw DecodeError(std::string(k_table) + ": slot 85 must hold the format marker " +
                      std::to_string(k_table_format_marker) + " in word_1, but holds " +
                      std::to_string(marker));
  }
}

void check_plan_size(std::uint64_t count) {
  // The upper bound is tested first, so an oversized count gets the size message. Counts 0 and 3
  // are refused, and 4 is accepted.
  if (count > k_largest_profile_elements) {
    throw DecodeError(std::string(k_profile) + ": more than " +
                      std::to_string(k_largest_profile_elements) +
                      " elements, but a line of at most 1,000,000 m has 2 x 1,007,001");
  }
  if (count < 2 || count % 2 != 0) {
    throw DecodeError(std::string(k_profile) + ": " + std::to_string(count) +
                      " elements; a profile holds two rows of equal length (an even number, at "
                      "least 2)");
  }
}

DecodedPlan decode_profile(std::string_view bytes) {
  check_file_size(BinaryKind::profile, bytes.size());
  // First pass: count the elements and check the tags, so the plan can be sized.
  std::uint64_t count = 0;
  {
    ByteSource in(bytes, k_profile);
    PlanElement e;
    while (in.left() != 0) {
      const std::string what = "element " + std::to_string(count);
      const std::size_t at = in.offset();
      std::uint64_t tag = 0;
      if (!read_element(in, what, e, tag)) {
        throw DecodeError(std::string(k_profile) + ": element " + std::to_string(count) +
                          " at offset " + std::to_string(at) + " has the tag " +
                          std::to_string(tag) +
                          "; a profile element is tagged 0 (empty), 2 (integer) or 5 (real)");
      }
      ++count;
      // check_plan_size throws as soon as the count passes the largest profile, so a very long run
      // of elements is not read to its end.
      if (count > k_largest_profile_elements) {
        check_plan_size(count);
      }
    }
  }
  check_plan_size(count);
  // Two rows of equal length, one element per metre: 10 elements give rows of 5, covering metres 0
  // to 4, so the last metre is 4.
  DecodedPlan plan = DecodedPlan::with_last_metre(static_cast<std::int64_t>(count / 2) - 1);
  ByteSource in(bytes, k_profile);
  for (PlanElement& e : plan.elements) {
    std::uint64_t tag = 0;
    // The result is ignored because the first pass already accepted every tag of the same bytes in
    // the same order.
    read_element(in, "element", e, tag);
  }
  return plan;
}

void check_grid_against_table(const TrackGrid& grid, const ScenarioTable& table) {
  const std::int64_t length = table[k_general_slot].num_2;
  const std::int64_t upper = grid_upper_index(length);
  const auto cells = static_cast<std::int64_t>(grid.cells().size());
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
  // A line length of 10,000 m needs last metre 17,000, which decode_profile produces from 2 x
  // 17,001 = 34,002 elements.
  if (plan.last_metre() != length + 7000) {
    throw DecodeError(std::string(k_profile) + ": metres 0 to " +
                      std::to_string(plan.last_metre()) + ", but the line length " +
                      std::to_string(length) +
                      " m of the scenario-table file beside it needs metres 0 to " +
                      std::to_string(length + 7000));
  }
}

}  // namespace scenario

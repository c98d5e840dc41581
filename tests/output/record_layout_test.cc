#include "output/record_layout.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <type_traits>

#include "model/stamping.h"
#include "output/binary_decoders.h"
#include "output/binary_files.h"

namespace scenario {
namespace {

/// The member set to its largest value and everything else 0.
template <typename Record>
Record with_member_at_max(std::size_t wanted) {
  Record record{};
  std::size_t index = 0;
  for_each_member(record, [&](const MemberInfo& info, auto& v) {
    if constexpr (std::is_integral_v<std::remove_reference_t<decltype(v)>>) {
      if (index == wanted) {
        v = static_cast<std::remove_reference_t<decltype(v)>>(info.max);
      }
    }
    ++index;
  });
  return record;
}

/// The bytes of `written` from `at` that are not 0, as [first, last + 1), or {0, 0}.
std::pair<std::size_t, std::size_t> nonzero_span(const std::string& written, std::size_t at,
                                                 std::size_t length) {
  std::size_t first = length;
  std::size_t end = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (written[at + i] != '\0') {
      first = std::min(first, i);
      end = i + 1;
    }
  }
  return first == length ? std::pair<std::size_t, std::size_t>{0, 0}
                         : std::pair<std::size_t, std::size_t>{first, end};
}

// Each member of the table, set alone to its largest value, lands in exactly the bytes its row
// gives (offset and width), in the writer and back through the decoder.
TEST(RecordLayout, EveryCellMemberIsWrittenAtItsOffsetAndReadBack) {
  for (std::size_t m = 0; m < std::size(k_track_cell_members); ++m) {
    const MemberInfo& info = k_track_cell_members[m];
    SCOPED_TRACE(std::string(info.name));
    TrackGrid grid;
    grid.create(1);
    grid.at(0) = with_member_at_max<TrackCell>(m);
    grid.at(1).value_a = k_grid_format_marker;
    const std::string bytes = encode_grid(grid);
    ASSERT_EQ(bytes.size(), 2 * k_cell_bytes);
    const auto [first, end] = nonzero_span(bytes, 0, k_cell_bytes);
    // The largest value of a signed member has a 0x7F top byte and 0xFF below: all bytes set.
    EXPECT_EQ(first, info.offset);
    EXPECT_EQ(end, info.offset + info.width);
    EXPECT_EQ(decode_grid(bytes).at(0), grid.at(0));
  }
}

TEST(RecordLayout, EverySlotMemberIsWrittenAtItsOffsetAndTheTextMovesTheRest) {
  for (const std::string text : {"", "Lago"}) {
    for (std::size_t m = 0; m < std::size(k_scenario_entry_members); ++m) {
      const MemberInfo& info = k_scenario_entry_members[m];
      if (info.type == MemberType::text) {
        continue;
      }
      SCOPED_TRACE(std::string(info.name) + " with the text \"" + text + "\"");
      ScenarioTable table;
      table[0] = with_member_at_max<ScenarioEntry>(m);
      table[0].text = text;
      table[k_line_identity_slot].word_1 = k_table_format_marker;
      const std::string bytes = encode_table(table);
      const MemberInfo& text_member = *find_member(k_scenario_entry_members, "text");
      const std::size_t moved = info.offset > text_member.offset ? text.size() : 0;
      const std::size_t record = k_record_bytes_without_text + text.size();
      // The text's length and bytes are set too when there is a text: look at the rest.
      std::string rest = bytes.substr(0, record);
      rest.replace(text_member.offset, 2 + text.size(), 2 + text.size(), '\0');
      const auto [first, end] = nonzero_span(rest, 0, record);
      EXPECT_EQ(first, info.offset + moved);
      EXPECT_EQ(end, info.offset + moved + info.width);
      EXPECT_EQ(decode_table(bytes)[0], table[0]);
    }
  }
}

TEST(RecordLayout, RangesAreTheMembersTypes) {
  const MemberInfo& kind = *find_member(k_track_cell_members, "kind");
  EXPECT_EQ(kind.min, 0);
  EXPECT_EQ(kind.max, 255);
  const MemberInfo& value_a = *find_member(k_track_cell_members, "value_a");
  EXPECT_EQ(value_a.min, -32768);
  EXPECT_EQ(value_a.max, 32767);
  const MemberInfo& num_4 = *find_member(k_scenario_entry_members, "num_4");
  EXPECT_EQ(num_4.min, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(num_4.max, std::numeric_limits<std::int32_t>::max());
  const MemberInfo& text = *find_member(k_scenario_entry_members, "text");
  EXPECT_EQ(text.max, 65535);
  EXPECT_EQ(find_member(k_track_cell_members, "text"), nullptr);
  for (const MemberInfo& m : k_scenario_entry_members) {
    EXPECT_FALSE(m.meaning.empty()) << m.name;
  }
}

}  // namespace
}  // namespace scenario

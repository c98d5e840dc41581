/*
 * Checks the byte layout of the grid, table and profile encodings, and that write_binary_files
 * puts these files into the workspace folder. The encoder tests build small grids, tables and
 * plans by hand and compare the hex text of their bytes. This pins each member's order, width and
 * little-endian byte order. WriteFilesTest writes a scenario with a 141-cell grid and a length-0
 * straight profile to a temporary folder. It then compares each file with the encoders' own
 * output.
 */
#include "output/binary_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/file_names.h"
#include "model/model_error.h"
#include "model/rounding.h"
#include "platform/posix_file_system.h"
#include "support/test_support.h"

namespace scenario {
namespace {

/// Bytes written as hexadecimal pairs, "01 2B 00".
std::string hex(const std::string& bytes) {
  // Each byte gives two digits, high nibble first, so 43 becomes "2B".
  static const char* const k_digits = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (!out.empty()) {
      out += ' ';
    }
    out += k_digits[b >> 4];
    out += k_digits[b & 0x0F];
  }
  return out;
}

/// The plan of a line of `length` metres without curves: (0, m) for metres 0 .. M - 2.
LineProfile straight_profile(std::int64_t length) {
  LineProfile profile;
  // The plan reaches length + 7000; straight_to stops at last - 2, so the last two metres stay
  // empty.
  const std::int64_t last = length + 7000;
  profile.create(last);
  profile.set_starting_points();
  profile.straight_to(last - 2);
  return profile;
}

TEST(GridFile, CellLayout) {
  TrackGrid grid;
  grid.create(1);
  TrackCell& signal = grid.at(0);
  signal.kind = k_kind_signal;
  signal.value_a = 43;
  signal.value_b = 11;
  signal.value_d = 7;
  signal.gradient = 100;
  // Every member distinct, to pin the order; 40000 keeps its low 16 bits.
  grid.at(1) = TrackCell{12, low16(40000), -2, 0x0304, 0x0506, 7, 8, 9, 10, 11, 255};
  // A cell is 15 bytes: kind as one byte, four 16-bit members little-endian (40000 as 40 9C, -2 as
  // FE FF), then six one-byte members.
  EXPECT_EQ(hex(encode_grid(grid)),
            "01 2B 00 0B 00 00 00 07 00 00 00 00 00 64 00 "
            "0C 40 9C FE FF 04 03 06 05 07 08 09 0A 0B FF");
}

TEST(GridFile, FifteenBytesPerCell) {
  for (std::int64_t length : {0, 241000}) {
    SCOPED_TRACE("L = " + std::to_string(length));
    TrackGrid grid;
    grid.create(grid_upper_index(length));
    // 2115 / 15 = 141 cells for length 0, and 74415 / 15 = 4961 cells for 241000.
    EXPECT_EQ(encode_grid(grid).size(), length == 0 ? 2115u : 74415u);
  }
}

TEST(TableFile, RecordLayout) {
  ScenarioTable table;
  // An empty table is 87 records of 34 bytes; a text adds its own length to its record only.
  EXPECT_EQ(encode_table(table).size(), 2958u);

  ScenarioEntry& slot = table[k_line_identity_slot];
  slot.num_1 = 1;
  slot.text = "Velmara_Ostrina2";
  slot.word_1 = 610;
  slot.num_4 = 31587;
  const std::string bytes = encode_table(table);
  ASSERT_EQ(bytes.size(), 2958u + 16);
  // The identity slot starts after 85 records of 34 bytes. Its text follows a 16-bit length (10 00
  // = 16), and 610 and 31587 appear as 62 02 and 63 7B 00 00.
  EXPECT_EQ(hex(bytes.substr(85 * 34, 50)),
            "00 01 00 00 00 00 00 00 00 00 00 00 00 00 10 00 " + hex("Velmara_Ostrina2") +
                " 62 02 00 00 00 00 00 00 00 00 00 00 00 00 63 7B 00 00");

  // Every member distinct, to pin the order.
  ScenarioTable ordered;
  ordered[0] = ScenarioEntry{1,      0x05040302, -2,     0x0A090807, 0x0B, "ab", 0x0D0C, 0x0F0E,
                             0x1110, 0x1312,     0x1514, 0x16,       0x17, 0x18, 0x19,   -3};
  // The 36 bytes are the 34-byte record plus the two bytes of "ab", with the length 02 00 before
  // them.
  EXPECT_EQ(hex(encode_table(ordered).substr(0, 36)),
            "01 02 03 04 05 FE FF FF FF 07 08 09 0A 0B 02 00 61 62 "
            "0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 FD FF FF FF");
}

TEST(ProfileFile, StraightPlan) {
  struct Case {
    std::int64_t length;
  };
  for (const Case& c : {Case{0}, Case{1000}}) {
    SCOPED_TRACE("L = " + std::to_string(c.length));
    const std::string bytes = encode_profile(straight_profile(c.length));
    // In each row, metres 0 and 1 are 4-byte integers, metres 2 to last - 2 are 10-byte reals, and
    // the last two are 2-byte empties. This makes a row 10 * last - 18 bytes: 69982 for L = 0, and
    // two rows make the size checked.
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(20 * c.length + 139964));
    const auto row_1 = static_cast<std::size_t>(10 * c.length + 69982);
    // Tag 02 is an integer with a 16-bit value; tag 05 is a real followed by the eight bytes of an
    // IEEE double.
    EXPECT_EQ(hex(bytes.substr(0, 8)), "02 00 00 00 02 00 00 00");
    EXPECT_EQ(hex(bytes.substr(8, 10)), "05 00 00 00 00 00 00 00 00 00");  // x of metre 2: 0.0
    EXPECT_EQ(hex(bytes.substr(row_1 - 4, 4)), "00 00 00 00");  // row 0 ends with two empty metres
    EXPECT_EQ(hex(bytes.substr(row_1, 8)), "02 00 00 00 02 00 01 00");
    EXPECT_EQ(hex(bytes.substr(row_1 + 8, 10)), "05 00 00 00 00 00 00 00 00 40");  // y = 2.0
    EXPECT_EQ(hex(bytes.substr(bytes.size() - 4)), "00 00 00 00");
  }
}

// Which metres hold a value, and of which kind, when the plan stopped early: metres 0 and 1 once
// the starting points are set, then the metres computed, the rest empty.
TEST(ProfileFile, MetresNotComputedAreEmpty) {
  LineProfile created;
  created.create(3);
  // create(3) holds metres 0 to 3 in two rows: eight empty elements of two zero bytes each.
  EXPECT_EQ(hex(encode_profile(created)), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");

  LineProfile started = created;
  started.set_starting_points();
  started.straight_to(2);
  // Metres 0 and 1 hold integers, metre 2 a real (0.0 in row 0, 2.0 in row 1), and metre 3 stays
  // empty.
  EXPECT_EQ(hex(encode_profile(started)),
            "02 00 00 00 02 00 00 00 05 00 00 00 00 00 00 00 00 00 00 00 "
            "02 00 00 00 02 00 01 00 05 00 00 00 00 00 00 00 00 40 00 00");

  // A plan of metre 0 alone takes its first starting point before metre 1 is refused.
  LineProfile single;
  single.create(0);
  EXPECT_THROW(single.set_starting_points(), ModelError);
  // Both rows hold metre 0 as integer 0 even though the call threw.
  EXPECT_EQ(hex(encode_profile(single)), "02 00 00 00 02 00 00 00");
}

class WriteFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.scenario_name = "Velmara_Ostrina2";
    state.train_code = "TX 2761";
    state.track_grid.create(140);
    state.line_profile = straight_profile(0);
  }
  std::filesystem::path file(const std::string& name) const { return folder / name; }

  testing::TempFolder folder;
  // The workspace writes through the real file system into the temporary folder.
  Workspace workspace{real_file_system(), folder.path()};
  BuildState state;
};

TEST_F(WriteFilesTest, WritesTheThreeFilesInOrder) {
  state.with_profile = 1;
  const std::vector<std::string> written = write_binary_files(state, workspace);
  const std::vector<std::string> expected = {
      "Velmara_Ostrina2_linea.dat", "Velmara_Ostrina2_TX 2761.sim", "Velmara_Ostrina2_TX 2761.dat"};
  EXPECT_EQ(written, expected);
  // 139964 bytes is the length-0 straight profile traced in ProfileFile.StraightPlan.
  EXPECT_EQ(testing::read_bytes(file(expected[0])).size(), 139964u);
  EXPECT_EQ(testing::read_bytes(file(expected[1])), encode_table(state.scenario_table));
  EXPECT_EQ(testing::read_bytes(file(expected[2])), encode_grid(state.track_grid));

  // A second run gives the same bytes.
  const std::string grid_before = testing::read_bytes(file(expected[2]));
  // Writing over the existing files must give identical bytes and leave exactly these three
  // entries in the folder.
  write_binary_files(state, workspace);
  EXPECT_EQ(testing::read_bytes(file(expected[2])), grid_before);
  EXPECT_EQ(testing::folder_entries(folder.path()),
            (std::vector<std::string>{expected[2], expected[1], expected[0]}));
}

TEST_F(WriteFilesTest, WithoutProfileTheOldProfileFileStays) {
  // A profile file made beforehand must survive a run with with_profile 0.
  testing::write_bytes(file(profile_file_name(state.scenario_name)), "old");
  state.with_profile = 0;
  state.line_profile.clear();
  const std::vector<std::string> written = write_binary_files(state, workspace);
  EXPECT_EQ(written.size(), 2u);
  EXPECT_EQ(testing::read_bytes(file(profile_file_name(state.scenario_name))), "old");
  // 2115 bytes is the 141-cell grid from SetUp, at 15 bytes a cell.
  EXPECT_EQ(testing::read_bytes(file(grid_file_name("Velmara_Ostrina2", "TX 2761"))).size(), 2115u);
}

}  // namespace
}  // namespace scenario

/*
 * Checks the line source that dati_linea writes, reading one WrittenDocument that is built once
 * and shared by every test. The tests pin the section headers to fixed line indices and check the
 * general section word for word. They also check the blank count after each comma of every record,
 * along with the numeric rules, counts and sample rows for curves, gradients, mountains, location
 * boards and speed boards. Record lines are split by fields_of, and the local numbers helper reads
 * their values with number_of. Any change to the line data means updating these counts, positions
 * and sample rows together.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "writers/writers.h"
#include "writers/written_document.h"

namespace scenario {
namespace {

using testing::fields_of;
using testing::lines_starting;
using testing::number_of;
using testing::WrittenDocument;

// The function-local static writes the document on the first call only, so every test reads the
// same lines and bytes.
const WrittenDocument& line_source() {
  static const WrittenDocument document = testing::write_document(dati_linea);
  return document;
}

const std::vector<std::string>& lines() {
  return line_source().lines;
}

/// The numbers after the keyword of a record line.
std::vector<long long> numbers(const std::string& line) {
  // Field 0 is the keyword and is skipped, so "curvas3,  900,  1000" gives {900, 1000}.
  std::vector<long long> values;
  const std::vector<std::string> fields = fields_of(line);
  for (std::size_t i = 1; i < fields.size(); ++i) {
    values.push_back(number_of(fields[i]));
  }
  return values;
}

// Matches whole lines only, blanks included, so a row with one blank more or less is not found.
bool contains(const std::vector<std::string>& haystack, const std::string& line) {
  return std::find(haystack.begin(), haystack.end(), line) != haystack.end();
}

TEST(LineSourceContentTest, FileHoldsTheSectionsInOrderAndEndsWithFine) {
  EXPECT_EQ(line_source().file_name, "Velmara_Ostrina2_linea.txt");
  // Indices 0 to 158, so [fine] at index 158 must be the last line.
  ASSERT_EQ(lines().size(), 159u);
  const std::map<std::size_t, std::string> headers = {
      {0, "[generale]"},   {9, "[curve]"},         {74, "[pendenze]"}, {100, "[montagne]"},
      {103, "[cartelli]"}, {155, "[indicazioni]"}, {158, "[fine]"}};
  // A line must start with '[' exactly when its index is in the map, so a header at the wrong
  // index fails, and so does a record starting with '['.
  for (std::size_t i = 0; i < lines().size(); ++i) {
    SCOPED_TRACE(lines()[i]);
    const bool is_header = lines()[i].front() == '[';
    EXPECT_EQ(is_header, headers.count(i) == 1) << "line " << i + 1;
    if (is_header) {
      EXPECT_EQ(lines()[i], headers.at(i));
    }
  }
  // Every line ends in CRLF, the last one included.
  EXPECT_TRUE(line_source().bytes.ends_with("[fine]\r\n"));
  EXPECT_EQ(line_source().bytes.find("riferimento"), std::string::npos);
}

TEST(LineSourceContentTest, GeneralSectionIsWrittenInFull) {
  const std::vector<std::string> expected = {"lunghezza percorso,    241000",
                                             "progressiva chilometrica uno,    0,    111000,    0",
                                             "progressiva chilometrica due,    0,    0,    0",
                                             "progressiva chilometrica tre,    0,    0,    0",
                                             "sfondo uno,    1",
                                             "sfondo due,    0",
                                             "sfondo tre,    0",
                                             "ripetizione segnali 4 codici,    0,    239000"};
  // Indices 1 to 8 lie between [generale] at 0 and [curve] at 9.
  EXPECT_EQ(std::vector<std::string>(lines().begin() + 1, lines().begin() + 9), expected);
}

TEST(LineSourceContentTest, RecordsKeepTheirBlankCountsAfterEachComma) {
  // One case per record section: an inclusive range of line indices, the keyword each line must
  // start with, and the number of blanks before each value.
  struct Case {
    std::size_t first, last;  // record lines, 0-based
    const char* keyword;
    std::vector<std::size_t> blanks;
  };
  // Each range lies between two header indices of the first test; for example, curves span 10 to
  // 73, which is the 64 lines the curve test counts.
  const Case cases[] = {{10, 73, "curva", {2, 2}},
                        {75, 99, "pendenza", {2, 3}},
                        {101, 102, "montagna", {3, 2, 2}},
                        {104, 154, "indicatori_vmax", std::vector<std::size_t>(9, 2)},
                        {156, 157, "cartello_indicatore", {2, 3}}};
  for (const Case& c : cases) {
    for (std::size_t i = c.first; i <= c.last; ++i) {
      const std::string& line = lines()[i];
      SCOPED_TRACE(line);
      // rfind from position 0 acts as a prefix test.
      ASSERT_EQ(line.rfind(c.keyword, 0), 0u);
      const std::vector<std::string> fields = fields_of(line);
      // There is one blank count per field after the keyword, so a missing or extra comma fails
      // here.
      ASSERT_EQ(fields.size(), c.blanks.size() + 1);
      for (std::size_t f = 0; f < c.blanks.size(); ++f) {
        const std::string& field = fields[f + 1];
        // This relies on fields_of keeping each field's leading blanks: the field "  900" gives 2.
        EXPECT_EQ(field.find_first_not_of(' '), c.blanks[f]);
        EXPECT_NE(field.back(), ' ');
      }
    }
  }
  // These hold for every line, headers included: no tabs, no blank before a comma and no trailing
  // blank.
  for (const std::string& line : lines()) {
    EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    EXPECT_EQ(line.find(" ,"), std::string::npos) << line;
    EXPECT_NE(line.back(), ' ') << line;
  }
}

TEST(LineSourceContentTest, CurvesFollowOneAnotherWithoutOverlapOnTheRaster) {
  // The prefix also matches the full keywords such as curvas3 and curvad3, which are counted per
  // keyword below.
  const std::vector<std::string> curves = lines_starting(lines(), "curva");
  ASSERT_EQ(curves.size(), 64u);
  std::map<std::string, int> per_keyword;
  // A start of -1 lets the first curve begin at 0, and an end of 0 puts no lower bound on it.
  long long previous_start = -1;
  long long previous_end = 0;
  int longest = 0;
  // The initial value is above the 3000 limit, so the first curve always sets it.
  long long shortest = 1000000;
  for (const std::string& line : curves) {
    SCOPED_TRACE(line);
    ++per_keyword[fields_of(line)[0]];
    const std::vector<long long> v = numbers(line);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0] % 50, 0);
    EXPECT_EQ(v[1] % 50, 0);
    EXPECT_GT(v[0], previous_start);
    // A curve may start exactly where the previous one ends but not before it; after "curvas3,
    // 900,  1000" the next start must be 1900 or later.
    EXPECT_GE(v[0], previous_end);
    EXPECT_GE(v[1], 100);
    EXPECT_LE(v[1], 3000);
    // This counts curves at the 3000 upper bound, and exactly one is expected.
    longest += v[1] == 3000 ? 1 : 0;
    shortest = std::min(shortest, v[1]);
    previous_start = v[0];
    previous_end = v[0] + v[1];
  }
  // The left keywords total 34 and the right ones 30, together the 64 curves asserted above.
  const std::map<std::string, int> expected = {{"curvas1", 4},  {"curvas2", 2}, {"curvas3", 6},
                                               {"curvas4", 15}, {"curvas5", 6}, {"curvas6", 1},
                                               {"curvad1", 2},  {"curvad2", 2}, {"curvad3", 6},
                                               {"curvad4", 12}, {"curvad5", 7}, {"curvad6", 1}};
  EXPECT_EQ(per_keyword, expected);
  EXPECT_EQ(longest, 1);
  EXPECT_EQ(shortest, 100);
  EXPECT_EQ(curves.front(), "curvas3,  900,  1000");
  EXPECT_EQ(curves.back(), "curvad3,  237300,  300");
  for (const char* row : {"curvad6,  93250,  250", "curvas6,  203550,  300",
                          "curvad3,  110600,  3000", "curvad4,  22450,  400"}) {
    EXPECT_TRUE(contains(curves, row)) << row;
  }
}

TEST(LineSourceContentTest, GradientsRiseInPositionWithinTheirRange) {
  const std::vector<std::string> gradients = lines_starting(lines(), "pendenza");
  // 25 lines, which matches the range 75 to 99 of the blank-count test.
  ASSERT_EQ(gradients.size(), 25u);
  long long previous = -1;
  std::map<long long, int> per_value;
  for (const std::string& line : gradients) {
    SCOPED_TRACE(line);
    const std::vector<long long> v = numbers(line);
    // Positions strictly rise, so no two gradients share a position.
    EXPECT_GT(v[0], previous);
    EXPECT_EQ(v[0] % 50, 0);
    previous = v[0];
    // The map is ordered by value, so begin() gives the lowest gradient and rbegin() the highest.
    ++per_value[v[1]];
  }
  EXPECT_EQ(per_value.begin()->first, -15);
  EXPECT_EQ(per_value.begin()->second, 1);
  EXPECT_EQ(per_value.rbegin()->first, 10);
  EXPECT_EQ(per_value.rbegin()->second, 1);
  // Ten of the 25 gradients are flat.
  EXPECT_EQ(per_value[0], 10);
  EXPECT_EQ(gradients.front(), "pendenza,  6000,   0");
  EXPECT_EQ(gradients.back(), "pendenza,  236000,   0");
  for (const char* row :
       {"pendenza,  8000,   6", "pendenza,  23800,   0", "pendenza,  26550,   -11",
        "pendenza,  30000,   -15", "pendenza,  94000,   10"}) {
    EXPECT_TRUE(contains(gradients, row)) << row;
  }
}

TEST(LineSourceContentTest, MountainsAndLocationBoardsAreWrittenInFull) {
  // Exactly these two rows are expected, in this order.
  EXPECT_EQ(lines_starting(lines(), "montagna"),
            (std::vector<std::string>{"montagna,   24350,  26350,  11",
                                      "montagna,   93350,  98200,  11"}));
  EXPECT_EQ(lines_starting(lines(), "cartello_indicatore"),
            (std::vector<std::string>{"cartello_indicatore,  97500,   (Km 208+500)",
                                      "cartello_indicatore,  212400,   (Km 323+402)"}));
}

TEST(LineSourceContentTest, SpeedBoardsComeInGroupsOfThreeAndSingles) {
  const std::vector<std::string> boards = lines_starting(lines(), "indicatori_vmax");
  ASSERT_EQ(boards.size(), 51u);
  std::vector<std::vector<long long>> v;
  for (const std::string& line : boards) {
    SCOPED_TRACE(line);
    v.push_back(numbers(line));
    const std::vector<long long>& b = v.back();
    // Nine numbers: a position, then four values that are written once and then repeated.
    ASSERT_EQ(b.size(), 9u);
    EXPECT_EQ(b[0] % 50, 0);
    EXPECT_EQ(std::vector<long long>(b.begin() + 1, b.begin() + 5),
              std::vector<long long>(b.begin() + 5, b.end()));  // right side repeats left
    // The three speeds never fall, and each is a multiple of 5 between 60 and 180.
    EXPECT_LE(b[1], b[2]);
    EXPECT_LE(b[2], b[3]);
    for (std::size_t s = 1; s <= 3; ++s) {
      EXPECT_EQ(b[s] % 5, 0);
      EXPECT_GE(b[s], 60);
      EXPECT_LE(b[s], 180);
    }
    // The position must rise strictly from one board to the next.
    if (v.size() > 1) {
      EXPECT_GT(b[0], v[v.size() - 2][0]);
    }
  }
  EXPECT_EQ(v.front()[0], 2950);
  EXPECT_EQ(v.back()[0], 237850);

  // Walk the boards: stripes 2, 1, 0 with equal values make a group, a lone 0 a single board.
  std::vector<std::vector<long long>> group_gaps;
  int singles = 0;
  // v[i][4] is the fourth value after the position; 0 marks a single board, and 2 starts a group
  // of three.
  for (std::size_t i = 0; i < v.size();) {
    if (v[i][4] == 0) {
      ++singles;
      ++i;
      continue;
    }
    // A group needs two more boards after i, so i + 2 must still be a valid index.
    ASSERT_LE(i + 2, v.size() - 1) << boards[i];
    ASSERT_EQ(v[i][4], 2) << boards[i];
    ASSERT_EQ(v[i + 1][4], 1) << boards[i + 1];
    ASSERT_EQ(v[i + 2][4], 0) << boards[i + 2];
    for (std::size_t s = 1; s <= 3; ++s) {
      // All three boards of a group share the same three speeds.
      EXPECT_EQ(v[i][s], v[i + 2][s]) << boards[i];
      EXPECT_EQ(v[i + 1][s], v[i + 2][s]) << boards[i + 1];
    }
    // The gaps between the group's positions: 19150, 19450 and 19750 give {300, 300}.
    group_gaps.push_back({v[i + 1][0] - v[i][0], v[i + 2][0] - v[i + 1][0]});
    i += 3;
  }
  // 18 singles plus 11 groups of three make the 51 boards.
  EXPECT_EQ(singles, 18);
  ASSERT_EQ(group_gaps.size(), 11u);
  int wide = 0;
  // Every group but the last has gaps of {350, 350} or {300, 300}; the last has {300, 250}.
  for (std::size_t g = 0; g + 1 < group_gaps.size(); ++g) {
    const bool is_wide = group_gaps[g] == std::vector<long long>{350, 350};
    EXPECT_TRUE(is_wide || (group_gaps[g] == std::vector<long long>{300, 300})) << g;
    wide += is_wide ? 1 : 0;
  }
  EXPECT_EQ(wide, 2);
  EXPECT_EQ(group_gaps.back(), (std::vector<long long>{300, 250}));

  // The lowest speeds belong to the last group alone.
  for (std::size_t i = 0; i + 3 < v.size(); ++i) {
    // Only the last three boards, the final group, may drop to 60.
    EXPECT_GT(v[i][1], 60) << boards[i];
  }
  EXPECT_EQ(boards.back(), "indicatori_vmax,  237850,  60,  65,  70,  0,  60,  65,  70,  0");
  for (const char* row : {"indicatori_vmax,  2950,  140,  160,  170,  0,  140,  160,  170,  0",
                          "indicatori_vmax,  19150,  100,  105,  110,  2,  100,  105,  110,  2",
                          "indicatori_vmax,  19450,  100,  105,  110,  1,  100,  105,  110,  1",
                          "indicatori_vmax,  19750,  100,  105,  110,  0,  100,  105,  110,  0"}) {
    EXPECT_TRUE(contains(boards, row)) << row;
  }
}

}  // namespace
}  // namespace scenario

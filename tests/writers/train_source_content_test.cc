/*
 * Checks the train source document record by record: the section headers and their order, the
 * fixed-width numeric fields of each record kind, and the values of the speed limits, stations and
 * signals. train_source() writes the document once into a static WrittenDocument. numbers and
 * stations() parse its comma-separated records, and Station works out the stretch each station
 * covers so the gaps between neighbours can be checked.
 */
#include <algorithm>
#include <map>
#include <set>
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

// Built on the first call and shared by every test in this file, so the writer runs once.
const WrittenDocument& train_source() {
  static const WrittenDocument document = testing::write_document(dati_treno);
  return document;
}

const std::vector<std::string>& lines() {
  return train_source().lines;
}

// Parses fields 1 to count as numbers, skipping field 0, the keyword. A shorter record gives fewer
// values instead of reading past its fields. Station records are read with 16 values and signals
// with 11.
std::vector<long long> numbers(const std::string& line, std::size_t count) {
  std::vector<long long> values;
  const std::vector<std::string> fields = fields_of(line);
  for (std::size_t i = 1; i <= count && i < fields.size(); ++i) {
    values.push_back(number_of(fields[i]));
  }
  return values;
}

bool contains(const std::vector<std::string>& haystack, const std::string& line) {
  return std::find(haystack.begin(), haystack.end(), line) != haystack.end();
}

/// A station record: its numbers and its name.
struct Station {
  std::vector<long long> v;  // position, type, length, ten further values, h, m, s
  std::string name;
  // Types 7 and 8 reach the full length before the position; other types reach half of it. A type
  // 12 station at 84250, 500 long, starts at 84000.
  long long start() const { return v[1] == 7 || v[1] == 8 ? v[0] - v[2] : v[0] - v[2] / 2; }
  // Types 7 and 8 reach the full length past the position; other types reach half of it, plus 50
  // when v[5] is nonzero. A station at 177450, 600 long, with v[5] = 1 ends at 177450 + 300 + 50 =
  // 177800.
  long long end() const {
    if (v[1] == 7 || v[1] == 8) {
      return v[0] + v[2];
    }
    return v[0] + v[2] / 2 + (v[5] != 0 ? 50 : 0);  // the third further value widens it
  }
};

// One Station per stazione record in file order, named by the last field without its leading
// blank.
std::vector<Station> stations() {
  std::vector<Station> result;
  for (const std::string& line : lines_starting(lines(), "stazione")) {
    result.push_back({numbers(line, 16), fields_of(line).back().substr(1)});
  }
  return result;
}

// Each section appears once, in a fixed order, and the file ends with an empty [codici] section
// and [fine]. No line holds a tab, and only orologio lines may end with a blank.
TEST(TrainSourceContentTest, FileHoldsTheSectionsInOrder) {
  EXPECT_EQ(train_source().file_name, "Velmara_Ostrina2_TX 2761-.txt");
  ASSERT_EQ(lines().size(), 198u);
  std::vector<std::string> headers;
  for (const std::string& line : lines()) {
    if (line.front() == '[') {
      headers.push_back(line);
    }
    EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    if (line.rfind("orologio", 0) != 0) {
      EXPECT_NE(line.back(), ' ') << line;
    }
  }
  EXPECT_EQ(headers,
            (std::vector<std::string>{"[generale]", "[aderenze]", "[vel_limite]", "[stazioni]",
                                      "[rallentamenti]", "[segnali]", "[codici]", "[fine]"}));
  EXPECT_EQ(lines()[196], "[codici]");
  EXPECT_EQ(lines()[197], "[fine]");
  EXPECT_TRUE(train_source().bytes.ends_with("[codici]\r\n[fine]\r\n"));
  EXPECT_EQ(train_source().bytes.find("riferimento"), std::string::npos);
}

// The first eight lines are fixed text; the orologio line keeps its wide gaps and its trailing
// blank. The single rallentamento record is compared whole.
TEST(TrainSourceContentTest, GeneralSectionAndAdhesionAreWrittenInFull) {
  const std::vector<std::string> expected = {"[generale]",
                                             "numero vetture,    12",
                                             "percentuale massa frenata,    135",
                                             "sabbia,    60",
                                             "orologio,    14              2             45 ",
                                             "[aderenze]",
                                             "aderenza,   0,    100",
                                             "[vel_limite]"};
  EXPECT_EQ(std::vector<std::string>(lines().begin(), lines().begin() + 8), expected);
  EXPECT_EQ(lines_starting(lines(), "rallentamento"),
            std::vector<std::string>{"rallentamento,  213950,    60,  200, 0,  1,  60"});
}

// Each record kind has a record count and a width for each field after the keyword. A number is
// right-aligned in its field, so "velocita,    2950,   170" splits into "    2950", 8 wide, and "
// 170", 6 wide.
TEST(TrainSourceContentTest, ColumnRecordsKeepTheirWidths) {
  struct Case {
    const char* keyword;
    std::size_t count;
    std::vector<std::size_t> widths;
  };
  const Case cases[] = {
      {"velocita", 29, {8, 6}},
      {"stazione", 35, {8, 3, 5, 3, 2, 2, 3, 1, 1, 3, 1, 1, 5, 4, 2, 2}},
      {"rallentamento", 1, {8, 6, 5, 2, 3, 4}},
      {"segnale", 120, {8, 4, 2, 2, 3, 2, 5, 3, 1, 1}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> records = lines_starting(lines(), c.keyword);
    EXPECT_EQ(records.size(), c.count) << c.keyword;
    for (const std::string& line : records) {
      SCOPED_TRACE(line);
      const std::vector<std::string> fields = fields_of(line);
      ASSERT_GE(fields.size(), c.widths.size() + 1);
      for (std::size_t f = 0; f < c.widths.size(); ++f) {
        const std::string& field = fields[f + 1];
        EXPECT_EQ(field.size(), c.widths[f]) << "field " << f + 1;
        EXPECT_NE(field.back(), ' ');
        // No blank follows the first nonblank character, so each value is one unbroken token.
        EXPECT_EQ(field.find(' ', field.find_first_not_of(' ')), std::string::npos);
      }
      if (fields.size() > c.widths.size() + 1) {  // the name or `tempo`: one blank, no width
        // At most one free-text field follows the numbers, and it starts with exactly one blank.
        ASSERT_EQ(fields.size(), c.widths.size() + 2);
        EXPECT_EQ(fields.back().front(), ' ');
        EXPECT_NE(fields.back()[1], ' ');
      }
    }
  }
}

// Positions rise strictly, 180 appears only at 35900, and 18290 is the only position off the 50
// raster.
TEST(TrainSourceContentTest, SpeedLimitsRiseInPositionFromZeroTo238750) {
  const std::vector<std::string> limits = lines_starting(lines(), "velocita");
  ASSERT_EQ(limits.size(), 29u);
  EXPECT_EQ(limits[0], "velocita,       0,   115");
  EXPECT_EQ(limits[1], "velocita,    2950,   170");
  EXPECT_EQ(limits.back(), "velocita,  238750,    70");
  EXPECT_TRUE(contains(limits, "velocita,   35900,   180"));
  EXPECT_TRUE(contains(limits, "velocita,   18290,   150"));
  long long previous = -1;
  std::set<long long> speeds;
  std::vector<long long> off_raster;
  for (const std::string& line : limits) {
    const std::vector<long long> v = numbers(line, 2);
    EXPECT_GT(v[0], previous) << line;
    previous = v[0];
    speeds.insert(v[1]);
    EXPECT_TRUE(v[1] != 180 || v[0] == 35900) << line;  // the highest limit stands once
    if (v[0] % 50 != 0) {
      off_raster.push_back(v[0]);
    }
  }
  EXPECT_EQ(speeds,
            (std::set<long long>{70, 75, 110, 115, 125, 130, 135, 140, 145, 150, 160, 170, 180}));
  EXPECT_EQ(off_raster, std::vector<long long>{18290});
}

// Each station stands on the 50 raster and has an upper-case name without commas. Only departure,
// Ancona at index 13 and arrival carry a time, and each station starts at least 350 after the
// previous one ends. The ten further values follow the usual pattern on 24 stations; they are all
// zero on exactly the 5 type 28 stations.
TEST(TrainSourceContentTest, StationsFollowTheStretchWithTheirTypesAndLengths) {
  const std::vector<Station> list = stations();
  ASSERT_EQ(list.size(), 35u);
  std::map<long long, int> types;
  std::map<long long, int> lengths;
  int usual = 0;
  int all_zero = 0;
  const std::vector<long long> usual_pattern = {0, 0, 0, 1, 1, 0, 4, 1, 1, 0};
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Station& s = list[i];
    SCOPED_TRACE(s.name);
    ++types[s.v[1]];
    ++lengths[s.v[2]];
    // v[3] to v[12], the ten values between the length and the time.
    const std::vector<long long> further(s.v.begin() + 3, s.v.begin() + 13);
    usual += further == usual_pattern ? 1 : 0;
    if (further == std::vector<long long>(10, 0)) {
      ++all_zero;
      EXPECT_EQ(s.v[1], 28);
    }
    EXPECT_EQ(s.v[0] % 50, 0);
    EXPECT_FALSE(s.name.empty());
    EXPECT_EQ(s.name.find_first_of("abcdefghijklmnopqrstuvwxyz,"), std::string::npos);
    const bool has_time = s.v[13] != 0 || s.v[14] != 0 || s.v[15] != 0;
    EXPECT_EQ(has_time, i == 0 || i == 13 || i == 34);
    if (i > 0) {
      // For example, station 12 ends at 87500, while Ancona, at 92850 and 700 long, starts at
      // 92500.
      EXPECT_GE(s.start() - 350, list[i - 1].end()) << "too close to " << list[i - 1].name;
    }
  }
  EXPECT_EQ(types, (std::map<long long, int>{{2, 2}, {4, 1}, {8, 1}, {12, 25}, {22, 1}, {28, 5}}));
  EXPECT_EQ(lengths, (std::map<long long, int>{{200, 1}, {400, 21}, {500, 7}, {600, 5}, {700, 1}}));
  EXPECT_EQ(usual, 24);
  EXPECT_EQ(all_zero, 5);

  // Departure and arrival, and Ancona as the 14th station after one that ends at 87500.
  EXPECT_EQ(list.front().v,
            (std::vector<long long>{0, 8, 500, 0, 0, 0, 1, 1, 0, 4, 1, 1, 1, 14, 3, 0}));
  EXPECT_EQ(list.back().v,
            (std::vector<long long>{238950, 2, 600, 1, 0, 0, 1, 1, 0, 2, 1, 1, 0, 15, 30, 0}));
  EXPECT_EQ(list[13].name, "ANCONA");
  EXPECT_EQ(list[12].end(), 87500);

  const std::vector<std::string> records = lines_starting(lines(), "stazione");
  // Records written verbatim. Names longer than the card's cell are stored whole here, blanks
  // around hyphens included.
  for (const char* row :
       {"stazione,   73900, 28,  400,  0, 0, 0,  0,0,0,  0,0,0,    0,   0, 0, 0, MARZOCCA",
        "stazione,   84250, 12,  500,  0, 0, 0,  1,1,0,  4,1,1,  110,   0, 0, 0, FALCONARA",
        "stazione,   92850,  2,  700,  0, 0, 0,  1,1,0,  4,1,1,   99,  14,55, 0, ANCONA",
        "stazione,  129550, 22,  400,  0, 0, 0,  0,0,0,  4,1,1,  101,   0, 0, 0, POTENZA PICENA "
        "- MONTELUPONE",
        "stazione,  135650,  4,  600,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, CIVITANOVA "
        "MARCHE-MONTEGRANARO",
        "stazione,  177450, 12,  600,  0, 0, 1,  1,1,0,  4,1,1,    0,   0, 0, 0, SAN BENEDETTO "
        "DEL TRONTO"}) {
    EXPECT_TRUE(contains(records, row)) << row;
  }
  // The slowdown lies between ROSETO and PINETO, as the slowdown order and the notes say.
  const auto at = [&](long long position) {
    return std::find_if(list.begin(), list.end(),
                        [&](const Station& s) { return s.v[0] == position; });
  };
  ASSERT_NE(at(210600), list.end());
  ASSERT_NE(at(219700), list.end());
  EXPECT_EQ(at(210600)->name, "ROSETO");
  EXPECT_EQ(at(219700)->name, "PINETO");
  // An iterator difference of 1 means PINETO comes right after ROSETO, with no station between.
  EXPECT_EQ(at(219700) - at(210600), 1);
}

// Signal positions rise strictly, value 1 is always 2, and value 6 is 2 from 100250 on. Exactly
// one record has a nonzero value 5. The only nonzero last values are 113 and 110, and 17230 is the
// only position off the 50 raster.
TEST(TrainSourceContentTest, SignalsCarryTheirValueCounts) {
  const std::vector<std::string> records = lines_starting(lines(), "segnale");
  ASSERT_EQ(records.size(), 120u);
  std::vector<std::vector<long long>> v;
  for (const std::string& line : records) {
    v.push_back(numbers(line, 11));
  }
  std::map<long long, int> s1;
  std::map<long long, int> s2;
  int rapp = 0;
  std::vector<long long> tempo;
  std::vector<long long> off_raster;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::vector<long long>& s = v[i];
    SCOPED_TRACE(records[i]);
    if (i > 0) {
      EXPECT_GT(s[0], v[i - 1][0]);
    }
    EXPECT_EQ(s[1], 2);
    ++s1[s[2]];
    ++s2[s[3]];
    EXPECT_TRUE(s[4] == 0 || s[4] == 1);
    rapp += s[5] != 0 ? 1 : 0;
    EXPECT_TRUE(s[6] >= 0 && s[6] <= 2);
    EXPECT_TRUE(s[6] == 2 || s[0] < 100250);
    EXPECT_TRUE(s[7] >= 0 && s[7] <= 3);
    EXPECT_TRUE(s[8] == 0 || s[8] == 1);
    EXPECT_TRUE(s[9] == 0 || s[9] == 1);
    if (s[10] != 0) {
      tempo.push_back(s[10]);
    }
    if (s[0] % 50 != 0) {
      off_raster.push_back(s[0]);
    }
  }
  EXPECT_EQ(s1[4], 111);
  EXPECT_EQ(s1[2] + s1[3] + s1[5], 9);
  // operator[] on s2 inserts keys 0 and 1 with a count of 0 if they are missing, so both sides
  // hold those keys. The check thus fixes values 3 and 6 at one record each and allows no value
  // other than 0, 1, 3 and 6.
  EXPECT_EQ(s2, (std::map<long long, int>{{0, s2[0]}, {1, s2[1]}, {3, 1}, {6, 1}}));
  EXPECT_EQ(rapp, 1);
  EXPECT_EQ(tempo, (std::vector<long long>{113, 110}));
  EXPECT_EQ(off_raster, std::vector<long long>{17230});
  EXPECT_EQ(v.front()[0], 2000);
  EXPECT_EQ(v.back()[0], 237900);
  // `dx` becomes 2 for good at 100250: a signal stands there, and the one before is not 2.
  const auto at_100250 =
      std::find_if(v.begin(), v.end(), [](const auto& s) { return s[0] == 100250; });
  ASSERT_NE(at_100250, v.end());
  // The record before 100250 must not already have value 6 equal to 2, so 100250 is where the
  // change starts.
  EXPECT_NE((at_100250 - 1)->at(6), 2);

  // First, second-to-last and last records, and five sample records, compared word for word.
  EXPECT_EQ(records.front(), "segnale,    2000,   2, 4, 0,  0, 0,    0,  0,0,0, 0");
  EXPECT_EQ(records[records.size() - 2], "segnale,  236450,   2, 5, 6,  0, 0,    2,  3,1,0, 0");
  EXPECT_EQ(records.back(), "segnale,  237900,   2, 2, 3,  1, 1,    2,  2,1,1, 0");
  for (const char* row : {"segnale,    7600,   2, 4, 1,  0, 0,    1,  3,1,0, 0",
                          "segnale,    8900,   2, 4, 1,  1, 0,    2,  2,1,1, 0",
                          "segnale,   17230,   2, 4, 1,  1, 0,    2,  2,1,1, 0",
                          "segnale,   31050,   2, 4, 1,  0, 0,    1,  3,1,0, 113",
                          "segnale,  199100,   2, 4, 1,  0, 0,    2,  3,1,0, 110"}) {
    EXPECT_TRUE(contains(records, row)) << row;
  }
}

// A pair is two consecutive signals with value 3 equal to 1 in both, and value 4 going from 0 to
// 1. Each of the 26 pairs must have a station of type 2, 4 or 12 between 850 and 1550 past its
// second signal.
TEST(TrainSourceContentTest, TwentySixSignalPairsStandBeforeStations) {
  std::vector<std::vector<long long>> v;
  for (const std::string& line : lines_starting(lines(), "segnale")) {
    v.push_back(numbers(line, 11));
  }
  const std::vector<Station> list = stations();
  int pairs = 0;
  // Writing i + 1 < size avoids unsigned underflow on an empty list and keeps v[i + 1] in range.
  for (std::size_t i = 0; i + 1 < v.size(); ++i) {
    const std::vector<long long>& first = v[i];
    const std::vector<long long>& second = v[i + 1];
    if (first[3] != 1 || second[3] != 1 || first[4] != 0 || second[4] != 1) {
      continue;
    }
    ++pairs;
    const bool before_station = std::any_of(list.begin(), list.end(), [&](const Station& s) {
      const long long distance = s.v[0] - second[0];
      return (s.v[1] == 2 || s.v[1] == 4 || s.v[1] == 12) && distance >= 850 && distance <= 1550;
    });
    EXPECT_TRUE(before_station) << "pair at " << first[0] << " and " << second[0];
  }
  EXPECT_EQ(pairs, 26);
}

}  // namespace
}  // namespace scenario

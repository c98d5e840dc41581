/*
 * Checks the train card document against a layout rebuilt here and against the train source
 * document. card() and train_source() each write their document once into a static
 * WrittenDocument, so every test reads the same lines. slice, page_head and filled_rows cut those
 * lines into frames, page heads and cells. The station names, times and speed limits of the train
 * source must reappear in the card's rows in the same order, and the two trailing template pages
 * keep their placeholders.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/windows_1252.h"
#include "writers/writers.h"
#include "writers/written_document.h"

namespace scenario {
namespace {

using testing::fields_of;
using testing::lines_starting;
using testing::WrittenDocument;

// Built on the first call and kept for the whole test binary, so the writer runs once however many
// tests read the card.
const WrittenDocument& card() {
  static const WrittenDocument document = testing::write_document(dati_scheda);
  return document;
}

const std::vector<std::string>& lines() {
  return card().lines;
}

// The card tests take their expected stations, times and limits from this document, built once in
// the same way.
const WrittenDocument& train_source() {
  static const WrittenDocument document = testing::write_document(dati_treno);
  return document;
}

// Keeps the first byte of each word and lowers the rest with windows_1252_lower; a word starts
// after a blank or a hyphen. "RIMINI" gives "Rimini", and "SAN BENEDETTO" gives "San Benedetto".
std::string capital_initials(const std::string& name) {
  std::string out;
  bool word_start = true;
  for (char c : name) {
    out += word_start ? c : windows_1252_lower(c);
    word_start = c == ' ' || c == '-';
  }
  return out;
}

// Frame pieces shared by every page: the top of the header boxes, the rule that closes a table,
// and an empty table row. That row shows the seven cell widths 5, 5, 10, 5, 28, 16 and 5, for 83
// characters in all.
const std::string k_top =
    "  ___________________                                               ______________";
const std::string k_table_rule =
    " |_____|_____|__________|_____|____________________________|________________|_____|";
const std::string k_blank_row =
    " |     |     |          |     |                            |                |     |";

/// The header box, class box and table header of a page, with the values it shows.
std::vector<std::string> page_head(const std::string& page, const std::string& number,
                                   const std::string& from, const std::string& to,
                                   const std::string& speed_class, const std::string& mass,
                                   const std::string& category, const std::string& blocked) {
  // resize both cuts and fills with blanks, so a long station name cannot push the box edge out of
  // its column.
  const auto pad = [](std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
  };
  // Gives the 14 lines of a page head. The from and to texts are padded to 45 so the class and
  // mass boxes start at the same column on both lines.
  return {k_top,
          " |                   |                    SCHEDA " + page +
              "               |              |",
          " |   TRENO n." + number + "   |" + pad(std::string(19, ' ') + "da: " + from, 45) + "|" +
              speed_class + "|",
          " |___________________|" + pad(std::string(20, ' ') + "a: " + to, 45) + "|" + mass + "|",
          std::string(67, ' ') + "|______________|",
          "  ___________________                ___________________",
          " |  CLASSIFICAZIONE  |              |  MASSA BLOCCATA   |       ",
          " |" + pad(std::string(8, ' ') + category, 19) + "|              |" +
              pad(std::string(6, ' ') + blocked, 19) + "|",
          " |___________________|              |___________________|",
          "",
          "  " + std::string(80, '_'),
          " | Vel.| Vel.| Progr Km |  No |   Localita' di  Servizio   |     Orario     | Rec |",
          " | Lim.|Marc.|          |  Rs |                            |                |     |",
          k_table_rule};
}

// Copies lines first to last, both included, so slice(2, 15) yields the 14 lines of a page head.
std::vector<std::string> slice(std::size_t first, std::size_t last) {
  return std::vector<std::string>(lines().begin() + static_cast<std::ptrdiff_t>(first),
                                  lines().begin() + static_cast<std::ptrdiff_t>(last) + 1);
}

// The file is Windows-1252, yet every byte stays below 128. Line lengths fall into fixed groups
// whose counts add up to the 202 lines: 156 framed lines of 83 characters, 19 empty lines, and the
// box and dotted lines. The bytes end with a table rule, CR LF, and an empty line.
TEST(TrainCardContentTest, LinesHaveTheirWidthsAndStayAscii) {
  EXPECT_EQ(card().file_name, "Velmara_Ostrina2_TX 2761_scheda_treno.txt");
  ASSERT_EQ(lines().size(), 202u);
  std::map<std::size_t, int> widths;
  for (const std::string& line : lines()) {
    ++widths[line.size()];
    for (char c : line) {
      EXPECT_LT(static_cast<unsigned char>(c), 128u) << line;
    }
  }
  EXPECT_EQ(widths, (std::map<std::size_t, int>{
                        {0, 19}, {56, 4}, {57, 8}, {64, 4}, {72, 2}, {81, 1}, {82, 8}, {83, 156}}));
  EXPECT_TRUE(lines().back().empty());
  EXPECT_TRUE(card().bytes.ends_with("|_____|\r\n\r\n"));
  EXPECT_EQ(card().bytes.find("riferimento"), std::string::npos);
}

TEST(TrainCardContentTest, PagesKeepTheirFrameAndTheTemplatePagesTheirPlaceholders) {
  ASSERT_EQ(lines().size(), 202u);
  const std::vector<std::string> train = lines_starting(train_source().lines, "stazione");
  // The first and last stazione records name the card's from and to stations. The name is the last
  // field without its leading blank, then passed through capital_initials.
  const std::string from = capital_initials(fields_of(train.front()).back().substr(1));
  const std::string to = capital_initials(fields_of(train.back()).back().substr(1));
  EXPECT_EQ(from, "Rimini");
  // The values the two filled pages show. The train number carries a leading blank to width 5,
  // matching the five x's of the placeholder; the class and mass boxes are 14 wide.
  const auto filled = [&](const std::string& page) {
    return page_head(page, " 2761", from, to, "    V250 C    ", "     135%     ", "TX", "680T");
  };
  const std::vector<std::string> placeholders = page_head(
      "0/0", "xxxxx", "xxxxxx", "xxxxxx", "    Vxxx C    ", "     xxx%     ", "xxx", "xxxT");

  // Document layout by index: two empty lines, page 1 head at 2-15, its rows at 16-46 and its foot
  // at 47-53. Page 2 head is at 54-67, its rows at 68-94, four empty rows at 95-98 and its foot at
  // 99-104. Two 46-line template pages follow at 105-150 and 155-200 with a separator between
  // them, then a final empty line.
  EXPECT_EQ(slice(0, 1), std::vector<std::string>(2, ""));
  EXPECT_EQ(slice(2, 15), filled("1/2"));
  EXPECT_EQ(slice(47, 53),
            (std::vector<std::string>{k_table_rule, "", "", "", std::string(81, '.'), "", ""}));
  EXPECT_EQ(slice(54, 67), filled("2/2"));
  EXPECT_EQ(slice(95, 98), std::vector<std::string>(4, k_blank_row));
  EXPECT_EQ(slice(99, 104),
            (std::vector<std::string>{k_table_rule, "", "", "", std::string(72, '.'), ""}));

  std::vector<std::string> template_page = placeholders;
  template_page.insert(template_page.end(), 31, k_blank_row);
  template_page.push_back(k_table_rule);
  EXPECT_EQ(slice(105, 150), template_page);
  EXPECT_EQ(slice(151, 154), (std::vector<std::string>{"", "", std::string(72, '.'), ""}));
  EXPECT_EQ(slice(155, 200), template_page);
  EXPECT_EQ(lines()[201], "");
  EXPECT_EQ(lines()[3].size(), 83u);  // the template's box edges stay in their columns
  EXPECT_EQ(lines()[4].size(), 83u);
  EXPECT_EQ(lines()[5].size(), 83u);
}

/// One filled table row cut into its seven cells.
struct Row {
  // Index into lines(), so a failing check can be traced to the row's text.
  std::size_t line;
  // 1 or 2; the indent of the time column depends on it.
  int page;
  // Text between bars with its blanks kept, so each cell's width can be checked.
  std::vector<std::string> cells;
};

// Rows 16-46 of page 1 and 68-94 of page 2 are cut into cells. A cell runs from after one bar up
// to the next, starting after the leading " |". A well-formed row therefore gives seven cells, and
// the empty text after the last bar is not a cell.
std::vector<Row> filled_rows() {
  std::vector<Row> rows;
  const auto add = [&](std::size_t first, std::size_t last, int page) {
    for (std::size_t i = first; i <= last; ++i) {
      const std::string& line = lines()[i];
      EXPECT_TRUE(line.starts_with(" |") && line.ends_with("|")) << line;
      std::vector<std::string> cells;
      std::size_t start = 2;
      for (std::size_t bar = line.find('|', start); bar != std::string::npos;
           bar = line.find('|', start)) {
        cells.push_back(line.substr(start, bar - start));
        start = bar + 1;
      }
      rows.push_back({i, page, cells});
    }
  };
  add(16, 46, 1);
  add(68, 94, 2);
  return rows;
}

// An empty or all-blank text gives "" because find_first_not_of returns npos.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    return "";
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Each of the 58 rows is one of three kinds: a station with a time, a station with a time and a
// speed, or a speed change without a time. Station rows must follow the stazione records, and
// speed cells must follow the velocita records, both in source order.
TEST(TrainCardContentTest, FilledRowsFollowTheStationsAndSpeedLimitsOfTheTrainSource) {
  ASSERT_EQ(lines().size(), 202u);
  const std::vector<Row> rows = filled_rows();
  ASSERT_EQ(rows.size(), 58u);

  std::vector<std::string> station_names;
  std::vector<std::string> station_times;
  for (const std::string& line : lines_starting(train_source().lines, "stazione")) {
    const std::vector<std::string> f = fields_of(line);
    station_names.push_back(f.back().substr(1));
    // Fields 14 and 15 of a stazione record are its hour and minute, joined unpadded, so the
    // departure reads "14:3" while the card writes "14.03".
    station_times.push_back(trimmed(f[14]) + ":" + trimmed(f[15]));
  }
  std::vector<std::string> limits;
  for (const std::string& line : lines_starting(train_source().lines, "velocita")) {
    // Field 2 of a velocita record is the speed.
    limits.push_back(trimmed(fields_of(line)[2]));
  }

  std::vector<std::string> card_names;
  std::vector<std::string> card_limits;
  std::vector<std::string> kilometres;
  int time_only = 0;
  int time_and_speed = 0;
  int speed_only = 0;
  std::string previous_time;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const Row& row = rows[r];
    const std::vector<std::string>& c = row.cells;
    SCOPED_TRACE(lines()[row.line]);
    ASSERT_EQ(c.size(), 7u);
    // Widths of the table frame; a cell of the wrong width would move every bar after it.
    const std::size_t widths[] = {5, 5, 10, 5, 28, 16, 5};
    for (std::size_t i = 0; i < 7; ++i) {
      EXPECT_EQ(c[i].size(), widths[i]) << "cell " << i + 1;
    }
    for (std::size_t i :
         {std::size_t{0}, std::size_t{1}}) {  // speeds: right-aligned, one blank after
      // Index 3 holds a speed's last digit: " 170 " and "  75 " both end their number there.
      EXPECT_TRUE(trimmed(c[i]).empty() || (c[i].back() == ' ' && c[i][3] != ' '));
    }
    // Column "No Rs" stays empty. The "Rec" column is empty or holds "1" or "0.5" in fixed
    // positions.
    EXPECT_EQ(c[3], "     ");
    EXPECT_TRUE(c[6] == "     " || c[6] == "  1  " || c[6] == " 0.5 ");
    // The station cell starts with exactly one blank.
    EXPECT_EQ(c[4][0], ' ');
    EXPECT_NE(c[4][1], ' ');
    // A kilometre value has seven characters with the point at index 3, like "121.030". Comparing
    // the strings therefore compares the numbers, and each value must exceed the one before.
    const std::string km = trimmed(c[2]);
    if (!km.empty()) {
      EXPECT_EQ(c[2][0], ' ');
      EXPECT_EQ(km.size(), 7u);
      EXPECT_EQ(km[3], '.');
      if (!kilometres.empty()) {
        EXPECT_GT(km, kilometres.back());
      }
      kilometres.push_back(km);
    }
    // Each row with a speed adds one limit. A marked speed in the second cell, when present, never
    // exceeds the limit in the first.
    const bool has_speed = !trimmed(c[0]).empty();
    const std::string time = trimmed(c[5]);
    if (has_speed) {
      card_limits.push_back(trimmed(c[0]));
      if (!trimmed(c[1]).empty()) {
        EXPECT_LE(testing::number_of(c[1]), testing::number_of(c[0]));
      }
    }
    // A row without a time must carry a speed. Its text, such as a signal or a kilometre marker,
    // is not counted as a station name.
    if (time.empty()) {
      EXPECT_TRUE(has_speed);
      ++speed_only;
      continue;
    }
    ++(has_speed ? time_and_speed : time_only);
    card_names.push_back(trimmed(c[4]));
    // The time column: nine blanks in the first row, one in the stop row, two in the last,
    // otherwise five on page 1 and four on page 2.
    std::size_t lead = row.page == 1 ? 5 : 4;
    if (r == 0) {
      lead = 9;
    } else if (time.find(" - ") != std::string::npos) {
      lead = 1;
    } else if (r + 1 == rows.size()) {
      lead = 2;
    }
    EXPECT_EQ(c[5].find_first_not_of(' '), lead);
    // Times have a two-digit hour, so comparing the strings keeps them in rising time order.
    EXPECT_GT(time, previous_time);
    previous_time = time;
  }
  // 29 + 6 = 35 timed rows, one per stazione record, plus 23 speed-only rows make the 58. The 6 +
  // 23 speed cells match the 29 velocita limits.
  EXPECT_EQ(time_only, 29);
  EXPECT_EQ(time_and_speed, 6);
  EXPECT_EQ(speed_only, 23);
  EXPECT_EQ(card_limits, limits);
  EXPECT_EQ(kilometres.front(), "111.040");
  EXPECT_EQ(kilometres.back(), "349.970");

  // The stations in the order of the train source; names too long for the cell are shortened.
  ASSERT_EQ(card_names.size(), station_names.size());
  for (std::size_t i = 0; i < card_names.size(); ++i) {
    // After its leading blank the 28-wide cell holds at most 27 characters. Longer names are
    // shortened but keep their first five characters.
    if (station_names[i].size() <= 27) {
      EXPECT_EQ(card_names[i], station_names[i]);
    } else {
      EXPECT_LE(card_names[i].size(), 27u);
      EXPECT_EQ(card_names[i].substr(0, 5), station_names[i].substr(0, 5));
    }
  }
  // "POTENZA PICENA - MONTELUPONE" has 28 characters and loses the blanks around its hyphen.
  // "CIVITANOVA MARCHE-MONTEGRANARO" has 29 and has its middle word cut to "M.".
  EXPECT_EQ(card_names[18], "POTENZA PICENA-MONTELUPONE");
  EXPECT_EQ(card_names[19], "CIVITANOVA M.-MONTEGRANARO");

  // The times the train source gives: departure, the stop at Ancona, arrival.
  EXPECT_EQ(station_times[0], "14:3");
  // The card pads the minute to two digits and puts a point between hour and minute.
  EXPECT_EQ(trimmed(rows.front().cells[5]), "14.03");
  EXPECT_EQ(station_times[13], "14:55");
  EXPECT_EQ(station_times[34], "15:30");
  EXPECT_EQ(trimmed(rows.back().cells[5]), "15.30");
}

// Six sample rows that must appear verbatim: a kilometre marker, a station with a time, a station
// with speeds and a "Rec" value, the stop row, and two signal rows, one with a marked speed and
// one without.
TEST(TrainCardContentTest, TellingRowsAreWrittenAsQuoted) {
  for (const char* row :
       {" | 170 | 155 | 114.000  |     | Cippo Km 114.000           |                |     |",
        " |     |     | 121.030  |     | RICCIONE                   |     14.10      |     |",
        " | 150 | 140 | 129.320  |     | CATTOLICA                  |     14.14      | 0.5 |",
        " |     |     | 204.000  |     | ANCONA                     | 14.52 - 14.55  | 0.5 |",
        " |  75 |  70 |          |     | Segn.Avv. Ancona           |                |     |",
        " | 145 |     |          |     | Segn.Avv. Alba Adriatica   |                |     |"}) {
    EXPECT_NE(std::find(lines().begin(), lines().end(), row), lines().end()) << row;
  }
}

}  // namespace
}  // namespace scenario

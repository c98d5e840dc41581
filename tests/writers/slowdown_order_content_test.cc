/*
 * Checks the slowdown order form that dati_rallentamenti writes. The first test compares every
 * line: the heading, one filled row for the single slowdown, 25 blank rows, a closing rule and a
 * fixed footer. It also requires table rows 82 characters wide and only ASCII bytes. The second
 * test ties the "Linea" line to the first and last station names of the train source.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "writers/writers.h"
#include "writers/written_document.h"

namespace scenario {
namespace {

using testing::WrittenDocument;

TEST(SlowdownOrderContentTest, FormHasOneRowAndRoomForTwentyFiveMore) {
  const WrittenDocument order = testing::write_document(dati_rallentamenti);
  EXPECT_EQ(order.file_name, "Velmara_Ostrina2_TX 2761_rallentamenti.txt");
  const std::string rule =
      " |___|____________________________|____________|__________|_________|____________|";
  const std::string blank_row =
      " |   |                            |            |          |         |            |";
  std::vector<std::string> expected = {
      "",
      std::string(31, ' ') + "Modulo M. 3",
      std::string(27, ' ') + "ORDINE DI RALLENTAMENTO",
      " " + std::string(80, '_'),
      "  Linea  RIMINI - PESCARA CENTRALE",
      "",
      "  Si ordina al macchinista del treno 2761  di effettuare i seguenti rallentamenti",
      "  " + std::string(79, '_'),
      " |   |                            |Inizio dopo |          |         |            |",
      " | N.|      FRA LE STAZIONI       | il cippo   | Velocita'|Lunghezza|Prescrizioni|",
      " |   |   (o nelle Stazioni di)    |chilometrico|          |   metri | specifiche |",
      rule,
      " | 1 |      ROSETO - PINETO       |  324.950   |    60    |   200   |   -----    |"};
  // 25 blank rows follow the one filled row.
  expected.insert(expected.end(), 25, blank_row);
  const std::vector<std::string> tail = {
      rule,
      "",
      std::string(14, ' ') + "Prescrizioni specifiche",
      " A - Da rispettare con tutto il treno (per i treni viaggiatori)",
      " B - Interessa anche la stazione di PEDASO",
      " D - Rallentamneto N. ... e N. ...  sono contigui",
      " C - Da rispettare dalle ore ....  alle ore ..... di tutti",
      "     i giorni esclusi i seguenti:........."};
  expected.insert(expected.end(), tail.begin(), tail.end());
  // 13 heading and filled lines, 25 blank rows and 8 closing lines make 46.
  ASSERT_EQ(expected.size(), 46u);
  EXPECT_EQ(order.lines, expected);

  for (const std::string& line : order.lines) {
    // Every table line, rules included, is 82 characters wide.
    if (line.starts_with(" |")) {
      EXPECT_EQ(line.size(), 82u) << line;
    }
    for (char c : line) {
      // Only ASCII is allowed here, which is why the header writes Velocita' instead of an
      // accented letter.
      EXPECT_LT(static_cast<unsigned char>(c), 128u) << line;
    }
  }
  // The last line also ends in CRLF.
  EXPECT_TRUE(order.bytes.ends_with("seguenti:.........\r\n"));
}

TEST(SlowdownOrderContentTest, LineNameJoinsTheFirstAndLastStationOfTheTrainSource) {
  const WrittenDocument train = testing::write_document(dati_treno);
  const std::vector<std::string> stations = testing::lines_starting(train.lines, "stazione");
  ASSERT_FALSE(stations.empty());
  const auto name = [](const std::string& line) {
    return testing::fields_of(line).back().substr(1);
  };
  const WrittenDocument order = testing::write_document(dati_rallentamenti);
  ASSERT_GT(order.lines.size(), 4u);
  // Index 4 is the "Linea" line, and each name loses its first character, as in the notes test.
  EXPECT_EQ(order.lines[4], "  Linea  " + name(stations.front()) + " - " + name(stations.back()));
}

}  // namespace
}  // namespace scenario

/*
 * Checks the notes file that dati_note writes: its name, its twelve lines, the paragraph's
 * Windows-1252 bytes, the title and the indented signature. The document is written once and
 * shared through notes. The expected title comes from the first and last station records of the
 * train source, passed through capital_initials. Because of this the test follows any change to
 * those station names.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/windows_1252.h"
#include "writers/writers.h"
#include "writers/written_document.h"

namespace scenario {
namespace {

using testing::WrittenDocument;

// The function-local static writes the notes only once for both tests.
const WrittenDocument& notes() {
  static const WrittenDocument document = testing::write_document(dati_note);
  return document;
}

/// "PESCARA CENTRALE" as "Pescara Centrale": a capital at the start of each word.
std::string capital_initials(const std::string& name) {
  // Every character except the first of a word is lowered, and only a blank or a hyphen starts a
  // new word, so "PORTO D'ASCOLI" becomes "Porto D'ascoli".
  std::string out;
  bool word_start = true;
  for (char c : name) {
    out += word_start ? c : windows_1252_lower(c);
    word_start = c == ' ' || c == '-';
  }
  return out;
}

/// The names of the first and the last station of the train source.
std::pair<std::string, std::string> stretch_ends() {
  // This writes the train source again on each call, independently of notes().
  const WrittenDocument train = testing::write_document(dati_treno);
  const std::vector<std::string> records = testing::lines_starting(train.lines, "stazione");
  const auto name = [](const std::string& line) {
    // The name is the last field without its first character.
    return testing::fields_of(line).back().substr(1);
  };
  return {name(records.front()), name(records.back())};
}

TEST(NotesContentTest, TwelveLinesWithTheParagraphInWindows1252) {
  EXPECT_EQ(notes().file_name, "Velmara_Ostrina2_TX 2761_note.txt");
  const std::vector<std::string>& lines = notes().lines;
  ASSERT_EQ(lines.size(), 12u);
  const std::vector<std::string> paragraph = {
      "La ripetizione dei segnali è a 4 codici, quindi la velocità massima per il nostro Eurostar "
      "è "
      "di",
      "180 Km/h avendo una massa frenata del 135%. Troverete dei ritardi di apertura di alcuni "
      "segnali",
      "che quindi rallenteranno la corsa, così lo scenario è reso un pò più dinamico e divertente.",
      "E' stato tolto il rallentamento a Porto D'Ascoli e aggiunto tra le stazioni di Roseto e "
      "Pineto",
      "come nella realtà. Se rispettate le velocità di marcia avrete comunque un certo anticipo "
      "rispetto",
      "alla tabella di marcia così non avrete dei ritardi in caso di rallentamento, in generale",
      "comunque non è necessario superare i 160 Km/h.",
      "Buon divertimento.",
      ""};
  // Index 0 is the title, indices 1 to 9 are the paragraph and 10 and 11 the signature; the
  // expected UTF-8 text is converted before comparing.
  for (std::size_t i = 0; i < paragraph.size(); ++i) {
    EXPECT_EQ(lines[i + 1], utf8_to_windows_1252(paragraph[i])) << "line " << i + 2;
  }
  // 95 bytes counts each accented letter as one byte, as shown at index 27.
  EXPECT_EQ(lines[1].size(), 95u);
  EXPECT_EQ(static_cast<unsigned char>(lines[1][27]), 232u);  // "è", one byte
  for (std::size_t i = 1; i <= 7; ++i) {
    EXPECT_LE(lines[i].size(), 97u) << "line " << i + 1;
  }
  // The last line is left out because it must end in ") ".
  for (std::size_t i = 0; i < 11; ++i) {
    EXPECT_TRUE(lines[i].empty() || lines[i].back() != ' ') << "line " << i + 1;
  }
  // The empty paragraph line at index 9 shows up as two CRLFs in a row.
  EXPECT_NE(notes().bytes.find("\r\n\r\n"), std::string::npos);  // the empty tenth line
  EXPECT_FALSE(notes().bytes.starts_with("\xEF\xBB\xBF"));
  EXPECT_EQ(notes().bytes.find("riferimento"), std::string::npos);
}

TEST(NotesContentTest, TitleAndSignatureFollowTheirLayouts) {
  const std::vector<std::string>& lines = notes().lines;
  ASSERT_EQ(lines.size(), 12u);
  const auto [first, last] = stretch_ends();
  const std::string title_start = "Simulazione del tratto " + capital_initials(first) + " - " +
                                  capital_initials(last) + " del TX 2761 ";
  ASSERT_TRUE(lines[0].starts_with(title_start)) << lines[0];
  // The rest of the title must be "X - Y." with text on both sides of the dash and a single period
  // at the very end.
  const std::string journey = lines[0].substr(title_start.size());
  const std::size_t dash = journey.find(" - ");
  ASSERT_NE(dash, std::string::npos) << lines[0];
  EXPECT_GT(dash, 0u);
  EXPECT_GT(journey.size(), dash + 4);
  EXPECT_TRUE(journey.ends_with(".")) << lines[0];
  EXPECT_EQ(journey.find('.'), journey.size() - 1);

  // The signature lines are indented by 18 and 17 blanks.
  EXPECT_EQ(lines[10].find_first_not_of(' '), 18u);
  EXPECT_NE(lines[10].back(), ' ');
  EXPECT_EQ(lines[11].find_first_not_of(' '), 17u);
  EXPECT_EQ(lines[11][17], '(');
  EXPECT_TRUE(lines[11].ends_with(") ")) << lines[11];
  // Dropping 18 leading and 2 trailing characters leaves the text inside the parentheses, which
  // must hold '@' with text before it.
  const std::string address = lines[11].substr(18, lines[11].size() - 20);
  const std::size_t at = address.find('@');
  ASSERT_NE(at, std::string::npos) << address;
  EXPECT_GT(at, 0u);
  const std::string domain = address.substr(at + 1);
  EXPECT_TRUE(domain == "example.org" || domain == "example.com" || domain == "example.net")
      << domain;
  EXPECT_TRUE(notes().bytes.ends_with(") \r\n"));
}

}  // namespace
}  // namespace scenario

// The driver's documents made from the sources (`documents`), on the examples' scenario and on
// the program's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compile/compile_scenario.h"
#include "scenario_tool/documents/document_names.h"
#include "scenario_tool/documents/document_reader.h"
#include "scenario_tool/documents/document_render.h"
#include "support/test_support.h"
#include "tools/documents_fixture.h"
#include "writers/document_content.h"
#include "writers/train_card_layout.h"

namespace scenario::testing {
namespace {

using namespace documents;

// Runs `documents` on the examples' scenario with no details file, then checks its report on
// standard output and each of the three documents: the train card, the slowdown order and the
// notes.
TEST(DocumentsCommand, WritesTheExamplesDocumentsInTheProgramsLayouts) {
  TempFolder folder;
  const ToolRun run = make_documents(folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Each value the sources cannot give must be named on standard output together with how it was
  // left; "wrote " shows the writing itself was reported.
  for (const char* said : {"wrote ", "the speed class, left as \"Vxxx C\"",
                           "the locked mass, left as \"xxxT\"", "the running speed, left blank",
                           "the arrival at CASTELROSSO, left out", "notes: free text, left out"}) {
    EXPECT_NE(run.out.find(said), std::string::npos) << said << "\n" << run.out;
  }

  // One page of the card: the program's header and class boxes, 31 rows, the rule, an empty line.
  const std::vector<std::string> card = lines_of(folder / k_card);
  // The header and class boxes take 2 + 5 + 4 + 1 + 4 = 16 lines, so the 31 rows take indices 16
  // to 46, and the rule and the empty line bring the page to 49 lines.
  ASSERT_EQ(card.size(), 2U + 5 + 4 + 1 + 4 + 31 + 1 + 1);
  // With no details given, the speed-class box holds the placeholder "Vxxx C" named in the report.
  EXPECT_EQ(card[3],
            " |                   |                    SCHEDA 1/1               |              |");
  EXPECT_EQ(card[4],
            " |   TRENO n. 3105   |                   da: Valdora               |    Vxxx C    |");
  EXPECT_EQ(card[5],
            " |___________________|                    a: Pievescura            |     120%     |");
  // The class box shows the train's category, and the locked mass stays as the placeholder "xxxT".
  EXPECT_EQ(card[9], " |        R          |              |      xxxT         |");
  // `rows[i]` is `card[16 + i]`; only the first eight rows are filled.
  const std::vector<std::string> rows(card.begin() + 16, card.begin() + 47);
  EXPECT_EQ(rows[0],
            " | 100 |     | 42.000   |     | VALDORA                    |         8.15   |     |");
  EXPECT_EQ(rows[1],
            " | 130 |     | 44.000   |     |                            |                |     |");
  // The arrival at CASTELROSSO is reported as left out, so its time field holds only 8.23; with an
  // arrival given, the details test expects "8.21 - 8.23" in this place.
  EXPECT_EQ(rows[2],
            " |     |     | 51.000   |     | CASTELROSSO                |     8.23       |     |");
  EXPECT_EQ(rows[7],
            " |     |     | 71.000   |     | PIEVESCURA                 |  8.41          |     |");
  // After PIEVESCURA, at row 7, each remaining row must be the card's blank row.
  for (std::size_t i = 8; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i], std::string(k_card_blank_row));
  }
  // The boxed lines come in three widths: 64 for the classification box, 57 for the other short
  // boxes, 83 for the rows and their frame.
  for (std::size_t i = 2; i < card.size(); ++i) {
    if (card[i].starts_with(" |")) {
      EXPECT_EQ(card[i].size(), card[i].find("CLASSIFICAZIONE") != std::string::npos ? 64U
                                : card[i].size() < 60                                ? 57U
                                                                                     : 83U)
          << card[i];
    }
  }

  const std::vector<std::string> order = lines_of(folder / k_order);
  // The slowdown order has a fixed form of 46 lines whatever the number of slowdowns.
  ASSERT_EQ(order.size(), 46U);  // the program's form: one slowdown, 25 blank rows
  EXPECT_EQ(order[4], "  Linea  VALDORA - PIEVESCURA");
  EXPECT_EQ(order[6],
            "  Si ordina al macchinista del treno 3105  di effettuare i seguenti rallentamenti");
  // The single slowdown row gives its number, the stretch between stations, the start at km
  // 58.000, 60 Km/h and 300 metres.
  EXPECT_EQ(order[12],
            " | 1 |CASTELROSSO - SAN VITO ALTO |   58.000   |    60    |   300   |   -----    |");

  // The notes are read as raw bytes, so their CR LF line ends and Windows-1252 characters appear
  // in the expected text as they are written.
  const std::string notes = read_bytes(folder / k_notes);
  EXPECT_TRUE(
      notes.starts_with("Simulazione del tratto Valdora - Pievescura del R 3105.\r\n"
                        "La ripetizione dei segnali \xE8 a 4 codici, quindi la velocit\xE0 "
                        "massima \xE8 di 130 Km/h avendo una\r\n"));
  // The slowdown sentence wraps onto a second line, so the line break lies inside the expected
  // text.
  EXPECT_NE(notes.find("C'\xE8 un rallentamento a 60 Km/h tra le stazioni di Castelrosso e San "
                       "Vito\r\nAlto (dal km 58.000 per 300 metri).\r\n"),
            std::string::npos);
  // No line of the notes may be longer than 97 bytes.
  for (const std::string& line : split_crlf(notes)) {
    EXPECT_LE(line.size(), 97U);
  }
}

// A train source with every `stazione` line removed must still give all three documents and the
// 130 Km/h top speed in the notes, and `check` must accept those documents with no warning.
TEST(DocumentsCommand, ATrainWithoutStationsStillGetsItsDocumentsAndTheirFacts) {
  TempFolder folder;
  const fs::path line = folder / "Valdora_linea.txt";
  const fs::path train = folder / "Valdora_R 3105-.txt";
  fs::copy_file(k_line, line);
  std::string source;
  for (const std::string& l : split_crlf(read_bytes(k_train))) {
    // Every line that starts with "stazione" is dropped; the others are joined again with CR LF.
    source += l.starts_with("stazione") ? "" : l + "\r\n";
  }
  write_bytes(train, source);
  const ToolRun run = run_tool({"documents", "--line", line.string(), "--train", train.string(),
                                "--out", (folder / "out").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> notes = lines_of(folder / "out" / k_notes);
  ASSERT_GE(notes.size(), 2U);
  EXPECT_NE(notes[1].find("massima \xE8 di 130 Km/h"), std::string::npos) << notes[1];
  // `check` reads the same sources and the folder just written, and must end with status 0.
  const ToolRun check = run_tool({"check", "--line", line.string(), "--train", train.string(),
                                  "--documents", (folder / "out").string()});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.err.find("warning"), std::string::npos) << check.err;
}

// A details file gives what the sources cannot: each value is placed in the card or notes, and an
// entry naming no row of the card is reported on standard error without failing the run. Then
// three details files are refused: the card's own path, a character outside Windows-1252, and a
// misspelled key.
TEST(DocumentsCommand, FillsWhatTheDetailsGiveAndNamesWhatItCannotPlace) {
  TempFolder folder;
  // Entries are "key = value" lines, and a line starting with # is ignored; the keys at a
  // kilometre must match a row of the card.
  write_bytes(folder / "details.txt",
              "# what the sources cannot give\n"
              "speed class = V160 C\n"
              "locked mass = 420T\n"
              "origin city = Valdora Alta\n"
              "destination city = Pievescura\n"
              "author = Anna Rossi\n"
              "e-mail = anna@example.org\n"
              "note = Buon viaggio.\n"
              "arrival at castelrosso = 8.21\n"
              "running speed at 44.000 = 120\n"
              "reference at 44.000 = Galleria Nord\n"
              "recovery at VALDORA = 1\n"
              "reference at 45.000 = Nowhere\n");
  const ToolRun run =
      make_documents(folder / "out", {"--details", (folder / "details.txt").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("reference at 45.000 = Nowhere: no row of the card is 45.000"),
            std::string::npos)
      << run.err;
  // With the speed class given, the report no longer names it as left out.
  EXPECT_EQ(run.out.find("speed class"), std::string::npos) << run.out;
  const std::vector<std::string> card = lines_of(folder / "out" / k_card);
  EXPECT_EQ(card[4],
            " |   TRENO n. 3105   |                   da: Valdora               |    V160 C    |");
  EXPECT_EQ(card[9], " |        R          |              |      420T         |");
  // The recovery given for VALDORA fills the last column of its row; at 44.000 the running speed
  // 120 fills the second column, and the reference takes the place column.
  EXPECT_EQ(card[16],
            " | 100 |     | 42.000   |     | VALDORA                    |         8.15   |  1  |");
  EXPECT_EQ(card[17],
            " | 130 | 120 | 44.000   |     | Galleria Nord              |                |     |");
  EXPECT_EQ(card[18],
            " |     |     | 51.000   |     | CASTELROSSO                | 8.21 - 8.23    |     |");
  const std::vector<std::string> notes = lines_of(folder / "out" / k_notes);
  // The origin and destination cities are added to the end of the notes' first sentence.
  EXPECT_EQ(notes.front(),
            "Simulazione del tratto Valdora - Pievescura del R 3105 Valdora Alta - Pievescura.");
  // The notes end with the given note, an empty line, the author indented by 18 spaces, and the
  // e-mail in parentheses, indented by 17 and followed by one space.
  EXPECT_EQ(notes.end()[-4], "Buon viaggio.");
  EXPECT_EQ(notes.end()[-3], "");
  EXPECT_EQ(notes.end()[-2], std::string(18, ' ') + "Anna Rossi");
  EXPECT_EQ(notes.back(), std::string(17, ' ') + "(anna@example.org) ");

  // The documents are never written over a file the command reads.
  write_bytes(folder / "out" / k_card, "");
  // The card just written is given as the details file; the command refuses with status 1 before
  // writing, so the card stays empty.
  const ToolRun over =
      make_documents(folder / "out", {"--details", (folder / "out" / k_card).string()});
  EXPECT_EQ(over.status, 1);
  EXPECT_NE(over.err.find("would be written over the details file"), std::string::npos) << over.err;
  EXPECT_EQ(read_bytes(folder / "out" / k_card), "");

  write_bytes(folder / "arrow.txt", "note = Buon viaggio \u2192 Pievescura\n");
  const ToolRun arrow =
      make_documents(folder / "out", {"--details", (folder / "arrow.txt").string()});
  // Status 2 marks a details file that cannot be read, here a character with no Windows-1252 byte;
  // the error gives its file and line.
  EXPECT_EQ(arrow.status, 2);
  EXPECT_NE(arrow.err.find("arrow.txt:1: the character U+2192 is not in Windows-1252"),
            std::string::npos)
      << arrow.err;

  write_bytes(folder / "bad.txt", "speed class = V160 C\nspeed klass = x\n");
  const ToolRun bad = make_documents(folder / "out", {"--details", (folder / "bad.txt").string()});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("bad.txt:2: no detail is called \"speed klass\""), std::string::npos)
      << bad.err;
}

/// The rows of the card made from the program's sources, field by field against the program's
/// own card: every station and speed change the sources give is there, at the kilometre within
/// 50 m and at the minute; what differs is listed.
TEST(ProgramDocuments, RowsFromTheSourcesAgreeWithTheProgramsCardAndOrder) {
  // The program's own sources are compiled in memory instead of running the tool, so the facts and
  // the made documents can be compared with the program's card and order lines.
  CompileRequest request;
  const std::string line = read_bytes(k_program_line);
  const std::string train = read_bytes(k_program_train);
  request.line = SourceInput{line, "l"};
  request.train = SourceInput{train, "t"};
  request.scenario_name = "Velmara_Ostrina2";
  request.train_code = "TX 2761";
  const CompileOutcome outcome = compile_scenario(request);
  ASSERT_TRUE(outcome.succeeded());
  const tool::DocumentFacts facts = tool::document_facts(outcome.state);
  // No details are given, so every value the sources lack stays unfilled.
  const tool::MadeDocuments made = tool::make_documents(facts, {});
  const auto program_lines = [](std::span<const std::string_view> lines) {
    return std::vector<std::string>(lines.begin(), lines.end());
  };
  // Both cards go through the same reader, so their rows can be compared field by field.
  const tool::ReadCard ours = tool::read_card(made.card);
  const tool::ReadCard theirs = tool::read_card(program_lines(train_card_lines()));
  // Two pages, as the program's filled pages: the same lines hold the boxes, rules and rows.
  const std::vector<std::string> program_card = program_lines(train_card_lines());
  // Both pages are 101 lines; each made line must have the program's width and hold its rules ("
  // |_") and page marks (SCHEDA) on the same lines.
  ASSERT_EQ(made.card.size(), 101U);
  for (std::size_t i = 0; i < made.card.size(); ++i) {
    SCOPED_TRACE(program_card[i]);
    const std::string& made_line = made.card[i];
    EXPECT_EQ(made_line.size(), program_card[i].size());
    EXPECT_EQ(made_line.starts_with(" |_"), program_card[i].starts_with(" |_"));
    EXPECT_EQ(made_line.find("SCHEDA") == std::string::npos,
              program_card[i].find("SCHEDA") == std::string::npos);
  }
  // Two station names are longer than the card's 27-character field, so they are cut and each cut
  // is reported.
  EXPECT_EQ(made.cut, (std::vector<std::string>{
                          "train card: \"POTENZA PICENA - MONTELUPONE\" cut to \"POTENZA PICENA - "
                          "MONTELUPON\" (27 characters)",
                          "train card: \"CIVITANOVA MARCHE-MONTEGRANARO\" cut to \"CIVITANOVA "
                          "MARCHE-MONTEGRAN\" (27 characters)"}));
  ASSERT_EQ(ours.rows.size(), 58U);
  ASSERT_EQ(theirs.rows.size(), 58U);

  std::vector<std::string> rest;
  std::size_t stations = 0;
  std::size_t changes = 0;
  // The two cards' rows are walked in step: speed limits must match exactly, and places differ
  // only in the ways that `rest` collects.
  for (std::size_t i = 0; i < ours.rows.size(); ++i) {
    const tool::ReadCardRow& a = ours.rows[i];
    const tool::ReadCardRow& b = theirs.rows[i];
    SCOPED_TRACE(b.place.text);
    EXPECT_EQ(a.limit.text, b.limit.text);  // every speed change, in the same rows
    changes += a.limit.empty() ? 0U : 1U;
    // A row with no place in our card must still fall within 50 m of the program's kilometre; if
    // the program's row has no kilometre, the difference is recorded instead.
    if (a.place.empty()) {
      if (b.km.empty()) {
        rest.push_back(b.place.text + ": no kilometre (the sources: " + a.km.text + ")");
      } else {
        EXPECT_LE(std::abs(*tool::read_km(a.km.text) - *tool::read_km(b.km.text)), 50);
      }
      continue;
    }
    // Each row with a place takes the next station from the facts, so stations must come in the
    // same order in both cards.
    const std::string& name = facts.stations[stations++].name;
    if (a.place.text != b.place.text) {
      // A place written differently must still name the same station in both cards; the difference
      // is recorded as shortened.
      EXPECT_TRUE(tool::names_station(a.place.text, name));
      EXPECT_TRUE(tool::names_station(b.place.text, name));
      rest.push_back(b.place.text + ": shortened");
    }
    const std::int64_t apart = std::abs(*tool::read_km(a.km.text) - *tool::read_km(b.km.text));
    if (apart > 50) {
      rest.push_back(b.place.text + ": km " + b.km.text + ", " + std::to_string(apart) +
                     " m from the chainage");
    }
    if (a.time.empty()) {
      rest.push_back(b.place.text + ": " + b.time.text + " (no time in the sources)");
    } else {
      // The program's time must end with ours: a field of "8.21 - 8.23" accepts ours of "8.23".
      EXPECT_TRUE(b.time.text.ends_with(a.time.text)) << a.time.text << " " << b.time.text;
    }
  }
  // The counts fix the walk: 35 stations, 29 speed changes, and 32 places the sources give no time
  // for.
  EXPECT_EQ(stations, 35U);
  EXPECT_EQ(changes, 29U);
  std::size_t untimed = 0;
  for (const std::string& r : rest) {
    untimed += r.ends_with("(no time in the sources)") ? 1U : 0U;
  }
  EXPECT_EQ(untimed, 32U);
  // Once the untimed places are removed, exactly eight differences remain, and all are listed.
  std::erase_if(rest, [](const std::string& r) { return r.ends_with("(no time in the sources)"); });
  EXPECT_EQ(rest, (std::vector<std::string>{
                      "Segn.Avv. Fano: no kilometre (the sources: 154.000)",
                      "Segn.Avv. Senigallia: no kilometre (the sources: 175.800)",
                      "Segn.Avv. Ancona: no kilometre (the sources: 202.500)",
                      "ANCONA: km 204.000, 150 m from the chainage",
                      "POTENZA PICENA-MONTELUPONE: shortened",
                      "CIVITANOVA M.-MONTEGRANARO: shortened",
                      "Segn.Avv. Alba Adriatica: no kilometre (the sources: 297.400)",
                      "Segn.Avv. Pescara: no kilometre (the sources: 349.750)",
                  }));

  // The slowdown order agrees exactly: its head and its row.
  const std::vector<std::string> order = program_lines(slowdown_order_lines());
  for (const std::size_t i : {4U, 6U, 12U}) {
    EXPECT_EQ(made.order[i], order[i]);
  }
  EXPECT_EQ(made.order.size(), order.size());
}

}  // namespace
}  // namespace scenario::testing

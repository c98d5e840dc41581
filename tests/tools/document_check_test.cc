// The driver's documents written by hand, compared with the sources (`check --documents`).
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/documents_fixture.h"
#include "writers/document_content.h"
#include "writers/text_file.h"
#include "writers/train_card_layout.h"

namespace scenario::testing {
namespace {

using namespace documents;

/// `check --documents FOLDER` on two sources.
ToolRun check_documents(const fs::path& line, const fs::path& train, const fs::path& folder,
                        std::vector<std::string> more = {}) {
  // Any extra arguments go after the documents folder.
  std::vector<std::string> args{"check",        "--line",      line.string(),  "--train",
                                train.string(), "--documents", folder.string()};
  args.insert(args.end(), more.begin(), more.end());
  return run_tool(args);
}

/// The codes of a check's findings and their lines, one "code line" each.
std::vector<std::string> findings_of(const ToolRun& run) {
  // Takes only warnings: each ": warning: " marks one. Findings raised to errors are not
  // collected, which is why a -W ...=error finding drops out below.
  std::vector<std::string> found;
  for (std::size_t at = run.err.find(": warning: "); at != std::string::npos;
       at = run.err.find(": warning: ", at + 1)) {
    // If the warning is on the first line, rfind gives npos and adding 1 wraps to 0, so the start
    // is still right.
    const std::size_t line_start = run.err.rfind('\n', at) + 1;
    const std::string head = run.err.substr(line_start, at - line_start);
    const std::size_t code_open = run.err.find(" [", at);
    const std::size_t code_close = run.err.find(']', code_open);
    // The line number sits between the first ".txt:" and the next ':'. For example
    // "card.txt:22:16: warning: ... [document-kilometre]" gives "document-kilometre 22".
    const std::size_t first_colon = head.find(".txt:") + 5;
    found.push_back(run.err.substr(code_open + 2, code_close - code_open - 2) + " " +
                    head.substr(first_colon, head.find(':', first_colon) - first_colon));
  }
  return found;
}

// The documents command's own output must pass the check with no finding at all.
TEST(CheckDocuments, DocumentsMadeFromTheSourcesAgreeWithThem) {
  TempFolder folder;
  ASSERT_EQ(make_documents(folder.path()).status, 0);
  const ToolRun run = check_documents(k_line, k_train, folder.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(findings_of(run), std::vector<std::string>{}) << run.err;
}

TEST(CheckDocuments, NamesCutToTheirCellsStillAgree) {
  // Names longer than the card's cells (27 characters, 22 in the route box, 28 for a slowdown's
  // stations), a last station whose name holds " DEL " as the notes' title does, and an accent
  // the card writes as an apostrophe, as the program's documents do ("Localita'").
  TempFolder folder;
  const fs::path line = folder / "Valdora_linea.txt";
  const fs::path train = folder / "Valdora_R 3105-.txt";
  fs::copy_file(k_line, line);
  std::string source = read_bytes(k_train);
  // Each new name is longer than its cell on the card. The last one ends in a single Windows-1252
  // byte, which the tool's messages show in UTF-8.
  source = replaced(source, " VALDORA\r\n", " VALDORA SAN MARTINO DELLE ROCCHE\r\n");
  source = replaced(source, " SAN VITO ALTO\r\n", " SAN VITO ALTO DEL MONTE CORNACCHIO\r\n");
  source = replaced(source, " PIEVESCURA\r\n", " PIEVESCURA DEL PORTO\r\n");
  source = replaced(source, " CASTELROSSO\r\n", " CASTELROSSO CITT\xC0\r\n");
  write_bytes(train, source);
  const ToolRun made = run_tool({"documents", "--line", line.string(), "--train", train.string(),
                                 "--out", (folder / "out").string()});
  ASSERT_EQ(made.status, 0) << made.err;
  // "SAN VITO ALTO DEL MONTE COR" is the first 27 characters of the longer name, the card's cell
  // width.
  for (const char* cut :
       {"train card: \"SAN VITO ALTO DEL MONTE CORNACCHIO\" cut to \"SAN VITO ALTO DEL MONTE "
        "COR\" (27 characters)",
        "train card's origin: \"Valdora San Martino Delle Rocche\" cut to \"Valdora San "
        "Martino De\" (22 characters)",
        "slowdown order: \"CASTELROSSO CITT\u00C0 - SAN VITO ALTO DEL MONTE CORNACCHIO\" cut "
        "to \"CASTELROSSO CITT\u00C0 - SAN VITO\" (28 characters)"}) {
    EXPECT_NE(made.out.find(cut), std::string::npos) << cut << "\n" << made.out;
  }
  const fs::path card = folder / "out" / k_card;
  // The card written by hand gives the accent as an apostrophe. The check must still take it for
  // the same station.
  write_bytes(card, replaced(read_bytes(card), "CASTELROSSO CITT\xC0", "CASTELROSSO CITTA'"));
  const ToolRun run = check_documents(line, train, folder / "out");
  EXPECT_EQ(findings_of(run), std::vector<std::string>{}) << run.err;
}

TEST(CheckDocuments, ATimeChangedTwoStationsSwappedAndAKilometreWrongAreExactlyThreeFindings) {
  TempFolder folder;
  ASSERT_EQ(make_documents(folder.path()).status, 0);
  std::string card = read_bytes(folder / k_card);
  const std::string castelrosso =
      " |     |     | 51.000   |     | CASTELROSSO                |     8.23       |     |";
  const std::string san_vito =
      " |     |     | 61.000   |     | SAN VITO ALTO              |                |     |";
  // The swap goes through the placeholders "@1" and "@2"; replacing one row straight by the other
  // would leave two copies of one and none of the other. CASTELROSSO's row also gets km 51.400 as
  // it moves.
  card = replaced(card, castelrosso, "@1");
  card = replaced(card, san_vito, "@2");
  card = replaced(card, "@1", san_vito);
  card = replaced(card, "@2", replaced(castelrosso, "51.000", "51.400"));
  // A third, separate edit changes PIEVESCURA's time.
  card = replaced(card, "|  8.41          |", "|  8.45          |");
  write_bytes(folder / k_card, card);
  const ToolRun run = check_documents(k_line, k_train, folder.path());
  EXPECT_EQ(findings_of(run),
            (std::vector<std::string>{"document-station-order 19", "document-kilometre 22",
                                      "document-time 24"}))
      << run.err;
  EXPECT_NE(run.err.find("SAN VITO ALTO and CASTELROSSO are in the reverse order: the route "
                         "reaches CASTELROSSO (km 51.000) before SAN VITO ALTO (km 61.000)"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("CASTELROSSO stands at km 51.000 (its position 9000 m), not at km "
                         "51.400 (400 m apart)"),
            std::string::npos);
  EXPECT_NE(run.err.find("PIEVESCURA: the train source gives the time 8.41, not 8.45"),
            std::string::npos);
  // Warnings alone leave the exit status at 0.
  EXPECT_EQ(run.status, 0);  // disagreements are warnings

  // -W and --werror act on them as on every warning.
  const ToolRun chosen =
      check_documents(k_line, k_train, folder.path(),
                      {"-W", "document-time=off", "-W", "document-kilometre=error"});
  // document-time is switched off. document-kilometre is now an error, which findings_of does not
  // pick up, so only the station order is left.
  EXPECT_EQ(findings_of(chosen), std::vector<std::string>{"document-station-order 19"});
  EXPECT_NE(chosen.err.find(":22:16: error: CASTELROSSO stands at km 51.000"), std::string::npos)
      << chosen.err;
  // An error, like --werror on every warning, makes the exit status 1.
  EXPECT_EQ(chosen.status, 1);
  EXPECT_EQ(check_documents(k_line, k_train, folder.path(), {"--werror"}).status, 1);

  // The same in JSON, with the ranges at the card's cells and the other station of the swap.
  const ToolRun json = check_documents(k_line, k_train, folder.path(), {"--json"});
  const nlohmann::json document = nlohmann::json::parse(json.out);
  const nlohmann::json& found = document["diagnostics"];
  ASSERT_EQ(found.size(), 3U) << json.out;
  for (const nlohmann::json& d : found) {
    EXPECT_EQ(d["file"], (folder / k_card).string());
    EXPECT_EQ(d["severity"], "warning");
  }
  EXPECT_EQ(found[0]["range"], (nlohmann::json{{"line", 19}, {"column", 33}, {"last_column", 45}}));
  EXPECT_EQ(found[0]["related"][0]["line"], 22);
  // Columns 16 to 21 cover the six characters of "51.400", and 63 to 66 the four of "8.45".
  EXPECT_EQ(found[1]["range"], (nlohmann::json{{"line", 22}, {"column", 16}, {"last_column", 21}}));
  EXPECT_EQ(found[2]["range"], (nlohmann::json{{"line", 24}, {"column", 63}, {"last_column", 66}}));
}

TEST(CheckDocuments, EachPartOfTheDocumentsIsCompared) {
  struct Case {
    const char* what;
    const char* file;
    std::string from, to;
    std::string finding;  // "code line"
    std::string said;
  };
  // Most edits keep the row's width, padding names and numbers with spaces, so only the intended
  // thing differs. Cases with an empty replacement delete a whole row, CRLF included.
  const Case cases[] = {
      {"a station missing", k_card,
       " |     |     | 61.000   |     | SAN VITO ALTO              |                |     |\r\n",
       "", "document-station-missing 22", "SAN VITO ALTO (km 61.000) is missing before 69.000"},
      {"a station the train lacks", k_card, "SAN VITO ALTO   ", "MONTE NERO      ",
       "document-station-extra 22",
       "MONTE NERO is no station of the train source, which has SAN VITO ALTO at km 61.000"},
      {"a station spelt otherwise", k_card, "CASTELROSSO ", "CASTELROSO  ",
       "document-station-name 19", "CASTELROSO is spelt CASTELROSSO in the train source"},
      {"a time missing", k_card, "|     8.23       |", "|                |", "document-time 19",
       "CASTELROSSO: the train source gives the time 8.23, the card none"},
      {"another speed", k_card, "| 110 |     | 51.800", "| 120 |     | 51.800", "document-speed 20",
       "the speed limit from km 51.800 is 110 km/h in the train source"},
      {"a speed change missing", k_card,
       " | 130 |     | 55.200   |     |                            |                |     |\r\n",
       "", "document-speed 21",
       "the speed change to 130 km/h at km 55.200 is missing before SAN VITO ALTO"},
      {"the train number", k_card, "TRENO n. 3105", "TRENO n. 3150", "document-heading 5",
       "the train number is 3105 (train code R 3105), not 3150"},
      {"the route", k_card, "a: Pievescura ", "a: Valdora    ", "document-heading 6",
       "the train ends at Pievescura (the last station), not Valdora"},
      {"the slowdown's speed", k_order, "|    60    |", "|    50    |", "document-slowdown 13",
       "slowdown 1 (km 58.000) is at 60 km/h, not 50"},
      {"the slowdown's stations", k_order, "CASTELROSSO - SAN VITO ALTO",
       "VALDORA - CASTELROSSO      ", "document-slowdown 13",
       "lies between CASTELROSSO - SAN VITO ALTO, not VALDORA - CASTELROSSO"},
      {"a slowdown missing", k_order,
       "| 1 |CASTELROSSO - SAN VITO ALTO |   58.000   |    60    |   300   |   -----    |",
       "|   |                            |            |          |         |            |",
       "document-slowdown 39",
       "slowdown 1 (km 58.000) at 60 km/h CASTELROSSO - SAN VITO ALTO is missing from the order"},
      {"a slowdown too many", k_order,
       "|   |                            |            |          |         |            |",
       "| 2 |SAN VITO ALTO - PIEVESCURA  |   66.000   |    80    |   500   |   -----    |",
       "document-slowdown 14", "a slowdown the train source does not have (it has 1)"},
      {"the order's train", k_order, "del treno 3105", "del treno 3106", "document-heading 7",
       "the train number is 3105"},
      {"the notes' braked mass", k_notes, "massa frenata del 120%", "massa frenata del 125%",
       "document-notes 3", "the braked mass is 120% in the train source, not 125%"},
  };
  TempFolder made;
  // The documents are made once. Each case copies them into a fresh folder, so one case's edit
  // never carries into the next.
  ASSERT_EQ(make_documents(made.path()).status, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    for (const char* name : {k_card, k_order, k_notes}) {
      fs::copy_file(made / name, folder / name);
    }
    write_bytes(folder / c.file, replaced(read_bytes(folder / c.file), c.from, c.to));
    const ToolRun run = check_documents(k_line, k_train, folder.path());
    EXPECT_EQ(findings_of(run), std::vector<std::string>{c.finding}) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
}

TEST(CheckDocuments, ADocumentThatCannotBeReadOrHasNoTableIsSaid) {
  TempFolder folder;
  write_bytes(folder / "card.txt", "TRENO 3105\r\nsome notes, no table\r\n");
  // The order file is never created, while the card holds text but no table.
  const ToolRun run =
      run_tool({"check", "--line", k_line.string(), "--train", k_train.string(), "--card",
                (folder / "card.txt").string(), "--order", (folder / "none.txt").string()});
  EXPECT_EQ(run.status, 1);  // a file that cannot be read is an error
  EXPECT_NE(run.err.find("the slowdown order cannot be read: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("[source-unreadable]"), std::string::npos);
  EXPECT_EQ(findings_of(run), std::vector<std::string>{"document-layout 1"}) << run.err;
  EXPECT_NE(run.err.find("no table of a train card"), std::string::npos);

  // A folder is compared for the documents it holds; one holding none of them is an error.
  TempFolder made;
  ASSERT_EQ(make_documents(made.path()).status, 0);
  // With one of the three documents removed, the folder is checked for the two left, and the
  // missing one is not reported.
  fs::remove(made / k_order);
  const ToolRun two = check_documents(k_line, k_train, made.path());
  EXPECT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(two.err.find("cannot be read"), std::string::npos) << two.err;
  // The "empty" subfolder is never created, so it holds none of the documents. The error then
  // lists the three file names it looked for.
  const ToolRun none = check_documents(k_line, k_train, folder / "empty");
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("holds none of the driver's documents (Valdora_R 3105_scheda_treno.txt, "
                          "Valdora_R 3105_rallentamenti.txt, Valdora_R 3105_note.txt)"),
            std::string::npos)
      << none.err;
}

TEST(CheckDocuments, ToleratesBlankRowsTemplatePagesAndSpacing) {
  TempFolder folder;
  ASSERT_EQ(make_documents(folder.path()).status, 0);
  const std::vector<std::string> card = lines_of(folder / k_card);
  std::string written;
  // Cells spaced otherwise: a narrower speed cell, a name and a time standing elsewhere.
  const std::pair<std::string, std::string> respacing[] = {
      {"| 130 |", "|130|"},
      {"| CASTELROSSO                |", "|\tCastelrosso\t\t|"},
      {"| 61.000   |", "|61,000|"},
      {"|     8.23       |", "| 8.23           |"},
  };
  for (std::string line : card) {
    // Every blank row of the table is dropped, and the check must not need them.
    if (line == k_card_blank_row) {
      continue;  // no blank rows at all
    }
    // Narrower cells, tabs, a mixed-case name, a comma as the decimal mark and a time moved within
    // its cell must all still be read as the same values.
    for (const auto& [from, to] : respacing) {
      if (const std::size_t at = line.find(from); at != std::string::npos) {
        line.replace(at, from.size(), to);
      }
    }
    written += line + "\r\n";
  }
  // A template page after it, as the program's card has two.
  for (std::string_view line : train_card_lines().subspan(105, 46)) {
    written += std::string(line) + "\r\n";
  }
  write_bytes(folder / k_card, written);
  const ToolRun run = check_documents(k_line, k_train, folder.path());
  EXPECT_EQ(findings_of(run), std::vector<std::string>{}) << run.err;
}

TEST(CheckDocuments, TheProgramsOwnDocumentsDisagreeOnlyInAnconasKilometre) {
  TempFolder folder;
  const std::string s = "Velmara_Ostrina2_TX 2761";
  // Each document is filled from its template, as in the program's own documents, and written as
  // text file bytes. They are then checked against the program's line and train sources.
  write_bytes(folder / (s + "_scheda_treno.txt"),
              text_file_bytes(fill_text_table(train_card_lines())));
  write_bytes(folder / (s + "_rallentamenti.txt"),
              text_file_bytes(fill_text_table(slowdown_order_lines())));
  write_bytes(folder / (s + "_note.txt"), text_file_bytes(fill_text_table(notes_lines())));
  const ToolRun run = check_documents(k_program_line, k_program_train, folder.path());
  // Against these sources, ANCONA's kilometre is the one disagreement: the card says km 204.000
  // where the position gives 203.850, 150 m apart.
  EXPECT_EQ(findings_of(run), std::vector<std::string>{"document-kilometre 41"}) << run.err;
  EXPECT_NE(run.err.find("ANCONA stands at km 203.850 (its position 92850 m), not at km 204.000 "
                         "(150 m apart)"),
            std::string::npos);
}

}  // namespace
}  // namespace scenario::testing

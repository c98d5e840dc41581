/*
 * Checks how one finding is shown: format_diagnostic turns a Diagnostic into a place line, the
 * source line it points at and a caret line under the field, taking the text from the
 * ShownSources. Related places follow as notes, and an optional closing text becomes a last note.
 * ShownSource splits its bytes into lines and gives them in UTF-8, reading them as UTF-8 when its
 * flag is true and as Windows-1252 otherwise. format_counts sums warnings and errors, and
 * diagnostics_json gives the same findings as JSON. A colour flag adds terminal escapes only when
 * it is set.
 */
#include <gtest/gtest.h>

#include "scenario_tool/compile/diagnostic_format.h"

namespace scenario::tool {
namespace {

const ShownSource k_line("Costa_linea.txt", "[generale]\r\n\tpendenza,  400\r\nCitt\xE0x, 5\r\n",
                         false);
const ShownSource k_train("Costa_R 1-.txt", "a\nb\n", false);

ShownSources sources() {
  // The expected texts show that line_source findings take k_line's name and text, and
  // train_source findings take k_train's.
  return {k_line, k_train};
}

// Every finding built here is the same gradient-range warning, so the cases differ only in place.
// A last_column of 0, or one equal to column, draws the caret alone. A column of 0 means only the
// line is known.
Diagnostic at(SourceKind source, std::int32_t line, std::int32_t column,
              std::int32_t last_column = 0) {
  Diagnostic d{Severity::warning, SourcePlace{source, line}, column, Finding::gradient_range,
               "gradient 400 is beyond 155"};
  d.last_column = last_column;
  return d;
}

TEST(DiagnosticFormatTest, PrintsThePlaceTheSourceLineAndACaretUnderTheField) {
  struct Case {
    const char* what;
    Diagnostic diagnostic;
    std::string text;
  };
  const Case cases[] = {
      {"a tab before the field is kept, so the caret lines up", at(SourceKind::line_source, 2, 13),
       "Costa_linea.txt:2:13: warning: gradient 400 is beyond 155 [gradient-range]\n"
       "\tpendenza,  400\n"
       "\t           ^\n"},
      {"the whole field underlined", at(SourceKind::line_source, 2, 13, 15),
       "Costa_linea.txt:2:13: warning: gradient 400 is beyond 155 [gradient-range]\n"
       "\tpendenza,  400\n"
       "\t           ^~~\n"},
      {"only the line known: the caret is under the record's first field",
       at(SourceKind::line_source, 2, 0),
       "Costa_linea.txt:2: warning: gradient 400 is beyond 155 [gradient-range]\n"
       "\tpendenza,  400\n"
       "\t^\n"},
      {"Windows-1252 is shown in UTF-8 and columns count characters",
       at(SourceKind::line_source, 3, 1, 6),
       "Costa_linea.txt:3:1: warning: gradient 400 is beyond 155 [gradient-range]\n"
       "Citt\xC3\xA0x, 5\n"
       "^~~~~~\n"},
      {"no author's file: no source line", at(SourceKind::marker_pass, 0, 0),
       "automatic marker pass: warning: gradient 400 is beyond 155 [gradient-range]\n"},
      {"a line beyond the file shows no source line", at(SourceKind::train_source, 9, 1),
       "Costa_R 1-.txt:9:1: warning: gradient 400 is beyond 155 [gradient-range]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The false argument asks for no colour, so the expected texts hold no escape codes.
    EXPECT_EQ(format_diagnostic(c.diagnostic, sources(), false), c.text);
  }
}

TEST(DiagnosticFormatTest, RelatedPlacesAreNotesAfterTheFindingAndAfterStopANoteLine) {
  Diagnostic d = at(SourceKind::train_source, 2, 1, 1);
  // Columns 2..9 are "pendenza" after the tab: one caret and seven tildes. The marker_pass place
  // that follows has no file, so its note has no source line.
  d.related.push_back(RelatedPlace{SourcePlace{SourceKind::line_source, 2}, 2, 9, "the other"});
  d.related.push_back(RelatedPlace{SourcePlace{SourceKind::marker_pass, 0}, 0, 0, "no place"});
  // The fourth argument is printed last, as a note without a place.
  EXPECT_EQ(format_diagnostic(d, sources(), false, "not built: the reading stopped at X:4"),
            "Costa_R 1-.txt:2:1: warning: gradient 400 is beyond 155 [gradient-range]\n"
            "b\n"
            "^\n"
            "Costa_linea.txt:2:2: note: the other\n"
            "\tpendenza,  400\n"
            "\t^~~~~~~~\n"
            "automatic marker pass: note: no place\n"
            "note: not built: the reading stopped at X:4\n");
}

// However long the line, a finding shows about 100 characters of it around the field.
TEST(DiagnosticFormatTest, ALongLineIsShownAsAWindowAroundTheField) {
  // 16 characters, then 4000 repeats of 18, so the line is 72016 characters long. Repeat k puts
  // "pendenza" at column 18k+1, so column 36019 is repeat 2001, in the middle. The last "400"
  // covers columns 72014 to 72016.
  std::string line = "pendenza, 1, 400";
  for (int i = 0; i < 4000; ++i) {
    line += ", pendenza, 1, 400";
  }
  const ShownSource long_line("L_linea.txt", line + "\r\n", false);
  const ShownSources both{long_line, k_train};
  struct Case {
    const char* what;
    std::int32_t column;
    std::int32_t last_column;
    const char* starts;  // the excerpt's first characters
    const char* field;   // the characters the caret line underlines
  };
  const Case cases[] = {
      {"at the start: cut at the end only", 1, 8, "pendenza, 1, 400, pend", "pendenza"},
      {"in the middle: cut at both ends", 36019, 36026, "\xE2\x80\xA6", "pendenza"},
      {"at the end: cut at the start", static_cast<std::int32_t>(line.size()) - 2,
       static_cast<std::int32_t>(line.size()), "\xE2\x80\xA6", "400"},
      {"a range longer than the window", 1, 72000, "pendenza, 1, 400", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Diagnostic d = at(SourceKind::line_source, 1, c.column, c.last_column);
    const std::string text = format_diagnostic(d, both, false);
    // Splits the output into its three lines: the place, the excerpt and the carets. The caret
    // substring drops the final newline.
    const std::size_t first_end = text.find('\n');
    const std::size_t excerpt_end = text.find('\n', first_end + 1);
    const std::string excerpt = text.substr(first_end + 1, excerpt_end - first_end - 1);
    const std::string carets = text.substr(excerpt_end + 1, text.size() - excerpt_end - 2);
    // About 100 characters plus an ellipsis of three bytes at each cut end stays within 110 bytes.
    EXPECT_LE(excerpt.size(), 110U) << excerpt;
    // rfind from position 0 can match only at the start, so this is a starts-with test.
    EXPECT_EQ(excerpt.rfind(c.starts, 0), 0U) << excerpt;
    // The next newline after the excerpt must be the text's last byte, so no fourth line exists.
    EXPECT_EQ(text.find('\n', excerpt_end + 1), text.size() - 1) << "three lines";
    if (c.field != nullptr) {
      // The caret line counts characters: "…" is three bytes but one column.
      std::vector<std::string> characters;
      for (const char ch : excerpt) {
        // A byte of the form 10xxxxxx continues the current UTF-8 character. Any other byte starts
        // a new one.
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
          characters.emplace_back();
        }
        characters.back().push_back(ch);
      }
      const std::size_t first = carets.find('^');
      std::string underlined;
      // Each position on the caret line, from the caret to the end, picks the excerpt character at
      // that column, so the collected text is exactly what the marks cover.
      for (std::size_t i = first; i < carets.size(); ++i) {
        underlined += characters.at(i);
      }
      EXPECT_EQ(underlined, c.field) << excerpt;
    }
  }
}

TEST(DiagnosticFormatTest, ShowsSourcesOnTheTerminalInUtf8) {
  // A lone CR ends a line as CRLF or LF does, and the single Windows-1252 byte comes back as two
  // UTF-8 bytes.
  const ShownSource windows_1252("a", "Citt\xE0\rx\n", false);
  EXPECT_EQ(windows_1252.line_count(), 2);
  EXPECT_EQ(windows_1252.line(1), "Citt\xC3\xA0");
  EXPECT_EQ(windows_1252.line(2), "x");
  // With the UTF-8 flag, a byte that is not valid UTF-8 is replaced by a three-byte sequence
  // instead of being passed on.
  const ShownSource utf8("a", "Citt\xC3\xA0\r\nB \xE0!", true);
  EXPECT_EQ(utf8.line_count(), 2);
  EXPECT_EQ(utf8.line(1), "Citt\xC3\xA0");
  EXPECT_EQ(utf8.line(2), "B \xEF\xBF\xBD!");
  // A line number past the last line gives an empty string.
  EXPECT_EQ(utf8.line(3), "");
}

TEST(DiagnosticFormatTest, ColourOnlyWhenAsked) {
  const Diagnostic d = at(SourceKind::line_source, 2, 13);
  EXPECT_EQ(format_diagnostic(d, sources(), false).find('\x1b'), std::string::npos);
  const std::string coloured = format_diagnostic(d, sources(), true);
  // Only the severity word is wrapped, between a colour escape and the reset escape.
  EXPECT_NE(coloured.find("\x1b[1;35mwarning:\x1b[0m"), std::string::npos) << coloured;
  // The counts use the singular for one warning and the plural for zero errors.
  EXPECT_EQ(format_counts({d}, false), "1 warning and 0 errors");
  EXPECT_NE(format_counts({d}, true).find('\x1b'), std::string::npos);
}

TEST(DiagnosticFormatTest, JsonLeavesWhatIsNotKnownNull) {
  Diagnostic error = at(SourceKind::marker_pass, 0, 0);
  error.severity = Severity::error;
  Diagnostic later = at(SourceKind::train_source, 2, 5, 7);
  later.after_stop = true;
  later.related.push_back(RelatedPlace{SourcePlace{SourceKind::line_source, 3}, 1, 6, "there"});
  // The lambda offers a note for every finding, but the expected JSON shows "note" only on the
  // finding with after_stop set. The list keeps the order it was given.
  const nlohmann::json list = diagnostics_json(
      {later, error}, sources(), [](const Diagnostic&) { return std::string("not built"); });
  // With no file or line, the marker_pass error has file, line, column and range set to null. A
  // range appears when a column is known, its last_column taken from the finding.
  EXPECT_EQ(list, nlohmann::json::parse(R"([
    {"severity": "warning", "file": "Costa_R 1-.txt", "line": 2, "column": 5,
     "code": "gradient-range", "message": "gradient 400 is beyond 155",
     "range": {"line": 2, "column": 5, "last_column": 7},
     "related": [{"file": "Costa_linea.txt", "line": 3, "column": 1,
                  "range": {"line": 3, "column": 1, "last_column": 6}, "message": "there"}],
     "after_stop": true, "note": "not built"},
    {"severity": "error", "file": null, "line": null, "column": null,
     "code": "gradient-range", "message": "gradient 400 is beyond 155", "range": null,
     "related": [], "after_stop": false}])"));
  EXPECT_EQ(format_counts({error, error, at(SourceKind::line_source, 1, 1)}, false),
            "1 warning and 2 errors");
}

}  // namespace
}  // namespace scenario::tool

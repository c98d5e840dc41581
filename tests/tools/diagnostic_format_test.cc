#include <gtest/gtest.h>

#include "scenario_tool/compile/diagnostic_format.h"

namespace scenario::tool {
namespace {

const ShownSource k_line("Costa_linea.txt", "[generale]\r\n\tpendenza,  400\r\nCitt\xE0, 5\r\n",
                         false);
const ShownSource k_train("Costa_R 1-.txt", "a\nb\n", false);

ShownSources sources() {
  return {k_line, k_train};
}

Diagnostic at(SourceKind source, std::int32_t line, std::int32_t column) {
  return Diagnostic{Severity::warning, SourcePlace{source, line}, column, Finding::gradient_range,
                    "gradient 400 is beyond 155"};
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
      {"only the line known: the caret is under the record's first field",
       at(SourceKind::line_source, 2, 0),
       "Costa_linea.txt:2: warning: gradient 400 is beyond 155 [gradient-range]\n"
       "\tpendenza,  400\n"
       "\t^\n"},
      {"Windows-1252 is shown in UTF-8 and columns count characters",
       at(SourceKind::line_source, 3, 7),
       "Costa_linea.txt:3:7: warning: gradient 400 is beyond 155 [gradient-range]\n"
       "Citt\xC3\xA0, 5\n"
       "      ^\n"},
      {"no author's file: no source line", at(SourceKind::marker_pass, 0, 0),
       "automatic marker pass: warning: gradient 400 is beyond 155 [gradient-range]\n"},
      {"a line beyond the file shows no source line", at(SourceKind::train_source, 9, 1),
       "Costa_R 1-.txt:9:1: warning: gradient 400 is beyond 155 [gradient-range]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(format_diagnostic(c.diagnostic, sources(), false), c.text);
  }
}

TEST(DiagnosticFormatTest, ShowsSourcesOnTheTerminalInUtf8) {
  const ShownSource windows_1252("a", "Citt\xE0\rx\n", false);
  EXPECT_EQ(windows_1252.line_count(), 2);
  EXPECT_EQ(windows_1252.line(1), "Citt\xC3\xA0");
  EXPECT_EQ(windows_1252.line(2), "x");
  const ShownSource utf8("a", "Citt\xC3\xA0\r\nB \xE0!", true);
  EXPECT_EQ(utf8.line_count(), 2);
  EXPECT_EQ(utf8.line(1), "Citt\xC3\xA0");
  EXPECT_EQ(utf8.line(2), "B \xEF\xBF\xBD!");
  EXPECT_EQ(utf8.line(3), "");
}

TEST(DiagnosticFormatTest, ColourOnlyWhenAsked) {
  const Diagnostic d = at(SourceKind::line_source, 2, 13);
  EXPECT_EQ(format_diagnostic(d, sources(), false).find('\x1b'), std::string::npos);
  const std::string coloured = format_diagnostic(d, sources(), true);
  EXPECT_NE(coloured.find("\x1b[1;35mwarning:\x1b[0m"), std::string::npos) << coloured;
  EXPECT_EQ(format_counts({d}, false), "1 warning and 0 errors");
  EXPECT_NE(format_counts({d}, true).find('\x1b'), std::string::npos);
}

TEST(DiagnosticFormatTest, JsonLeavesWhatIsNotKnownNull) {
  Diagnostic error = at(SourceKind::marker_pass, 0, 0);
  error.severity = Severity::error;
  const nlohmann::json list =
      diagnostics_json({at(SourceKind::train_source, 2, 5), error}, sources());
  EXPECT_EQ(list, nlohmann::json::parse(R"([
    {"severity": "warning", "file": "Costa_R 1-.txt", "line": 2, "column": 5,
     "code": "gradient-range", "message": "gradient 400 is beyond 155"},
    {"severity": "error", "file": null, "line": null, "column": null,
     "code": "gradient-range", "message": "gradient 400 is beyond 155"}])"));
  EXPECT_EQ(format_counts({error, error, at(SourceKind::line_source, 1, 1)}, false),
            "1 warning and 2 errors");
}

}  // namespace
}  // namespace scenario::tool

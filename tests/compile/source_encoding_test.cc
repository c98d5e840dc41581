/*
 * Checks prepare_source, which turns a source's raw bytes into the Windows-1252 text the compile
 * step gets. It can detect the encoding automatically or be told to use windows_1252 or utf8. A
 * table of cases compares the text, the from_utf8 flag and each diagnostic's severity, line,
 * column and code, and a second test checks the full wording of the messages. In automatic mode,
 * bytes that are not valid UTF-8, including an overlong form, are kept as they are. Valid UTF-8 is
 * converted with one warning at its first non-ASCII character, and a character without a
 * Windows-1252 code becomes '?' with an error at its place.
 */
#include <gtest/gtest.h>

#include "compile/source_encoding.h"

namespace scenario {
namespace {

// One expected diagnostic. The line is 1-based, and the source kind is always train_source,
// because the table test prepares every case as a train source.
struct Expected {
  Severity severity;
  std::int32_t line;
  std::int32_t column;
  const char* code;
};

TEST(SourceEncodingTest, ConvertsUtf8AndPointsAtWhatTheCodePageLacks) {
  struct Case {
    const char* what;
    std::string bytes;
    SourceEncoding encoding;
    std::string text;  // what the compile step gets
    bool from_utf8;
    std::vector<Expected> diagnostics;
  };
  // Short alias for automatic detection, the encoding most cases use.
  const auto a = SourceEncoding::automatic;
  const Case cases[] = {
      {"plain ASCII stays as it is", "sabbia, 60\r\n", a, "sabbia, 60\r\n", false, {}},
      {"Windows-1252 accents are no UTF-8: read as they are",
       "A, Citt\xE0\r\n",
       a,
       "A, Citt\xE0\r\n",
       false,
       {}},
      {"UTF-8 accents are converted, with one warning at the first",
       "A, Citt\xC3\xA0\r\nB, \xC3\x89 \xE2\x82\xAC \xC5\x92",
       a,
       "A, Citt\xE0\r\nB, \xC9 \x80 \x8C",
       true,
       {{Severity::warning, 1, 8, "encoding-utf8"}}},
      {"a character the code page lacks is an error at its place",
       "x\rA, nord \xE2\x86\x92 sud\n",
       a,
       "x\rA, nord ? sud\n",
       true,
       {{Severity::warning, 2, 9, "encoding-utf8"},
        {Severity::error, 2, 9, "encoding-no-windows-1252"}}},
      {"a byte-order mark is dropped", "\xEF\xBB\xBF[generale]\r\n", a, "[generale]\r\n", true, {}},
      {"windows-1252 asked for: UTF-8 bytes stay as they are",
       "A, Citt\xC3\xA0",
       SourceEncoding::windows_1252,
       "A, Citt\xC3\xA0",
       false,
       {}},
      {"utf-8 asked for: a byte that is not UTF-8 is an error",
       "A\r\nB, Citt\xE0",
       SourceEncoding::utf8,
       "A\r\nB, Citt?",
       true,
       {{Severity::error, 2, 8, "encoding-not-utf8"}}},
      {"an overlong form is no UTF-8", "A, \xC0\xAF", a, "A, \xC0\xAF", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PreparedSource prepared =
        prepare_source(c.bytes, c.encoding, SourceKind::train_source, "Costa_R 1-.txt");
    EXPECT_EQ(prepared.text, c.text);
    EXPECT_EQ(prepared.from_utf8, c.from_utf8);
    // A wrong count ends the test here, before the indexed loop below could read past either
    // vector.
    ASSERT_EQ(prepared.diagnostics.size(), c.diagnostics.size());
    for (std::size_t i = 0; i < c.diagnostics.size(); ++i) {
      const Diagnostic& d = prepared.diagnostics[i];
      EXPECT_EQ(d.severity, c.diagnostics[i].severity);
      EXPECT_EQ(d.place, (SourcePlace{SourceKind::train_source, c.diagnostics[i].line}));
      EXPECT_EQ(d.column, c.diagnostics[i].column);
      EXPECT_EQ(d.code(), c.diagnostics[i].code);
    }
  }
}

TEST(SourceEncodingTest, MessagesNameTheFileTheCharacterAndTheWayOut) {
  const PreparedSource prepared =
      prepare_source("A, Citt\xC3\xA0 \xE2\x86\x92", SourceEncoding::automatic,
                     SourceKind::line_source, "Costa_linea.txt");
  // The first message names the file and quotes the first converted character. The second quotes
  // the character and its code point and names the code page.
  ASSERT_EQ(prepared.diagnostics.size(), 2u);
  EXPECT_EQ(prepared.diagnostics[0].message,
            "Costa_linea.txt is UTF-8: its characters beyond ASCII (the first, '\xC3\xA0', here) "
            "are converted to Windows-1252, the code page the simulator reads; save the file as "
            "Windows-1252 to read it byte for byte");
  EXPECT_EQ(prepared.diagnostics[1].message,
            "'\xE2\x86\x92' (U+2192) has no code in Windows-1252, the code page the simulator "
            "reads: replace it with a letter or sign of Western European text");
}

}  // namespace
}  // namespace scenario

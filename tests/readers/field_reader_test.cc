/*
 * Pins down how FieldReader splits a string into fields and converts them. Commas and any line end
 * (CR LF, lone LF or lone CR) separate fields, leading blanks and tabs are skipped, and a number
 * also ends at a blank. Typed reads check their range and throw ReadFailure on bad syntax,
 * overflow or a read past the end. The two contains helpers differ only in whether letter case
 * counts.
 */
#include "readers/field_reader.h"

#include <gtest/gtest.h>

namespace scenario {
namespace {

TEST(FieldReader, SplitsAtCommasAndLineEndsAndSkipsLeadingBlanks) {
  FieldReader reader("lunghezza percorso,    241000\r\nsfondo uno,  1\nx\ry, -7 ,\t9");
  EXPECT_EQ(reader.read_text(), "lunghezza percorso");
  EXPECT_EQ(reader.read_long(), 241000);
  EXPECT_EQ(reader.line(), 2);
  EXPECT_EQ(reader.read_text(), "sfondo uno");
  // field_line gives the line where the field just read began, here the second line.
  EXPECT_EQ(reader.field_line(), 2);
  EXPECT_EQ(reader.read_integer(), 1);
  EXPECT_EQ(reader.read_text(), "x");  // lone LF
  EXPECT_EQ(reader.read_text(), "y");  // lone CR
  EXPECT_EQ(reader.read_long(), -7);
  EXPECT_FALSE(reader.at_end());
  EXPECT_EQ(reader.read_byte(), 9);
  EXPECT_TRUE(reader.at_end());
}

TEST(FieldReader, NumbersAlsoEndAtBlanks) {
  FieldReader reader("orologio,    14              2             45 \r\n");
  EXPECT_EQ(reader.read_text(), "orologio");
  EXPECT_EQ(reader.read_integer(), 14);
  EXPECT_EQ(reader.read_integer(), 2);
  EXPECT_EQ(reader.read_integer(), 45);
  EXPECT_TRUE(reader.at_end());  // the final line end went with the last field
}

TEST(FieldReader, EmptyFieldsAndTextWithBlanks) {
  FieldReader reader(",  (Km 208+500)  ,\r\n");
  EXPECT_EQ(reader.read_text(), "");
  EXPECT_EQ(reader.read_text(), "(Km 208+500)");
  EXPECT_FALSE(reader.at_end());
  EXPECT_EQ(reader.read_text(), "");
  EXPECT_TRUE(reader.at_end());
}

TEST(FieldReader, ReadingPastTheEndFails) {
  FieldReader reader("a\r\n");
  reader.read_text();
  ASSERT_TRUE(reader.at_end());
  EXPECT_THROW(reader.read_text(), ReadFailure);
  FieldReader empty("");
  EXPECT_TRUE(empty.at_end());
  EXPECT_THROW(empty.read_long(), ReadFailure);
}

TEST(FieldReader, NumberWidthsAndSyntax) {
  struct Case {
    const char* text;
    bool ok;
    std::int64_t value;
  };
  // Fractions round half to even: 12.5 gives 12, 13.5 gives 14 and -2.5 gives -2, while 2.51 goes
  // up to 3. The accepted range is that of a signed 32-bit value, so 2147483648 is refused.
  const Case longs[] = {{"2147483647", true, 2147483647},
                        {"-2147483648", true, -2147483648LL},
                        {"2147483648", false, 0},
                        {"99999999999999999999999", false, 0},
                        {"+12", true, 12},
                        {"12.5", true, 12},
                        {"13.5", true, 14},
                        {"-2.5", true, -2},
                        {"2.51", true, 3},
                        {"abc", false, 0},
                        {"", false, 0},
                        {"12x", false, 0},
                        {"-", false, 0}};
  for (const Case& c : longs) {
    SCOPED_TRACE(c.text);
    FieldReader reader(c.text);
    if (c.ok) {
      EXPECT_EQ(reader.read_long(), c.value);
    } else {
      EXPECT_THROW(reader.read_long(), ReadFailure);
    }
  }
  // read_integer accepts a signed 16-bit range and read_byte accepts 0 to 255, each bound checked
  // from both sides.
  EXPECT_THROW(FieldReader("32768").read_integer(), ReadFailure);
  EXPECT_EQ(FieldReader("-32768").read_integer(), -32768);
  EXPECT_THROW(FieldReader("256").read_byte(), ReadFailure);
  EXPECT_THROW(FieldReader("-1").read_byte(), ReadFailure);
  EXPECT_EQ(FieldReader("255").read_byte(), 255);
}

TEST(FieldReader, ContainsTests) {
  // contains_ignore_case folds letter case on both sides; contains_exact does not, so
  // "Progressiva" does not contain "progressiva".
  EXPECT_TRUE(contains_ignore_case("[GENERALE]", "[generale]"));
  EXPECT_TRUE(contains_ignore_case("CurvaS3", "s"));
  EXPECT_FALSE(contains_ignore_case("curvad3", "s"));
  EXPECT_TRUE(contains_exact("progressiva chilometrica tre", "tre"));
  EXPECT_FALSE(contains_exact("Progressiva chilometrica tre", "progressiva"));
}

}  // namespace
}  // namespace scenario

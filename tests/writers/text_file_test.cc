/*
 * Checks how a text table becomes the bytes of a document, and how that document replaces a file
 * on disk. fill_text_table puts the given lines into a fixed table and follows them with
 * k_end_sentinel. text_file_bytes writes each entry up to the first sentinel, ending each with CR
 * LF, and write_text_file stores those bytes under a name in a Workspace. The tests cover the
 * empty, full and overfull table, an earlier longer file, and a write that fails at each
 * file-system operation in turn.
 */
#include "writers/text_file.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix_file_system.h"
#include "support/test_support.h"

namespace scenario {
namespace {

using testing::folder_entries;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

// Every expected byte string in the table-driven test is what fill_text_table followed by
// text_file_bytes gives for the listed lines.
std::string bytes_of(const std::vector<std::string_view>& lines) {
  return text_file_bytes(fill_text_table(lines));
}

TEST(TextFileTest, WritesEachLineBeforeTheSentinelWithCrLf) {
  struct Case {
    const char* name;
    std::vector<std::string_view> lines;
    std::string bytes;
  };
  // A line costs its length plus two bytes for CR LF, so "[fine]" gives 8 bytes, and no lines give
  // an empty string because the sentinel itself is never written. As the case names say, only an
  // exact sentinel entry stops the output; a different letter case or an added blank leaves it an
  // ordinary line.
  const Case cases[] = {
      {"no line at all", {}, ""},
      {"one line", {"[fine]"}, "[fine]\r\n"},
      {"an empty entry is an empty line",
       {"Buon divertimento.", "", "x"},
       "Buon divertimento.\r\n\r\nx\r\n"},
      {"trailing blanks stay", {" (a@example.org) "}, " (a@example.org) \r\n"},
      {"the sentinel in other letter case is a line",
       {"Riferimento fine del file", "RIFERIMENTO FINE DEL FILE"},
       "Riferimento fine del file\r\nRIFERIMENTO FINE DEL FILE\r\n"},
      {"the sentinel with a blank is a line",
       {"riferimento fine del file "},
       "riferimento fine del file \r\n"},
      {"accented letters take one byte each", {"è à ì ò ù"}, "\xE8 \xE0 \xEC \xF2 \xF9\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bytes_of(c.lines), c.bytes);
  }
}

// fill_text_table puts the sentinel right after the last line, at index 2 for two lines. Entries
// changed after it, even at index 1000, never reach the output.
TEST(TextFileTest, StopsAtTheSentinelAndNeverWritesIt) {
  TextTable table = fill_text_table(std::vector<std::string_view>{"one", "two"});
  EXPECT_EQ(table[2], k_end_sentinel);
  table[3] = "after the sentinel";
  table[1000] = "last entry";
  EXPECT_EQ(text_file_bytes(table), "one\r\ntwo\r\n");

  // A sentinel in the middle ends the document there, whatever follows.
  table[1] = std::string(k_end_sentinel);
  EXPECT_EQ(text_file_bytes(table), "one\r\n");
}

// With no sentinel anywhere, output stops at the table's end. Each of the k_text_table_entries
// entries is "x" plus CR LF, three bytes, so the size is three times the entry count.
TEST(TextFileTest, TableWithoutSentinelWritesNoMoreThanItsEntries) {
  TextTable table;
  table.fill("x");
  const std::string bytes = text_file_bytes(table);
  EXPECT_EQ(bytes.size(), 3 * k_text_table_entries);
  EXPECT_EQ(bytes.substr(bytes.size() - 6), "x\r\nx\r\n");
}

// 1000 lines fill indices 0 to 999 and the sentinel takes index 1000, so 1000 lines of "line" give
// 1000 × 6 bytes. One more line makes fill_text_table throw std::length_error.
TEST(TextFileTest, ThousandLinesFitTheTableAndOneMoreDoesNot) {
  std::vector<std::string_view> lines(1000, "line");
  const TextTable table = fill_text_table(lines);
  EXPECT_EQ(table[999], "line");
  EXPECT_EQ(table[1000], k_end_sentinel);
  EXPECT_EQ(text_file_bytes(table).size(), 1000u * 6u);

  lines.push_back("one too many");
  EXPECT_THROW(fill_text_table(lines), std::length_error);
}

// The earlier file of 5002 bytes must be replaced whole, not overwritten in place. The result
// holds only the new 9 bytes, with the accented letter as a single byte and no byte-order mark,
// and no other entry is left in the folder.
TEST(TextFileTest, ReplacesAnEarlierLongerFileWholeWithoutByteOrderMark) {
  TempFolder folder;
  const Workspace workspace{real_file_system(), folder.path()};
  const std::string name = "Velmara_Ostrina2_TX 2761_note.txt";
  write_bytes(folder / name, std::string(5000, 'z') + "\r\n");

  write_text_file(workspace, name, fill_text_table(std::vector<std::string_view>{"città", ""}));

  EXPECT_EQ(read_bytes(folder / name), "citt\xE0\r\n\r\n");
  EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{name});
}

TEST(TextFileTest, FailedWriteRaisesAndKeepsTheEarlierFile) {
  TempFolder folder;
  PosixFileSystem files;
  const Workspace workspace{files, folder.path()};
  const std::string name = "Velmara_Ostrina2_linea.txt";
  write_bytes(folder / name, "earlier\r\n");
  const TextTable table = fill_text_table(std::vector<std::string_view>{"[generale]"});

  // Makes operation n fail for n = 1, 2, and so on. After each failure the earlier file must be
  // unchanged and alone in the folder. The loop ends at the first n the write no longer reaches,
  // and the file must then hold the new content.
  for (std::int64_t n = 1;; ++n) {
    SCOPED_TRACE(n);
    files.fail_operation(n);
    try {
      write_text_file(workspace, name, table);
    } catch (const FileError&) {
      EXPECT_EQ(read_bytes(folder / name), "earlier\r\n");
      EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{name});
      continue;
    }
    break;  // the n-th operation was not needed: the write went through
  }
  EXPECT_EQ(read_bytes(folder / name), "[generale]\r\n");
}

}  // namespace
}  // namespace scenario

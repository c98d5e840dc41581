/*
 * Runs each of the five document writers with a fixed identity. Each must leave exactly one file,
 * with the given name, the given number of CR LF lines and no UTF-8 byte-order mark. A longer file
 * from an earlier run is replaced byte for byte, and a repeat run gives the same bytes. A missing
 * target folder makes every writer throw FileError and leaves nothing behind.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix_file_system.h"
#include "support/test_support.h"
#include "writers/writers.h"
#include "writers/written_document.h"

namespace scenario {
namespace {

using testing::folder_entries;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;
using testing::Writer;

struct WriterCase {
  const char* writer_name;
  Writer writer;
  const char* file_name;  // for scenario "Prova" and train "AB 1"
  // Number of CR LF lines the file must split into. The 198 and 202 match the content tests for
  // dati_treno and dati_scheda.
  std::size_t lines;
};

// Each name starts with the scenario name. Train documents add the train code and their own
// suffix; dati_linea does not.
const WriterCase k_writers[] = {
    {"dati_linea", dati_linea, "Prova_linea.txt", 159},
    {"dati_treno", dati_treno, "Prova_AB 1-.txt", 198},
    {"dati_note", dati_note, "Prova_AB 1_note.txt", 12},
    {"dati_rallentamenti", dati_rallentamenti, "Prova_AB 1_rallentamenti.txt", 46},
    {"dati_scheda", dati_scheda, "Prova_AB 1_scheda_treno.txt", 202},
};

TEST(WritersTest, NamesFollowTheIdentityAndEarlierFilesAreReplacedWhole) {
  BuildState state;
  state.scenario_name = "Prova";
  state.train_code = "AB 1";
  for (const WriterCase& c : k_writers) {
    SCOPED_TRACE(c.writer_name);
    TempFolder fresh;
    c.writer(state, Workspace{real_file_system(), fresh.path()});
    ASSERT_EQ(folder_entries(fresh.path()), std::vector<std::string>{c.file_name});
    const std::string bytes = read_bytes(fresh / c.file_name);
    EXPECT_EQ(testing::split_crlf(bytes).size(), c.lines);
    // "\xEF\xBB\xBF" is the UTF-8 byte-order mark.
    EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF"));

    // A longer file of the same name from an earlier run, and a run after it: same bytes.
    TempFolder used;
    // 100000 bytes is longer than any document here, so writing over the file in place would leave
    // bytes that the comparison catches.
    write_bytes(used / c.file_name, std::string(100000, 'z') + "\r\n");
    c.writer(state, Workspace{real_file_system(), used.path()});
    EXPECT_EQ(read_bytes(used / c.file_name), bytes);
    c.writer(state, Workspace{real_file_system(), used.path()});
    EXPECT_EQ(read_bytes(used / c.file_name), bytes);
    EXPECT_EQ(folder_entries(used.path()), std::vector<std::string>{c.file_name});
  }
}

TEST(WritersTest, AFailedWriteEndsTheWriterWithAFileError) {
  BuildState state;
  state.scenario_name = "Velmara_Ostrina2";
  state.train_code = "TX 2761";
  TempFolder folder;
  // This folder is never created, so writing into it fails. The outer folder must still be empty
  // afterwards.
  const Workspace missing{real_file_system(), folder / "no such folder"};
  for (const WriterCase& c : k_writers) {
    SCOPED_TRACE(c.writer_name);
    EXPECT_THROW(c.writer(state, missing), FileError);
  }
  EXPECT_TRUE(folder_entries(folder.path()).empty());
}

}  // namespace
}  // namespace scenario

#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "model/build_state.h"
#include "output/decoded_plan.h"
#include "output/record_layout.h"
#include "platform/workspace.h"

namespace scenario {

/// Writers of the three files' content, in pieces, to an output; each record is written member
/// by member as output/record_members.def lays it out.
void write_profile(const LineProfile& profile, ByteOutput& out);
void write_table(const ScenarioTable& table, ByteOutput& out);
void write_grid(const TrackGrid& grid, ByteOutput& out);
/// The profile file of a plan given element by element (one read back, or made by hand).
void write_profile(const DecodedPlan& plan, ByteOutput& out);

/// The profile file: row 0 for metres 0 .. M, then row 1; each element a 16-bit tag
/// (0 empty, 2 integer, 5 double) and its value.
std::string encode_profile(const LineProfile& profile);
std::string encode_profile(const DecodedPlan& plan);

/// The scenario-table file: the 87 records, slot 0 first, each 34 bytes plus its text.
std::string encode_table(const ScenarioTable& table);

/// The grid file: cells 0 .. U, 15 bytes each.
std::string encode_grid(const TrackGrid& grid);

/// The binary files could not all be written: the file and the reason, whether the earlier
/// files all stayed as they were, and whether the profile file was part of the set.
class BinarySetError : public FileError {
 public:
  BinarySetError(const FileError& cause, bool earlier_kept, bool with_profile)
      : FileError(cause.path(), cause.reason()),
        earlier_kept_(earlier_kept),
        with_profile_(with_profile) {}
  bool earlier_kept() const { return earlier_kept_; }
  bool with_profile() const { return with_profile_; }

 private:
  bool earlier_kept_;
  bool with_profile_;
};

/// What a failed set left in the folder, in words: "nothing was replaced: ...".
std::string binary_set_outcome(const BinarySetError& error);

/// A binary file of a complete model: its name and what writes its content.
struct BinaryFile {
  std::string name;
  std::function<void(ByteOutput&)> write;
};

/// The binary files of `state`'s complete model, in the order they are written: the profile file
/// (only when `with_profile` is not 0), the scenario-table file and the grid file. The writers
/// refer to `state`, which must outlive them. Throws ModelError when there is no grid (or no
/// profile although one is asked for).
std::vector<BinaryFile> binary_files_of(const BuildState& state);

/// Writes the profile file (only when `with_profile` is not 0), the scenario-table file and the
/// grid file, in this order, each streamed through a small buffer into a temporary file; they
/// take their names together, only once all of them are complete. Returns the names written.
/// Throws BinarySetError when a file cannot be written (the earlier files all stay) and
/// ModelError when there is no grid (or no profile although one is asked for).
std::vector<std::string> write_binary_files(const BuildState& state, const Workspace& workspace);

}  // namespace scenario

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

// The names a replacement makes beside a file NAME: its temporary NAME.PID-XXXXXXXX.tmp~, the
// earlier file's second name NAME.PID-XXXXXXXX.old~ (PID the run's process id, XXXXXXXX eight
// random hexadecimal digits, new for each name) and its lock file .NAME.lock. No other run makes
// the same temporary or second name, and the process id tells a later run whose they were.

/// A part no other name made by any run holds: this process's id and eight random hexadecimal
/// digits, "4711-0c3fa29e".
std::string unique_name_part();

/// The temporary file that `path`'s new content is written to: `path`.UNIQUE.tmp~.
std::filesystem::path temporary_name(const std::filesystem::path& path, std::string_view unique);

/// The second name the earlier file at `path` keeps while a set takes its new names:
/// `path`.UNIQUE.old~.
std::filesystem::path earlier_name(const std::filesystem::path& path, std::string_view unique);

/// The lock file beside `path` that a run holds while it replaces `path`: .NAME.lock.
std::filesystem::path lock_name(const std::filesystem::path& path);

/// The two kinds of name a replacement makes beside a file and removes again.
enum class MadeName : std::uint8_t { temporary, earlier };

/// The process id of the run that made `entry` as a name of `kind` beside a file named
/// `file_name`; 0 when `entry` is no such name.
std::int64_t leftover_owner(std::string_view entry, std::string_view file_name, MadeName kind);

/// The most bytes a file system takes for the name of one file.
inline constexpr std::size_t k_longest_file_name = 255;

/// The bytes of the longest name that replacing a file whose name has `name_bytes` bytes makes
/// beside it (its temporary, with a process id of up to ten digits).
std::size_t longest_name_replacing(std::size_t name_bytes);

/// Empty when every one of `file_names` can be replaced in a folder; otherwise why the longest
/// of them cannot, with the limit and without the name: "a file name of 240 bytes, whose
/// replacement makes names of up to 265 bytes beside it (its temporary file), beyond the 255
/// bytes a file name may have".
std::string names_too_long(const std::vector<std::string>& file_names);

}  // namespace scenario

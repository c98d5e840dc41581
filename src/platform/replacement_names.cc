#include "platform/replacement_names.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>

#include <unistd.h>

namespace scenario {
namespace {

constexpr std::string_view k_temporary_suffix = ".tmp~";
constexpr std::string_view k_earlier_suffix = ".old~";
constexpr std::size_t k_random_digits = 8;
/// A process id is a positive int: at most ten digits.
constexpr std::size_t k_longest_process_id = 10;

/// splitmix64: spreads consecutive counts over all 64 bits.
std::uint64_t mixed(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

/// A seed of this process, drawn once; the clock stands in when there is no random device.
std::uint64_t process_seed() {
  static const std::uint64_t seed = [] {
    std::uint64_t drawn = 0;
    try {
      std::random_device device;
      drawn = (std::uint64_t{device()} << 32) ^ device();
    } catch (...) {
      drawn = static_cast<std::uint64_t>(
          std::chrono::high_resolution_clock::now().time_since_epoch().count());
    }
    return drawn;
  }();
  return seed;
}

bool all_digits(std::string_view text, bool hexadecimal) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [hexadecimal](char c) {
    return (c >= '0' && c <= '9') || (hexadecimal && c >= 'a' && c <= 'f');
  });
}

std::filesystem::path with_suffix(const std::filesystem::path& path, std::string_view unique,
                                  std::string_view suffix) {
  std::filesystem::path named = path;
  named += ".";
  named += std::string(unique);
  named += std::string(suffix);
  return named;
}

}  // namespace

std::string unique_name_part() {
  static std::atomic<std::uint64_t> count{0};
  // The process id keeps runs apart on one machine (and tells whose a leftover is); the random
  // part keeps apart runs of the same process id on machines that share the folder, and names
  // made after a fork.
  const std::uint64_t random = mixed(process_seed() ^ mixed(count.fetch_add(1)));
  char text[32];
  std::snprintf(text, sizeof text, "%ld-%08x", static_cast<long>(::getpid()),
                static_cast<unsigned>(random & 0xFFFFFFFFU));
  return text;
}

std::filesystem::path temporary_name(const std::filesystem::path& path, std::string_view unique) {
  return with_suffix(path, unique, k_temporary_suffix);
}

std::filesystem::path earlier_name(const std::filesystem::path& path, std::string_view unique) {
  return with_suffix(path, unique, k_earlier_suffix);
}

std::filesystem::path lock_name(const std::filesystem::path& path) {
  return path.parent_path() / ("." + path.filename().string() + ".lock");
}

std::int64_t leftover_owner(std::string_view entry, std::string_view file_name, MadeName kind) {
  const std::string_view suffix =
      kind == MadeName::temporary ? k_temporary_suffix : k_earlier_suffix;
  if (entry.size() <= file_name.size() + 1 + suffix.size() ||
      entry.substr(0, file_name.size()) != file_name || entry[file_name.size()] != '.' ||
      entry.substr(entry.size() - suffix.size()) != suffix) {
    return 0;
  }
  std::string_view rest = entry.substr(file_name.size() + 1);
  rest.remove_suffix(suffix.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash > k_longest_process_id ||
      !all_digits(rest.substr(0, dash), false) || rest.size() - dash - 1 != k_random_digits ||
      !all_digits(rest.substr(dash + 1), true)) {
    return 0;
  }
  std::int64_t owner = 0;
  for (const char c : rest.substr(0, dash)) {
    owner = owner * 10 + (c - '0');
  }
  return owner;
}

std::size_t longest_name_replacing(std::size_t name_bytes) {
  // NAME.PID-XXXXXXXX.tmp~ is the longest; NAME.PID-XXXXXXXX.old~ as long, .NAME.lock shorter.
  return name_bytes + 1 + k_longest_process_id + 1 + k_random_digits + k_temporary_suffix.size();
}

std::string names_too_long(const std::vector<std::string>& file_names) {
  std::size_t longest = 0;
  for (const std::string& name : file_names) {
    longest = std::max(longest, name.size());
  }
  const std::size_t made = longest_name_replacing(longest);
  if (made <= k_longest_file_name) {
    return "";
  }
  return "a file name of " + std::to_string(longest) +
         " bytes, whose replacement makes names of up to " + std::to_string(made) +
         " bytes beside it (its temporary file), beyond the " +
         std::to_string(k_longest_file_name) + " bytes a file name may have";
}

}  // namespace scenario

/*
 * Decides whether two paths name one file: by the file's identity when both exist, and by their
 * resolved paths otherwise.
 */
#include "platform/same_file.h"

#include <system_error>

#include <sys/stat.h>

namespace scenario {
namespace {

std::filesystem::path resolved(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::weakly_canonical(path, ec);
  if (ec) {
    full = std::filesystem::absolute(path, ec).lexically_normal();
  }
  return full;
}

}  // namespace

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat info_a {};
  struct stat info_b {};
  // stat follows links, so a link and the file it points to compare equal.
  const bool a_exists = ::stat(a.c_str(), &info_a) == 0;
  const bool b_exists = ::stat(b.c_str(), &info_b) == 0;
  if (a_exists && b_exists) {
    return info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
  }
  if (a_exists != b_exists) {
    return false;
  }
  // Neither exists: "a/../b" and "b" compare equal once resolved.
  return resolved(a) == resolved(b);
}

}  // namespace scenario

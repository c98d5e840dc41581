#include "platform/set_replacement.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/name_locks.h"
#include "platform/own_leftovers.h"
#include "platform/replacement_names.h"

namespace scenario {
namespace {

std::string system_reason(int error) {
  return std::strerror(error);
}

const char* op_name(FileOp op) {
  switch (op) {
    case FileOp::open_read:
      return "open";
    case FileOp::read:
      return "read";
    case FileOp::lock:
      return "lock";
    case FileOp::create:
      return "create";
    case FileOp::write:
      return "write";
    case FileOp::close:
      return "close";
    case FileOp::link:
      return "link";
    case FileOp::rename:
      return "rename";
    case FileOp::remove:
      return "delete";
  }
  return "operation";
}

}  // namespace

std::string injected(FileOp op) {
  return std::string(op_name(op)) + " failed (injected fault)";
}

namespace {

/// Writes to an open file descriptor, every write checked (and counted for fault injection).
class DescriptorOutput final : public ByteOutput {
 public:
  DescriptorOutput(int fd, const std::filesystem::path& path, const InjectFault& inject)
      : fd_(fd), path_(path), inject_(inject) {}

  void write(std::string_view bytes) override {
    store(bytes, [this](const char* data, std::size_t size, std::size_t /*done*/) {
      return ::write(fd_, data, size);
    });
  }

  void write_at(std::uint64_t offset, std::string_view bytes) override {
    store(bytes, [this, offset](const char* data, std::size_t size, std::size_t done) {
      return ::pwrite(fd_, data, size, static_cast<off_t>(offset + done));
    });
  }

 private:
  // Writes all of `bytes` with `write_some(data, size, done)`, which stores from `data` after
  // `done` bytes are already stored and returns what the system call returned.
  template <typename WriteSome>
  void store(std::string_view bytes, WriteSome write_some) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      if (inject_(FileOp::write)) {
        throw FileError(path_, injected(FileOp::write));
      }
      const ssize_t n = write_some(bytes.data() + done, bytes.size() - done, done);
      if (n < 0) {
        if (errno == EINTR) {
          continue;
        }
        throw FileError(path_, system_reason(errno));
      }
      done += static_cast<std::size_t>(n);
    }
  }

  int fd_;
  const std::filesystem::path& path_;
  const InjectFault& inject_;
};

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) {
    return "a folder";
  }
  if (S_ISFIFO(mode)) {
    return "a FIFO";
  }
  if (S_ISCHR(mode)) {
    return "a character device";
  }
  if (S_ISBLK(mode)) {
    return "a block device";
  }
  if (S_ISSOCK(mode)) {
    return "a socket";
  }
  return "something other than a regular file";
}

/// Refuses a name that cannot be replaced, before anything is written: one too long for its
/// temporary, or where something other than a regular file stands (a link to a regular file is
/// replaced by the file; what it points to is not touched).
void refuse_unless_replaceable(const std::filesystem::path& path) {
  if (const std::string why = names_too_long({path.filename().string()}); !why.empty()) {
    throw FileError(path, "its name is too long: " + why);
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
    return;  // nothing there, a dangling link, or a regular file
  }
  struct stat name {};
  const bool link = ::lstat(path.c_str(), &name) == 0 && S_ISLNK(name.st_mode);
  throw FileError(path, std::string("it is ") + (link ? "a link to " : "") + kind_of(info.st_mode) +
                            ", not a regular file, and is left as it is (only regular files "
                            "are replaced)");
}

/// The files this replacement made (temporaries, earlier files' second names), registered as the
/// run's own leftovers while they exist; whatever still stands when this object ends is removed.
class MadeFiles {
 public:
  MadeFiles() = default;
  MadeFiles(const MadeFiles&) = delete;
  MadeFiles& operator=(const MadeFiles&) = delete;
  ~MadeFiles() {
    const LeftoversGuard guard = guard_own_leftovers();
    for (const std::filesystem::path& path : paths_) {
      ::unlink(path.c_str());
      forget_own_leftover(guard, path);
    }
  }

  void add(const LeftoversGuard& guard, const std::filesystem::path& path) {
    add_own_leftover(guard, path);
    paths_.push_back(path);
  }
  /// The file is gone (renamed into place) or kept on purpose: no longer removed.
  void forget(const LeftoversGuard& guard, const std::filesystem::path& path) {
    forget_own_leftover(guard, path);
    std::erase(paths_, path);
  }

 private:
  std::vector<std::filesystem::path> paths_;
};

/// Tries names made by `name_for(unique part)` until `make(name)` does not find one taken
/// (EEXIST); returns `make`'s result, or -1 with errno set.
template <typename Name, typename Make>
int with_unique_name(Name name_for, Make make, std::filesystem::path& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = name_for(unique_name_part());
    const int result = make(name);
    if (result >= 0 || errno != EEXIST) {
      return result;
    }
  }
  return -1;
}

/// Writes one file of a set to a new temporary of a name no run used before.
std::filesystem::path write_temporary(const FileToReplace& file, MadeFiles& made,
                                      const InjectFault& inject) {
  if (inject(FileOp::create)) {
    throw FileError(file.path, injected(FileOp::create));
  }
  std::filesystem::path temp;
  int fd = -1;
  {
    const LeftoversGuard guard = guard_own_leftovers();
    // Created exclusively and without following a link: nothing outside the folder is ever
    // opened, and open() never waits on a FIFO.
    fd = with_unique_name(
        [&file](const std::string& unique) { return temporary_name(file.path, unique); },
        [](const std::filesystem::path& name) {
          return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        },
        temp);
    if (fd < 0) {
      throw FileError(file.path, system_reason(errno));
    }
    made.add(guard, temp);
  }
  try {
    DescriptorOutput output(fd, file.path, inject);
    file.produce(output);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (inject(FileOp::close)) {
    ::close(fd);
    throw FileError(file.path, injected(FileOp::close));
  }
  if (::close(fd) != 0) {
    throw FileError(file.path, system_reason(errno));
  }
  return temp;
}

/// What stood at a target's name before a set took its new names.
struct Earlier {
  enum class Kind : std::uint8_t { none, kept, not_kept } kind = Kind::none;
  std::filesystem::path second_name;  // when kept
};

/// Gives the earlier file at `path` a second name, so that a failed rename can put it back.
Earlier keep_earlier(const std::filesystem::path& path, MadeFiles& made,
                     const LeftoversGuard& guard, const InjectFault& inject) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    return {};  // no earlier file: a failure later removes the new one again
  }
  if (S_ISDIR(info.st_mode)) {
    throw FileError(path, system_reason(EISDIR));
  }
  if (inject(FileOp::link)) {
    throw FileError(path, injected(FileOp::link));
  }
  Earlier earlier;
  if (with_unique_name(
          [&path](const std::string& unique) { return earlier_name(path, unique); },
          [&path](const std::filesystem::path& name) { return ::link(path.c_str(), name.c_str()); },
          earlier.second_name) == 0) {
    made.add(guard, earlier.second_name);
    earlier.kind = Earlier::Kind::kept;
  } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK) {
    earlier.kind = Earlier::Kind::not_kept;  // a folder without hard links: no way back
  } else {
    throw FileError(path, system_reason(errno));
  }
  return earlier;
}

/// Puts back the files renamed before a rename that failed; returns what could not be put back,
/// in words ("" when all were).
std::string put_back(const std::vector<FileToReplace>& files, std::size_t renamed,
                     std::vector<Earlier>& earlier, MadeFiles& made, const LeftoversGuard& guard,
                     const InjectFault& inject) {
  std::string not_restored;
  for (std::size_t j = renamed; j-- > 0;) {
    const std::filesystem::path& done = files[j].path;
    const Earlier& before = earlier[j];
    bool restored = false;
    if (before.kind == Earlier::Kind::kept) {
      restored = !inject(FileOp::rename) && ::rename(before.second_name.c_str(), done.c_str()) == 0;
      made.forget(guard, before.second_name);  // renamed back, or kept for the author to find
    } else if (before.kind == Earlier::Kind::none) {
      restored = !inject(FileOp::remove) && ::unlink(done.c_str()) == 0;
    }
    if (!restored) {
      not_restored += (not_restored.empty() ? "" : ", ") + done.string() +
                      (before.kind == Earlier::Kind::kept
                           ? " (the earlier one is kept as " + before.second_name.string() + ")"
                       : before.kind == Earlier::Kind::none ? " (there was none before)"
                                                            : " (the earlier one is lost)");
    }
  }
  return not_restored;
}

/// Every new file is complete: each takes its name. Of a set of several, each earlier file gets a
/// second name first, so that a rename that fails can put back the files renamed before it. A
/// signal meanwhile waits (the guard) until the set is whole, new or earlier.
void take_names(const std::vector<FileToReplace>& files,
                const std::vector<std::filesystem::path>& temporaries, MadeFiles& made,
                const InjectFault& inject) {
  const LeftoversGuard guard = guard_own_leftovers();
  std::vector<Earlier> earlier(files.size());
  if (files.size() > 1) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      earlier[i] = keep_earlier(files[i].path, made, guard, inject);
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::filesystem::path& path = files[i].path;
    std::string reason;
    if (inject(FileOp::rename)) {
      reason = injected(FileOp::rename);
    } else if (::rename(temporaries[i].c_str(), path.c_str()) != 0) {
      // rename() replaces the name itself: a link standing there is replaced, never followed.
      reason = system_reason(errno);
    }
    if (reason.empty()) {
      made.forget(guard, temporaries[i]);
      continue;
    }
    const std::string not_restored = put_back(files, i, earlier, made, guard, inject);
    if (!not_restored.empty()) {
      throw SetNotRestoredError(path,
                                reason + "; already replaced and not put back: " + not_restored);
    }
    throw FileError(path, reason);
  }
}

}  // namespace

void replace_set(const std::vector<FileToReplace>& files, std::chrono::milliseconds lock_wait,
                 const InjectFault& inject) {
  std::vector<std::filesystem::path> paths;
  for (const FileToReplace& file : files) {
    refuse_unless_replaceable(file.path);
    paths.push_back(file.path);
  }
  const NameLocks locks(paths, lock_wait, [&inject](const std::filesystem::path& path) {
    if (inject(FileOp::lock)) {
      throw FileError(path, injected(FileOp::lock));
    }
  });
  {
    MadeFiles made;
    std::vector<std::filesystem::path> temporaries;
    for (const FileToReplace& file : files) {
      temporaries.push_back(write_temporary(file, made, inject));
    }
    take_names(files, temporaries, made, inject);
  }
  // A killed run's earlier files' second names go only once this set stands: after a kill among
  // the renames they hold part of the earlier set. (Its temporaries went with taking the locks.)
  locks.remove_abandoned(paths, MadeName::earlier);
}

}  // namespace scenario

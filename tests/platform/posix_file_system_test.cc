// Replacing files beside what killed runs, other runs and attackers leave in the way.
#include "platform/posix_file_system.h"

#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/replacement_names.h"
#include "support/test_support.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;
using testing::folder_entries;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

/// A process id that no process has (beyond the largest a Linux system gives).
constexpr const char* k_dead_run = "999999999-0000abcd";

// What a killed run left beside the file (a cut temporary, and a temporary or second name
// planted as a link to a file outside, a dangling link or a FIFO that would block an open) is
// removed without being followed or opened: the outside file keeps its bytes, the target becomes
// a regular file with the new content and nothing else is left.
TEST(PosixFileSystem, WhatADeadRunLeftIsRemovedWithoutBeingFollowed) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& left, const fs::path& outside)> plant;
  };
  const Case cases[] = {
      {"cut file", [](const fs::path& left, const fs::path&) { write_bytes(left, "cut"); }},
      {"link to a file outside",
       [](const fs::path& left, const fs::path& outside) { fs::create_symlink(outside, left); }},
      {"dangling link",
       [](const fs::path& left, const fs::path& outside) {
         fs::create_symlink(outside.string() + ".missing", left);
       }},
      {"FIFO",
       [](const fs::path& left, const fs::path&) { ASSERT_EQ(::mkfifo(left.c_str(), 0644), 0); }},
  };
  for (const Case& c : cases) {
    for (const bool set : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (set ? " beside a set" : " beside one file"));
      TempFolder folder;
      TempFolder elsewhere;
      const fs::path outside = elsewhere / "precious.txt";
      write_bytes(outside, "precious");
      const fs::path target = folder / "file.dat";
      write_bytes(target, "earlier");
      c.plant(temporary_name(target, k_dead_run), outside);
      c.plant(earlier_name(target, "999999998-00000001"), outside);

      PosixFileSystem files;
      std::vector<FileToReplace> replaced = {
          {target, [](ByteOutput& out) { out.write("new content"); }}};
      if (set) {
        replaced.push_back({folder / "other.dat", [](ByteOutput& out) { out.write("other"); }});
      }
      files.replace_files_with(replaced);

      EXPECT_EQ(read_bytes(outside), "precious");
      EXPECT_FALSE(fs::exists(fs::path(outside.string() + ".missing")));
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
      EXPECT_EQ(read_bytes(target), "new content");
      const std::vector<std::string> expected =
          set ? std::vector<std::string>{"file.dat", "other.dat"}
              : std::vector<std::string>{"file.dat"};
      EXPECT_EQ(folder_entries(folder.path()), expected);
    }
  }
}

// Only names this program makes, of a run that no longer lives, are removed: a live run's
// temporary (the process id of this test's parent), another program's file of a like name and a
// temporary of the fixed name earlier versions used stay as they are.
TEST(PosixFileSystem, OnlyAbandonedTemporariesOfThisProgramAreRemoved) {
  TempFolder folder;
  const fs::path target = folder / "file.dat";
  const std::string live = std::to_string(::getppid()) + "-0000abcd";
  const std::vector<std::string> kept = {"file.dat." + live + ".tmp~",
                                         "file.dat." + live + ".old~",
                                         "file.dat.tmp~",
                                         "file.dat.999999999-0000abc.tmp~",
                                         "file.dat.999999999-0000abcd.tmp",
                                         "file.data." + std::string(k_dead_run) + ".tmp~"};
  for (const std::string& name : kept) {
    write_bytes(folder / name, "someone's");
  }
  write_bytes(temporary_name(target, k_dead_run), "abandoned");

  PosixFileSystem files;
  files.replace_file(target, "new content");

  std::vector<std::string> expected = kept;
  expected.push_back("file.dat");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder_entries(folder.path()), expected);
}

// A name where something other than a regular file stands is refused before anything is
// written, for one file and for a set (the others of the set stay as they were); a link to a
// regular file is replaced by the file, and what it points to is not touched.
TEST(PosixFileSystem, OnlyRegularFilesAreReplaced) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& name, const fs::path& elsewhere)> plant;
    std::string reason;
  };
  const std::string rest =
      ", not a regular file, and is left as it is (only regular files are "
      "replaced)";
  const Case cases[] = {
      {"folder", [](const fs::path& name, const fs::path&) { fs::create_directory(name); },
       "it is a folder" + rest},
      {"FIFO", [](const fs::path& name, const fs::path&) { ::mkfifo(name.c_str(), 0644); },
       "it is a FIFO" + rest},
      {"socket",
       [](const fs::path& name, const fs::path&) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         name.string().copy(address.sun_path, sizeof address.sun_path - 1);
         ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       },
       "it is a socket" + rest},
      {"link to a device",
       [](const fs::path& name, const fs::path&) { fs::create_symlink("/dev/null", name); },
       "it is a link to a character device" + rest},
      {"link to a FIFO",
       [](const fs::path& name, const fs::path& elsewhere) {
         ::mkfifo((elsewhere / "fifo").c_str(), 0644);
         fs::create_symlink(elsewhere / "fifo", name);
       },
       "it is a link to a FIFO" + rest},
      {"link to a folder",
       [](const fs::path& name, const fs::path& elsewhere) { fs::create_symlink(elsewhere, name); },
       "it is a link to a folder" + rest},
  };
  for (const Case& c : cases) {
    for (const bool set : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (set ? " in a set" : ""));
      TempFolder folder;
      TempFolder elsewhere;
      const fs::path target = folder / "out.svg";
      c.plant(target, elsewhere.path());
      write_bytes(folder / "first.dat", "earlier");
      const auto before = folder_entries(folder.path());

      PosixFileSystem files;
      std::vector<FileToReplace> replaced;
      if (set) {
        replaced.push_back({folder / "first.dat", [](ByteOutput& out) { out.write("new"); }});
      }
      replaced.push_back({target, [](ByteOutput& out) { out.write("picture"); }});
      try {
        files.replace_files_with(replaced);
        ADD_FAILURE() << "replaced";
      } catch (const FileError& error) {
        EXPECT_EQ(error.path(), target);
        EXPECT_EQ(error.reason(), c.reason);
      }
      EXPECT_EQ(folder_entries(folder.path()), before);
      EXPECT_FALSE(fs::is_regular_file(target));
      EXPECT_EQ(read_bytes(folder / "first.dat"), "earlier");
    }
  }
  TempFolder folder;
  TempFolder elsewhere;
  const fs::path outside = elsewhere / "precious.txt";
  write_bytes(outside, "precious");
  const fs::path target = folder / "file.dat";
  fs::create_symlink(outside, target);
  PosixFileSystem files;
  files.replace_file(target, "new content");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
  EXPECT_EQ(read_bytes(target), "new content");
  EXPECT_EQ(read_bytes(outside), "precious");
}

// A name is refused before anything is written when its temporary's name would pass the 255
// bytes a file name may have; the longest accepted is replaced, its temporary and lock included.
TEST(PosixFileSystem, NamesAreCheckedAgainstTheLongestNameTheirReplacementMakes) {
  EXPECT_EQ(names_too_long({std::string(230, 'n'), "short"}), "");
  EXPECT_EQ(names_too_long({"short", std::string(231, 'n')}),
            "a file name of 231 bytes, whose replacement makes names of up to 256 bytes beside it "
            "(its temporary file), beyond the 255 bytes a file name may have");
  for (const std::size_t length : {230U, 231U, 248U}) {
    SCOPED_TRACE(length);
    TempFolder folder;
    const fs::path target = folder / std::string(length, 'n');
    PosixFileSystem files;
    if (length <= 230) {
      files.replace_file(target, "new content");
      EXPECT_EQ(read_bytes(target), "new content");
      continue;
    }
    try {
      files.replace_file(target, "new content");
      ADD_FAILURE() << "replaced";
    } catch (const FileError& error) {
      EXPECT_EQ(error.reason(),
                "its name is too long: " + names_too_long({target.filename().string()}));
    }
    EXPECT_TRUE(folder_entries(folder.path()).empty());
  }
}

TEST(PosixFileSystem, LeftoverNamesTellTheirRun) {
  struct Case {
    std::string entry;
    MadeName kind;
    std::int64_t owner;
  };
  const Case cases[] = {
      {"f.dat.4711-0c3fa29e.tmp~", MadeName::temporary, 4711},
      {"f.dat.4711-0c3fa29e.old~", MadeName::earlier, 4711},
      {"f.dat.4711-0c3fa29e.old~", MadeName::temporary, 0},
      {"f.dat.2147483647-0c3fa29e.tmp~", MadeName::temporary, 2147483647},
      {"f.dat.12345678901-0c3fa29e.tmp~", MadeName::temporary, 0},  // eleven digits
      {"f.dat.4711-0C3FA29E.tmp~", MadeName::temporary, 0},
      {"f.dat.4711-0c3fa29.tmp~", MadeName::temporary, 0},
      {"f.dat.-0c3fa29e.tmp~", MadeName::temporary, 0},
      {"f.dat.tmp~", MadeName::temporary, 0},
      {"f.data.4711-0c3fa29e.tmp~", MadeName::temporary, 0},
      {"f.dat", MadeName::temporary, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(leftover_owner(c.entry, "f.dat", c.kind), c.owner);
  }
  const std::string unique = unique_name_part();
  EXPECT_EQ(leftover_owner(temporary_name("f.dat", unique).string(), "f.dat", MadeName::temporary),
            ::getpid());
  EXPECT_NE(unique_name_part(), unique);
  EXPECT_EQ(temporary_name("/d/f.dat", unique).string().size(),
            longest_name_replacing(5) + 3 - (10 - std::to_string(::getpid()).size()));
  EXPECT_EQ(lock_name("/d/f.dat"), fs::path("/d/.f.dat.lock"));
}

// Whatever operation fails first, with every one after it (a disk gone: putting back fails too),
// the message says what stands. When the set could not be put back, each file it names holds
// the new content, with the earlier content under the name it gives; every other file holds the
// earlier content, as after every other failure; nothing else is left.
TEST(PosixFileSystem, AFailedSetSaysWhatStands) {
  const std::vector<std::string> names = {"a.dat", "b.dat", "c.dat"};
  auto replace = [&names](PosixFileSystem& files, const fs::path& folder) {
    std::vector<FileToReplace> set;
    for (const std::string& name : names) {
      set.push_back({folder / name, [name](ByteOutput& out) { out.write("new " + name); }});
    }
    files.replace_files_with(set);
  };
  auto plant_earlier = [&names](const fs::path& folder) {
    for (const std::string& name : names) {
      write_bytes(folder / name, "earlier " + name);
    }
  };
  std::int64_t operations = 0;
  {
    TempFolder folder;
    plant_earlier(folder.path());
    PosixFileSystem files;
    replace(files, folder.path());
    operations = files.operations();
  }
  std::size_t mixes = 0;
  for (std::int64_t n = 1; n <= operations; ++n) {
    SCOPED_TRACE("failing from operation " + std::to_string(n));
    TempFolder folder;
    plant_earlier(folder.path());
    PosixFileSystem files;
    files.fail_operations_from(n);
    std::string not_put_back;
    try {
      replace(files, folder.path());
      ADD_FAILURE() << "no failure";
    } catch (const SetNotRestoredError& error) {
      not_put_back = error.reason();
      ++mixes;
    } catch (const FileError&) {
    }
    std::vector<std::string> expected = names;
    for (const std::string& name : names) {
      const std::string named = (folder / name).string() + " (the earlier one is kept as ";
      const std::size_t at = not_put_back.find(named);
      if (at == std::string::npos) {
        EXPECT_EQ(read_bytes(folder / name), "earlier " + name);
        continue;
      }
      EXPECT_EQ(read_bytes(folder / name), "new " + name);
      const std::size_t from = at + named.size();
      const fs::path kept = not_put_back.substr(from, not_put_back.find(')', from) - from);
      EXPECT_EQ(read_bytes(kept), "earlier " + name);
      expected.push_back(kept.filename().string());
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder_entries(folder.path()), expected);
  }
  EXPECT_GT(mixes, 0U);
}

/// Holds `target`'s lock as another run would: the lock file's lock, and its process id in it.
class OtherRun {
 public:
  OtherRun(const fs::path& target, const std::string& pid) : lock_(lock_name(target)) {
    fd_ = ::open(lock_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    EXPECT_EQ(::write(fd_, pid.data(), pid.size()), static_cast<ssize_t>(pid.size()));
  }
  /// Lets go as a run does: the lock file is removed while still locked.
  void let_go() {
    if (fd_ >= 0) {
      ::unlink(lock_.c_str());
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~OtherRun() { let_go(); }

 private:
  fs::path lock_;
  int fd_ = -1;
};

// While another run holds a file, a replacement waits the time it was given, then fails naming
// that run's process; nothing is written, and the other run's lock file stays.
TEST(PosixFileSystem, ARunThatHoldsAFileLongerThanTheWaitIsNamed) {
  TempFolder folder;
  const fs::path target = folder / "file.dat";
  write_bytes(target, "earlier");
  PosixFileSystem files;
  files.wait_for_locks(std::chrono::milliseconds(50));
  {
    OtherRun other(target, "4242\n");
    try {
      files.replace_files_with({{folder / "a.dat", [](ByteOutput& out) { out.write("a"); }},
                                {target, [](ByteOutput& out) { out.write("new"); }}});
      ADD_FAILURE() << "replaced";
    } catch (const FileError& error) {
      EXPECT_EQ(error.path(), target);
      EXPECT_EQ(error.reason(),
                "another run (process 4242) is replacing it; gave up after waiting 50 ms for its "
                "lock " +
                    lock_name(target).string());
    }
    EXPECT_EQ(read_bytes(target), "earlier");
    EXPECT_EQ(folder_entries(folder.path()),
              (std::vector<std::string>{".file.dat.lock", "file.dat"}));
  }
  files.replace_file(target, "new");
  EXPECT_EQ(read_bytes(target), "new");
  EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"file.dat"});
}

// A run that lets go within the wait is waited for; its lock file, removed as it lets go, is
// not the lock that counts any more.
TEST(PosixFileSystem, ARunThatLetsGoInTimeIsWaitedFor) {
  TempFolder folder;
  const fs::path target = folder / "file.dat";
  OtherRun other(target, "4242\n");
  std::thread letting_go([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    other.let_go();
  });
  PosixFileSystem files;
  files.replace_file(target, "new");
  letting_go.join();
  EXPECT_EQ(read_bytes(target), "new");
  EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"file.dat"});
}

// A run that holds its files (the program through its whole build) replaces them within the
// hold without waiting for itself, however the folder is spelt; the lock files go with the hold.
TEST(PosixFileSystem, AHoldIsTakenAgainByTheRunThatHoldsIt) {
  TempFolder folder;
  fs::create_directory(folder / "sub");
  PosixFileSystem files;
  files.wait_for_locks(std::chrono::milliseconds(50));
  {
    const auto held = files.hold({folder / "a.txt", folder / "b.dat"});
    EXPECT_TRUE(fs::exists(folder / ".a.txt.lock"));
    files.replace_file(folder / "a.txt", "a");
    files.replace_files_with(
        {{folder / "sub" / ".." / "b.dat", [](ByteOutput& out) { out.write("b"); }},
         {folder / "c.dat", [](ByteOutput& out) { out.write("c"); }}});
    EXPECT_TRUE(fs::exists(folder / ".b.dat.lock"));
    EXPECT_FALSE(fs::exists(folder / ".c.dat.lock"));
  }
  EXPECT_EQ(folder_entries(folder.path()),
            (std::vector<std::string>{"a.txt", "b.dat", "c.dat", "sub"}));
}

}  // namespace
}  // namespace scenario

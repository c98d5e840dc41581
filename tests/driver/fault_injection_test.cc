// Makes the n-th file operation of a build fail, for every n, and checks that the failure is
// reported and that no file is lost, cut short or left half-replaced, and that the binary files
// are replaced as a set: the folder holds the whole earlier set or the whole new one.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/build_driver.h"
#include "driver/compile_step.h"
#include "platform/posix_file_system.h"
#include "support/test_support.h"
#include "writers/writers.h"

namespace scenario {
namespace {

using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

using Files = std::map<std::string, std::string>;

const std::string k_profile = "Velmara_Ostrina2_linea.dat";
const std::vector<std::string> k_binaries = {k_profile, "Velmara_Ostrina2_TX 2761.sim",
                                             "Velmara_Ostrina2_TX 2761.dat"};

Files snapshot(const std::filesystem::path& folder) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = read_bytes(entry.path());
  }
  return files;
}

bool is_source(const std::string& name) {
  return name == "Velmara_Ostrina2_linea.txt" || name == "Velmara_Ostrina2_TX 2761-.txt";
}

/// An older, different version of each file, which a failed run must leave complete.
Files earlier_versions(const Files& reference) {
  Files earlier;
  for (const auto& [name, bytes] : reference) {
    earlier[name] = "earlier " + name + "\r\n";
  }
  return earlier;
}

/// Every file in `folder` is its earlier or its new version, nothing was lost or left behind,
/// and the binary files of `set` are all earlier or all new.
void expect_whole_files_and_set(const std::filesystem::path& folder, const Files& earlier,
                                const Files& reference, const std::vector<std::string>& set) {
  const Files now = snapshot(folder);
  for (const auto& [name, bytes] : now) {
    EXPECT_EQ(name.find(".tmp~"), std::string::npos) << "temporary file left: " << name;
    EXPECT_EQ(name.find(".old~"), std::string::npos) << "earlier file's second name left: " << name;
    EXPECT_EQ(name.find(".lock"), std::string::npos) << "lock file left: " << name;
    if (is_source(name)) {
      continue;  // the text sources stay where a failure leaves them
    }
    const auto old_version = earlier.find(name);
    const bool unchanged = old_version != earlier.end() && old_version->second == bytes;
    const bool replaced = reference.count(name) != 0 && reference.at(name) == bytes;
    EXPECT_TRUE(unchanged || replaced) << name << " is neither the earlier nor the new file";
  }
  for (const auto& [name, bytes] : earlier) {
    EXPECT_TRUE(now.count(name) != 0) << name << " was lost";
  }
  std::size_t replaced = 0;
  for (const std::string& name : set) {
    replaced += now.count(name) != 0 && now.at(name) == reference.at(name) ? 1U : 0U;
  }
  EXPECT_TRUE(replaced == 0 || replaced == set.size())
      << replaced << " of the " << set.size() << " binary files replaced: a mixed set";
}

TEST(FaultInjection, EveryFailingFileOperationIsReportedAndLosesNothing) {
  // The reference: a clean build and the sources it wrote on the way.
  TempFolder reference_folder;
  PosixFileSystem reference_files;
  BuildState reference_state;
  ASSERT_EQ(form_load(reference_state, Workspace{reference_files, reference_folder.path()}), 0);
  const Files reference = snapshot(reference_folder.path());
  ASSERT_EQ(reference.size(), 6u);
  const Files earlier = earlier_versions(reference);
  // Replacing earlier files takes more operations than writing new ones: count them so.
  TempFolder counting_folder;
  for (const auto& [name, bytes] : earlier) {
    write_bytes(counting_folder / name, bytes);
  }
  PosixFileSystem counting_files;
  BuildState counting_state;
  ASSERT_EQ(form_load(counting_state, Workspace{counting_files, counting_folder.path()}), 0);
  const std::int64_t operations = counting_files.operations();

  for (std::int64_t n = 1; n <= operations + 1; ++n) {
    SCOPED_TRACE("failing operation " + std::to_string(n));
    TempFolder folder;
    for (const auto& [name, bytes] : earlier) {
      write_bytes(folder / name, bytes);
    }
    PosixFileSystem files;
    files.fail_operation(n);
    BuildState state;
    const int status = form_load(state, Workspace{files, folder.path()});
    if (n > operations) {
      EXPECT_EQ(status, 0);  // no fault was injected this time
    } else {
      EXPECT_NE(status, 0);
    }
    expect_whole_files_and_set(folder.path(), earlier, reference, k_binaries);
  }
}

// Without the profile the set is the table and the grid file; an earlier profile stays whatever
// fails.
TEST(FaultInjection, WithoutTheProfileTheSetIsTableAndGridAndAnEarlierProfileStays) {
  auto compile_without_profile = [](const std::filesystem::path& folder, std::int64_t fail_at) {
    PosixFileSystem files;
    BuildState state;
    state.scenario_name = k_scenario_name;
    state.train_code = k_train_code;
    const Workspace workspace{files, folder};
    dati_linea(state, workspace);
    dati_treno(state, workspace);
    files.fail_operation(fail_at);
    try {
      memorizza_percorso(state, workspace, 0);
    } catch (const FileError&) {
      return std::make_pair(false, files.operations());
    }
    return std::make_pair(true, files.operations());
  };
  TempFolder reference_folder;
  const auto [reference_ok, operations] = compile_without_profile(reference_folder.path(), 0);
  ASSERT_TRUE(reference_ok);
  Files reference = snapshot(reference_folder.path());
  ASSERT_EQ(reference.count(k_profile), 0u);
  Files earlier = earlier_versions(reference);
  earlier[k_profile] = "earlier profile";

  for (std::int64_t n = 1; n <= operations; ++n) {
    SCOPED_TRACE("failing operation " + std::to_string(n));
    TempFolder folder;
    for (const auto& [name, bytes] : earlier) {
      write_bytes(folder / name, bytes);
    }
    compile_without_profile(folder.path(), n);
    expect_whole_files_and_set(folder.path(), earlier, reference,
                               {k_binaries.begin() + 1, k_binaries.end()});
    EXPECT_EQ(read_bytes(folder / k_profile), "earlier profile");
  }
}

}  // namespace
}  // namespace scenario

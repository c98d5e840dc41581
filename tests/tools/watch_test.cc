/*
 * Starts scenario_tool watch as a forked child process in a temporary folder. It then saves edits
 * to the example sources the way editors do, and checks the child's output files and the HTML page
 * it writes. A warning still leads to a successful, numbered build. An error keeps the last good
 * picture with the findings over it. A failed first build gives a page without a picture, and
 * SIGINT ends the watch with status 0. WatchProcess owns the child: its constructor forks and
 * execs, wait_for polls the child's captured standard output, interrupt sends SIGINT and reaps it,
 * and the destructor kills any child not yet reaped. Refusals before watching are checked through
 * run_tool instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Names of the two example sources, copied from the source tree into each test's folder.
const std::string k_line = "Valdora_linea.txt";
const std::string k_train = "Valdora_R 3105-.txt";

/// `scenario_tool watch` as a process of its own, its output in files of the folder.
class WatchProcess {
 public:
  WatchProcess(const TempFolder& folder, const std::vector<std::string>& args) : folder_(folder) {
    // In the child, a failed chdir, redirect or exec ends it with _exit(127). The child never
    // returns into the test runner, so it cannot run the remaining tests or their destructors.
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(folder.path().c_str()) != 0 ||
          std::freopen("watch.out", "w", stdout) == nullptr ||
          std::freopen("watch.err", "w", stderr) == nullptr) {
        ::_exit(127);
      }
      // execv needs non-const char pointers, which data() gives. The strings in all stay alive
      // until execv replaces the process.
      std::vector<std::string> all = {SCENARIO_TOOL_PATH, "watch"};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& a : all) {
        argv.push_back(a.data());
      }
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  // Kills and reaps a child still running, for example after a failed ASSERT, so no process
  // outlives the test. After interrupt, pid_ is -1 and this does nothing.
  ~WatchProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // The child may not have created its files yet, so a missing file reads as "".
  std::string out() const { return read_quietly(folder_ / "watch.out"); }
  std::string err() const { return read_quietly(folder_ / "watch.err"); }

  /// Waits until standard output holds `text`; false after a long while (only a hang is caught).
  bool wait_for(const std::string& text) const {
    // Polls every 10 ms for up to 30 s.
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (out().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > until) {
        return false;
      }
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }

  /// Interrupts it as Ctrl-C does and returns its exit status (-1 when a signal ended it).
  int interrupt() {
    ::kill(pid_, SIGINT);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Clearing the pid stops the destructor from signalling a process id that has already been
    // reaped.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static std::string read_quietly(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
      return "";
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // A reference, so the TempFolder must outlive this object. The tests declare the folder first,
  // so it is destroyed last.
  const TempFolder& folder_;
  pid_t pid_ = -1;
};

/// Saves as editors do: a new file written beside the source, renamed over it.
void save(const TempFolder& folder, const std::string& name, const std::string& text) {
  // The text is written to a .new file and then renamed over the source in one step, so the source
  // is never seen half-written.
  write_bytes(folder / (name + ".new"), text);
  fs::rename(folder / (name + ".new"), folder / name);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // A missing pattern fails the test but returns the text unchanged, so the rest of the test still
  // runs.
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

/// The watch's state the page carries.
nlohmann::json page_state(const fs::path& page) {
  const std::string html = read_bytes(page);
  std::smatch match;
  // The non-greedy .*? stops at the first closing tag. In std::regex, '.' does not match line
  // breaks, so the state must sit on one line.
  const std::regex state(R"(<script type="application/json" id="watch">(.*?)</script>)");
  if (!std::regex_search(html, match, state)) {
    ADD_FAILURE() << "no watch state in the page";
    return {};
  }
  return nlohmann::json::parse(match[1].str());
}

bool has_model(const fs::path& page) {
  return read_bytes(page).find("id=\"model\"") != std::string::npos;
}

TEST(WatchTest, RebuildsOnSaveShowsFindingsOverTheLastGoodPictureAndStopsCleanly) {
  TempFolder folder;
  const fs::path examples = fs::path(SCENARIO_SOURCE_DIR) / "examples";
  const std::string line = read_bytes(examples / k_line);
  const std::string train = read_bytes(examples / k_train);
  write_bytes(folder / k_line, line);
  write_bytes(folder / k_train, train);
  const fs::path page = folder / "valdora.html";
  const fs::path grid = folder / "built" / "Valdora_R 3105.dat";

  WatchProcess watch(
      folder, {"--line", k_line, "--train", k_train, "--out", "built", "--page", "valdora.html"});
  ASSERT_TRUE(watch.wait_for("build 1 succeeded")) << watch.out() << watch.err();
  // The stamp script carries the number of the last build.
  EXPECT_EQ(read_bytes(folder / "valdora.stamp.js"), "scenarioWatchStamp(1);\n");
  EXPECT_TRUE(has_model(page));
  EXPECT_EQ(page_state(page)["findings"].size(), 0U);
  const std::string first_grid = read_bytes(grid);

  // A warning: the page is redrawn, the files written, the finding printed as a compiler does.
  save(folder, k_line, replaced(line, "pendenza,  4000,  8", "pendenza,  4000,  8.5"));
  ASSERT_TRUE(watch.wait_for("build 2 succeeded")) << watch.out() << watch.err();
  EXPECT_NE(watch.out().find("build 2 succeeded in "), std::string::npos);
  EXPECT_NE(watch.out().find("1 warning and 0 errors"), std::string::npos);
  EXPECT_TRUE(std::regex_search(watch.err(), std::regex("Valdora_linea.txt:17:\\d+: warning: .*"
                                                        "\\[decimal-number\\]")))
      << watch.err();
  EXPECT_EQ(read_bytes(folder / "valdora.stamp.js"), "scenarioWatchStamp(2);\n");
  EXPECT_EQ(page_state(page)["findings"][0]["code"], "decimal-number");

  // An error: the page keeps build 2's picture with the findings over it; no binary file moves.
  const std::string broken = replaced(train, "segnale,   12000", "segnale,   16000");
  save(folder, k_train, broken);
  ASSERT_TRUE(watch.wait_for("build 3 failed")) << watch.out() << watch.err();
  EXPECT_NE(watch.out().find("the page shows the findings over build 2"), std::string::npos);
  EXPECT_NE(watch.err().find("[E16]"), std::string::npos);
  const nlohmann::json failed = page_state(page);
  EXPECT_EQ(failed["succeeded"], false);
  EXPECT_EQ(failed["picture_build"], 2);
  EXPECT_TRUE(has_model(page));
  EXPECT_EQ(read_bytes(grid), first_grid);

  // Mended: the picture again.
  save(folder, k_train, train);
  ASSERT_TRUE(watch.wait_for("build 4 succeeded")) << watch.out() << watch.err();
  EXPECT_EQ(page_state(page)["picture_build"], 4);

  // Ctrl-C ends it between builds, leaving only whole files behind.
  EXPECT_EQ(watch.interrupt(), 0);
  EXPECT_NE(watch.out().find("stopped after 4 builds"), std::string::npos) << watch.out();
  for (const fs::path& f : {folder.path(), folder / "built"}) {
    for (const std::string& name : folder_entries(f)) {
      // The test treats any name containing '~' as a leftover temporary file.
      EXPECT_EQ(name.find('~'), std::string::npos) << name;
    }
  }
  // The page still ends with its closing html tag, so it was not left cut short.
  EXPECT_NE(read_bytes(page).find("</html>"), std::string::npos);
}

TEST(WatchTest, AFirstBuildThatFailsShowsTheFindingsWithoutAPicture) {
  TempFolder folder;
  const fs::path examples = fs::path(SCENARIO_SOURCE_DIR) / "examples";
  write_bytes(folder / k_line, read_bytes(examples / k_line));
  write_bytes(folder / k_train,
              replaced(read_bytes(examples / k_train), "segnale,   12000", "segnale,   16000"));
  WatchProcess watch(folder, {"--line", k_line, "--train", k_train});
  ASSERT_TRUE(watch.wait_for("build 1 failed")) << watch.out() << watch.err();
  // The page takes the table file's name, in the current folder.
  const fs::path page = folder / "Valdora_R 3105.html";
  EXPECT_FALSE(has_model(page));
  // No build has succeeded, so there is no build for the picture.
  EXPECT_EQ(page_state(page)["picture_build"], nullptr);
  EXPECT_EQ(watch.interrupt(), 0);
}

TEST(WatchTest, RefusesOutputsOverTheSourcesBeforeWatching) {
  TempFolder folder;
  const fs::path examples = fs::path(SCENARIO_SOURCE_DIR) / "examples";
  const fs::path line = folder / k_line;
  const fs::path train = folder / k_train;
  write_bytes(line, read_bytes(examples / k_line));
  write_bytes(train, read_bytes(examples / k_train));
  struct Case {
    std::vector<std::string> extra;
    const char* message;
  };
  // Each refusal comes before any watching starts, so run_tool returns with status 1 instead of
  // running on.
  const Case cases[] = {
      {{"--page", line.string()}, "the page would be written over the line source"},
      {{"--page", train.string()}, "the page would be written over the train source"},
      {{"--page", (folder / "Valdora_R 3105.dat").string(), "--out", folder.path().string()},
       "the grid file and the page would be the same file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"watch", "--line", line.string(), "--train", train.string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const ToolRun run = run_tool(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // The refused runs left the line source as it was.
  EXPECT_EQ(read_bytes(line), read_bytes(examples / k_line));
}

}  // namespace
}  // namespace scenario::testing

/*
 * Turns each build of the watch into its page. built_page_model decodes the build's files from
 * memory into the view's model. watch_state gathers the build's number, timing, outcome and
 * findings for the page's script. WatchPage::write puts the two together through write_view_page
 * and then rewrites the stamp file. WatchPage keeps the model of the last build that succeeded, so
 * a failed build's page shows that picture with its own findings over it.
 */
#include "scenario_tool/watch/watch_page.h"

#include <string_view>

#include "output/binary_decoders.h"
#include "platform/posix_file_system.h"
#include "platform/string_output.h"
#include "readback/load.h"
#include "scenario_tool/compile/diagnostic_format.h"
#include "scenario_tool/explain/reference_link.h"
#include "scenario_tool/view/view_model.h"
#include "scenario_tool/view/view_page.h"
#include "scenario_tool/watch/watch_web.h"

namespace scenario::tool {
namespace fs = std::filesystem;

namespace {

/// What the page's script needs of a build: its number and outcome, the picture it shows, and each
/// finding as the terminal shows it, with the link to its paragraph of the reference.
OrderedJson watch_state(const CompileOutcome& outcome, int number, std::chrono::microseconds took,
                        std::optional<int> picture_build, const std::string& stamp,
                        const std::string& reference) {
  // A finding's link is JSON null when reference_link returns an empty string, for example when no
  // reference address was given.
  OrderedJson findings = OrderedJson::array();
  for (const Diagnostic& d : outcome.diagnostics) {
    const std::string link = reference_link(reference, d.finding);
    findings.push_back({{"severity", severity_name(d.severity)},
                        {"code", d.code()},
                        {"text", format_diagnostic(d, shown_sources(outcome), false)},
                        {"link", link.empty() ? OrderedJson() : OrderedJson(link)}});
  }
  // took_ms keeps whole tenths of a millisecond, cutting off the rest: 12399 µs gives 123, shown
  // as 12.3.
  return {{"build", number},
          {"succeeded", outcome.succeeded()},
          {"took_ms", static_cast<double>(took.count() / 100) / 10},
          {"picture_build", picture_build ? OrderedJson(*picture_build) : OrderedJson()},
          {"scenario", outcome.scenario_name + " " + outcome.train_code},
          {"counts", format_counts(outcome.diagnostics, false)},
          {"stamp", stamp},
          {"findings", std::move(findings)}};
}

}  // namespace

OrderedJson built_page_model(const CompileOutcome& outcome) {
  // files_in("") produces each file into memory, and file_names() names them in the same order
  // through `at`. With a profile the first file is the profile; otherwise a ".sim" name is read as
  // the table and any other as the grid.
  LoadedScenario scenario{};
  scenario.paths.scenario_name = outcome.scenario_name;
  scenario.paths.train_code = outcome.train_code;
  const std::vector<std::string> names = outcome.file_names();
  std::size_t at = 0;
  for (const FileToReplace& file : outcome.files_in("")) {
    StringOutput bytes;
    file.produce(bytes);
    const fs::path name = names.at(at++);
    if (outcome.options.with_profile && at == 1) {
      scenario.paths.profile = name;
      scenario.profile = decode_profile(bytes.text());
    } else if (name.extension() == ".sim") {
      scenario.paths.table = name;
      scenario.table = decode_table(bytes.text());
    } else {
      scenario.paths.grid = name;
      scenario.grid = decode_grid(bytes.text());
    }
  }
  return view_model(scenario);
}

fs::path stamp_path(const fs::path& page) {
  return page.parent_path() / (page.stem().string() + ".stamp.js");
}

WatchPage::WatchPage(fs::path page, std::string reference)
    : page_(std::move(page)), reference_(std::move(reference)) {}

void WatchPage::write(const CompileOutcome& outcome, int number, std::chrono::microseconds took) {
  // Only a successful build replaces the picture; a failed build keeps the previous picture and
  // its build number.
  if (outcome.succeeded()) {
    picture_ = built_page_model(outcome);
    picture_build_ = number;
  }
  const fs::path stamp = stamp_path(page_);
  const OrderedJson state =
      watch_state(outcome, number, took, picture_build_, stamp.filename().string(), reference_);
  // The watch's part (its state, style and script) is assembled in memory first and then placed
  // after the viewer's script.
  real_file_system().replace_file_with(page_, [&](ByteOutput& page) {
    StringOutput addition;
    addition.write("<script type=\"application/json\" id=\"watch\">");
    write_script_json(state, addition);
    addition.write("</script>\n<style>\n");
    addition.write(k_watch_css);
    addition.write("</style>\n<script>\n");
    addition.write(k_watch_js);
    addition.write("</script>\n");
    // Until the first success picture_ is empty, so the page is written without a model and shows
    // no scenario, only the findings.
    write_view_page(picture_ ? &*picture_ : nullptr, addition.text(), page);
  });
  // The stamp names the build only once its page is whole under its name.
  real_file_system().replace_file(stamp, "scenarioWatchStamp(" + std::to_string(number) + ");\n");
}

}  // namespace scenario::tool

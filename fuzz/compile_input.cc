#include "compile_input.h"

#include <string>
#include <string_view>

#include "driver/compile_step.h"
#include "model/file_names.h"
#include "model/model_error.h"
#include "platform/file_system.h"
#include "platform/posix_file_system.h"

namespace scenario::fuzz {

void compile_input(const std::filesystem::path& folder, const std::uint8_t* data,
                   std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view line = input.substr(0, split);
  const std::string_view train =
      split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);

  BuildState state;
  state.scenario_name = "F";
  state.train_code = "T 1";
  FileSystem& files = real_file_system();
  files.replace_file(folder / line_source_name(state.scenario_name), line);
  files.replace_file(folder / train_source_name(state.scenario_name, state.train_code), train);

  const Workspace workspace{files, folder};
  try {
    // The build flag alternates with the input's size so that both ways are explored.
    memorizza_percorso(state, workspace, static_cast<std::int32_t>(size % 2),
                       OnBuildError::write_anyway);
  } catch (const ModelError&) {
    // Reported to the user as a failed build (for instance a grid too small to stamp).
  } catch (const FileError&) {
    // Reported to the user as a file that could not be written.
  }
}

}  // namespace scenario::fuzz

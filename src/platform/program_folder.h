#pragma once

#include <filesystem>

namespace scenario {

/// The folder that holds the running executable. Throws FileError when it cannot be found.
std::filesystem::path program_folder();

}  // namespace scenario

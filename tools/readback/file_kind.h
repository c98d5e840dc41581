#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "output/binary_decoders.h"
#include "platform/checked_read.h"

namespace scenario::tool {

/// What a read of any binary file may hold, for the platform's checked read: the largest kind's
/// size, so that a file under another kind's name is still read and recognised by its content.
ReadLimit binary_read_limit();

/// The kind a file name stands for: "..._linea.dat" is a profile file, "....sim" a scenario-table
/// file, any other "....dat" a grid file. Nothing for other names.
std::optional<BinaryKind> kind_from_name(const std::filesystem::path& path);

/// The kind whose decoder accepts `bytes`, if any; used to tell an author which file they gave.
std::optional<BinaryKind> guess_kind(std::string_view bytes);

}  // namespace scenario::tool

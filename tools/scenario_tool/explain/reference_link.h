#pragma once

#include <string>
#include <string_view>

#include "model/finding_registry.h"

namespace scenario::tool {

/// The address of the reference page the tool was built with (docs/source-formats.md, as a
/// file:// address) when that file is still there; "" when it is not.
std::string built_reference_address();

/// The address of `finding`'s section of the reference: `base` (the page's address) and the
/// entry's anchor ("file:///src/docs/source-formats.md#signals"); "" for an empty base.
std::string reference_link(std::string_view base, Finding finding);

/// A file's path as a file:// address, every byte but letters, digits and "/-._~" written as %XX.
std::string file_address(std::string_view path);

}  // namespace scenario::tool

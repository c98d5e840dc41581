#pragma once

#include "readback/json_model.h"

#include "platform/file_system.h"

namespace scenario::tool {

/// Writes the viewer page: the page's HTML with its style sheet, the page's model (`view_model`)
/// and its script inline, so the one file opens from disk with no network.
void write_view_page(const OrderedJson& model, ByteOutput& page);

}  // namespace scenario::tool

#pragma once

#include <string_view>

#include "readback/json_model.h"

#include "platform/file_system.h"

namespace scenario::tool {

/// Writes the viewer page: the page's HTML with its style sheet, the page's model (`view_model`)
/// and its script inline, so the one file opens from disk with no network.
void write_view_page(const OrderedJson& model, ByteOutput& page);

/// The same page with `addition` (HTML: the watch's state and script) after the page's script;
/// without a model (nullptr) the page shows no scenario and its script draws nothing.
void write_view_page(const OrderedJson* model, std::string_view addition, ByteOutput& page);

/// Writes `json` as the text of a <script type="application/json"> element: every '<' as
/// "\u003c", so that no text in it can end the element.
void write_script_json(const OrderedJson& json, ByteOutput& page);

}  // namespace scenario::tool

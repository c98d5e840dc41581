#include "decode_input.h"

#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>

#include "output/binary_decoders.h"
#include "output/byte_sink.h"
#include "readback/load.h"
#include "scenario_tool/dump/dump_csv.h"
#include "scenario_tool/dump/dump_json.h"
#include "scenario_tool/dump/dump_text.h"
#include "scenario_tool/pack/pack_document.h"
#include "scenario_tool/plot/plot_svg.h"

namespace scenario::fuzz {
namespace {

/// The next part of a plot input: a 32-bit little-endian length and that many bytes.
bool take_part(std::string_view& rest, std::string_view& part) {
  if (rest.size() < 4) {
    return false;
  }
  std::size_t length = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    length |= static_cast<std::size_t>(static_cast<unsigned char>(rest[i])) << (8 * i);
  }
  rest.remove_prefix(4);
  if (length > rest.size()) {
    return false;
  }
  part = rest.substr(0, length);
  rest.remove_prefix(length);
  return true;
}

void dump_all_forms(const tool::LoadedFile& file) {
  std::ostringstream text;
  tool::dump_text(text, file);
  std::ostringstream csv;
  tool::dump_csv(csv, file);
  // The tool prints JSON with the replacing handler; a strict dump here also proves that every
  // text the decoders give is UTF-8 already.
  const std::string json = tool::dump_json(file).dump(1);
}

void one_file(BinaryKind kind, std::string_view bytes) {
  tool::LoadedFile file;
  file.path = "fuzz-input";
  file.kind = kind;
  file.kind_by_name = kind;
  switch (kind) {
    case BinaryKind::table:
      file.table = std::make_shared<const ScenarioTable>(decode_table(bytes));
      break;
    case BinaryKind::grid:
      file.grid = std::make_shared<const TrackGrid>(decode_grid(bytes));
      break;
    case BinaryKind::profile:
      file.profile = std::make_shared<const DecodedPlan>(decode_profile(bytes));
      break;
  }
  dump_all_forms(file);
}

void whole_scenario(std::string_view rest) {
  std::string_view table;
  std::string_view grid;
  if (!take_part(rest, table) || !take_part(rest, grid)) {
    return;
  }
  tool::LoadedScenario scenario;
  scenario.paths.table = "fuzz-input.sim";
  scenario.table = decode_table(table);
  scenario.grid = decode_grid(grid);
  if (!rest.empty()) {
    scenario.profile = decode_profile(rest);
  }
  // The picture must come for any decoded files, checked against each other or not.
  const std::string svg = tool::plot_svg(scenario);
}

/// A `dump --json` document as `pack` reads it: refused with a short message, or every file read
/// back, checked and written into memory.
void pack_document(std::string_view text) {
  tool::FilesToPack packed = tool::files_to_pack(text);
  for (const tool::PackedFile& file : packed.files) {
    StringOutput out;
    file.write(out);
  }
}

}  // namespace

void decode_input(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return;
  }
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 5) {
      case 0:
        one_file(BinaryKind::table, rest);
        break;
      case 1:
        one_file(BinaryKind::grid, rest);
        break;
      case 2:
        one_file(BinaryKind::profile, rest);
        break;
      case 3:
        whole_scenario(rest);
        break;
      default:
        pack_document(rest);
        break;
    }
  } catch (const DecodeError&) {
    // A refusal with its reason is a right outcome.
  } catch (const tool::DocumentError& error) {
    // So is a document refused, with a message that stays short whatever the document holds.
    if (std::string_view(error.what()).size() > 2000) {
      std::abort();
    }
  }
}

}  // namespace scenario::fuzz

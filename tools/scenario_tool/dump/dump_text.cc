/*
 * Prints a loaded binary file as readable text. dump_text first says when the content was read as
 * a different kind from the one its name suggests. It then hands the file to dump_grid, dump_table
 * or dump_profile by kind and ends with the loader's notes. The grid listing takes slot texts from
 * the table beside it and counts each cell as 50 m. Table lines are shaped by each slot's role,
 * and the profile is shown only as summary numbers.
 */
#include "scenario_tool/dump/dump_text.h"

#include <cstdio>
#include <iomanip>

#include "model/stamping.h"
#include "readback/describe.h"
#include "readback/display_text.h"

namespace scenario::tool {
namespace {

// Each field is printed after two spaces on the current line, with no line break, so the caller
// ends the line.
void print_fields(std::ostream& out, const std::vector<Field>& fields) {
  for (const auto& [name, value] : fields) {
    out << "  " << name << '=' << value;
  }
}

// Formats a length or angle with one decimal, so 1234.56 gives "1234.6"; snprintf keeps the text
// inside the buffer.
std::string metres(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}

void dump_grid(std::ostream& out, const LoadedFile& file) {
  const TrackGrid& grid = *file.grid;
  const SlotTexts texts(file.table_beside.get());
  // upper is the last cell's index, so 201 cells print "0 to 200" and "up to 10000 m", which is
  // the start of the last cell.
  const auto upper = static_cast<std::int64_t>(grid.cells().size()) - 1;
  out << "grid file " << shown(file.path.filename().string()) << ": " << grid.cells().size()
      << " cells (0 to " << upper << "), 50 m each, up to " << upper * 50 << " m\n";
  // Reading cell 1 needs at least two cells.
  const TrackCell& stamp = grid.cells()[1];
  out << "cell 1: format marker " << stamp.value_a << ", integrity code " << stamp.value_b
      << "\n\nitems (cell, position the cell stands for, item, values):\n";
  // A slot's text is shown with the first item that names it; a later one refers to that cell,
  // so that the output stays in proportion to the files however many items name one text.
  std::vector<std::int64_t> first_cell(static_cast<std::size_t>(k_slot_count), -1);
  // first_cell holds -1 for a slot until its text has been printed, and after that the cell where
  // it was printed.
  for (const GridItem& item : grid_items(grid)) {
    out << "  cell " << std::setw(5) << item.cell << "  " << std::setw(8) << item.position_m
        << " m  " << item.name;
    print_fields(out, item.fields);
    // An item that names a slot with empty text, or names no slot, gets nothing added.
    if (item.slot && !texts.of(*item.slot).empty()) {
      std::int64_t& first = first_cell[static_cast<std::size_t>(*item.slot)];
      if (first < 0) {
        first = item.cell;
        out << "  \"" << shown(texts.of(*item.slot)) << '"';
      } else {
        out << "  (the text shown at cell " << first << ')';
      }
    }
    out << '\n';
  }
  out << "\nstretches (runs of equal values; from the cell's start to the next cell's start):\n";
  for (const Stretch& s : grid_stretches(grid)) {
    out << "  " << s.name << (s.unit.empty() ? "" : " (" + s.unit + ")") << ":\n";
    // A stretch with no runs still gets its heading, followed by "none".
    if (s.runs.empty()) {
      out << "    none\n";
    }
    for (const Run& r : s.runs) {
      // Metres run from the first cell's start to the start of the cell after the last, so cells
      // 10 to 19 show 500 to 1000 m.
      out << "    cells " << std::setw(5) << r.first_cell << " to " << std::setw(5) << r.last_cell
          << "  (" << std::setw(8) << r.first_cell * 50 << " to " << std::setw(8)
          << (r.last_cell + 1) * 50 << " m): " << r.value << '\n';
    }
  }
}

void dump_table(std::ostream& out, const LoadedFile& file) {
  const ScenarioTable& table = *file.table;
  // The slot count in the heading is fixed text; only the used slots that table_view gives are
  // listed.
  out << "scenario-table file " << shown(file.path.filename().string())
      << ": 87 slots; used slots:\n";
  for (const SlotView& v : table_view(table)) {
    out << "  slot " << std::setw(2) << v.slot << "  " << slot_role_name(v.role);
    const ScenarioEntry& e = table[static_cast<std::size_t>(v.slot)];
    switch (v.role) {
      // A station shows its name, type, position, extent and time, followed by its other raw
      // members in brackets.
      case SlotRole::station:
        out << " \"" << shown(v.text) << "\"  type " << static_cast<int>(e.flag_a) << "  at "
            << e.num_3 << " m  extent " << e.num_1 << " to " << e.num_2 << " m  time "
            << clock_text(e.num_4) << "  (flag_b=" << static_cast<int>(e.flag_b)
            << " byte_4=" << static_cast<int>(e.byte_4) << " byte_3=" << static_cast<int>(e.byte_3)
            << " word_1=" << e.word_1 << " word_2=" << e.word_2
            << " byte_1=" << static_cast<int>(e.byte_1) << " word_3=" << e.word_3
            << " word_4=" << e.word_4 << " word_5=" << e.word_5
            << " byte_2=" << static_cast<int>(e.byte_2) << ")";
        break;
      case SlotRole::location_board:
        out << " \"" << shown(v.text) << '"';
        break;
      case SlotRole::line_identity:
        out << " \"" << shown(v.text) << '"';
        print_fields(out, v.fields);
        // Compares the stored num_4 with the code codice_gara_st computes from the whole table,
        // and says whether they agree.
        out << (e.num_4 == codice_gara_st(table) ? "  (integrity code matches the identity)"
                                                 : "  (integrity code does NOT match)");
        break;
      case SlotRole::train_identity:
        out << " \"" << shown(v.text) << '"';
        print_fields(out, v.fields);
        // Prints the three words as H:MM:SS, so 7, 5 and 0 give 7:05:00; the fill goes back to a
        // space afterwards so later setw padding stays blank.
        out << "  (clock " << e.word_3 << ':' << std::setfill('0') << std::setw(2) << e.word_4
            << ':' << std::setw(2) << e.word_5 << std::setfill(' ') << ')';
        break;
      // Every other role prints its text when it has one, then its fields.
      default:
        if (!v.text.empty()) {
          out << " \"" << shown(v.text) << '"';
        }
        print_fields(out, v.fields);
        break;
    }
    out << '\n';
  }
}

void dump_profile(std::ostream& out, const LoadedFile& file) {
  const ProfileSummary s = summarise_profile(*file.profile);
  out << "profile file " << shown(file.path.filename().string()) << ": metres 0 to " << s.last_metre
      << " (line length " << s.line_length_m << " m and 7000 m of run-off)\n";
  out << "  computed metres: " << s.computed_metres << '\n';
  // The box, path and curvature lines appear only when the summary has points; otherwise only the
  // metres are shown.
  if (s.has_points) {
    out << "  bounding box: x " << metres(s.min_x) << " to " << metres(s.max_x) << " m, y "
        << metres(s.min_y) << " to " << metres(s.max_y) << " m\n";
    out << "  path length: " << metres(s.path_length_m) << " m\n";
    out << "  total curvature: " << metres(s.total_curvature_deg) << " degrees (net turn "
        << metres(s.net_turn_deg) << " degrees, right positive)\n";
  }
}

}  // namespace

void dump_text(std::ostream& out, const LoadedFile& file) {
  // The line about how the file was read appears only when the kind from its content differs from
  // the kind its name gives.
  if (file.kind_by_name != file.kind) {
    out << shown(file.path.filename().string()) << ": read as " << read_as_text(file) << '\n';
  }
  switch (file.kind) {
    case BinaryKind::grid:
      dump_grid(out, file);
      break;
    case BinaryKind::table:
      dump_table(out, file);
      break;
    case BinaryKind::profile:
      dump_profile(out, file);
      break;
  }
  // The loader's notes come last, whatever the kind.
  for (const std::string& note : file.notes) {
    out << "note: " << shown(note) << '\n';
  }
}

}  // namespace scenario::tool

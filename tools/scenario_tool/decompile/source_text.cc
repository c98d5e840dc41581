/*
 * Turns recovered records into the text of the two sources, each line ended by CR LF.
 * `line_source` writes the line source's section headers in fixed order with each section's
 * records under it. `train_source` writes the general values, adhesion and speed limits, then
 * follows `train_order`, adding the headers of skipped sections so that every section appears.
 * Notes go through `note_line`, which makes a bracketed line and drops it when a reader could take
 * it for a keyword. `source_texts` builds both texts from the same records and notes.
 */
#include "scenario_tool/decompile/source_text.h"

#include <algorithm>
#include <array>

#include "model/file_names.h"
#include "writers/source_layout.h"

namespace scenario::tool {
namespace {

using namespace std::string_view_literals;

/// What the line reader tests after the general section ("indicat" with "cartello" is the
/// location board; "indicat" alone may stand in a note).
constexpr std::array k_line_keywords = {"pendenza"sv, "curva"sv, "montagna"sv, "indicatori_v"sv,
                                        "cartello"sv};
/// What the train reader tests ("frenata" with "massa" is one record; either alone would do).
constexpr std::array k_train_keywords = {
    "frenata"sv, "vetture"sv, "velocit"sv,       "aderenza"sv,     "orologio"sv,
    "sabbia"sv,  "segnale"sv, "rallentamento"sv, "abbattimento"sv, "stazione"sv};

// Folds only ASCII A to Z; other bytes pass unchanged, which is enough because `note_line` has
// already turned bytes above 127 into '?'.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return out;
}

/// Lines joined, each ended by CR LF.
class Lines {
 public:
  void add(std::string line) {
    text_ += line;
    text_ += "\r\n";
  }
  // A note that `note_line` rejects comes back empty and is left out, so a note can vanish without
  // any error.
  void add_note(std::string_view note, std::span<const std::string_view> keywords) {
    if (std::string line = note_line(note, keywords); !line.empty()) {
      add(std::move(line));
    }
  }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// Forwards a fixed-size array to `layout_line`; the text defaults to empty for records that carry
// no name.
template <std::size_t N>
std::string line_of(const RecordLayout& layout, const std::array<std::int64_t, N>& values,
                    std::string_view text = {}) {
  return layout_line(layout, values, text);
}

// Caller notes come first, above the first header, and are tested against no keywords, so
// `note_line` keeps each of them. All seven headers are written even when their lists are empty.
std::string line_source(const RecoveredSources& s, const std::vector<std::string>& notes) {
  Lines out;
  for (const std::string& note : notes) {
    out.add_note(note, {});
  }
  const LineGeneral& g = s.line;
  out.add(std::string(k_line_sections[0]));
  out.add(line_of(k_length_layout, std::array{g.length}));
  for (const ProgressiveEntry& p : g.progressive) {
    out.add(layout_line(k_progressive_layout, "progressiva chilometrica " + std::string(p.word),
                        std::array{p.first, p.second, p.flag}));
  }
  out.add(layout_line(k_background_layout, "sfondo uno", std::array{g.background_uno}));
  out.add(layout_line(k_background_layout, "sfondo due", std::array{g.background_due}));
  out.add(layout_line(k_background_layout, "sfondo tre", std::array{g.background_tre}));
  out.add(layout_line(k_repetition_layout,
                      "ripetizione segnali " + std::to_string(g.repetition_codes) + " codici",
                      std::array{g.repetition_start, g.repetition_end}));
  out.add(std::string(k_line_sections[1]));
  for (const CurveRecord& c : s.curves) {
    out.add(layout_line(k_curve_layout, curve_keyword(c.left, c.curve_class),
                        std::array{c.start, c.length}));
  }
  out.add(std::string(k_line_sections[2]));
  for (const StretchPoint& p : s.gradients) {
    out.add(line_of(k_gradient_layout, std::array{p.position, p.value}));
  }
  out.add(std::string(k_line_sections[3]));
  for (const MountainSpan& m : s.mountains) {
    // The note stands just above the span flagged as separator, so it explains the empty span that
    // follows it.
    if (m.separator) {
      out.add_note(
          "an empty span: the next one starts 150 m or less after the one before it and keeps "
          "its own type only after a span that ends far before it",
          k_line_keywords);
    }
    out.add(line_of(k_mountain_layout, std::array{m.inizio, m.fine, m.tipo}));
  }
  out.add(std::string(k_line_sections[4]));
  for (const SpeedBoardRecord& b : s.speed_boards) {
    // The board's position goes first and its eight values fill slots 1 to 8, matching the field
    // order given for `SpeedBoardRecord`.
    std::array<std::int64_t, 9> values{};
    values[0] = b.position;
    std::copy(b.values.begin(), b.values.end(), values.begin() + 1);
    out.add(line_of(k_speed_board_layout, values));
  }
  out.add(std::string(k_line_sections[5]));
  if (!s.location_board_note.empty()) {
    out.add_note(s.location_board_note, k_line_keywords);
  }
  // Boards are written in stored order, which may differ from the order along the line; the note
  // written above covers that case.
  for (const LocationBoardRecord& b : s.location_boards) {
    out.add(line_of(k_location_board_layout, std::array{b.position}, b.text));
  }
  out.add(std::string(k_line_sections[6]));
  return out.take();
}

// `item.index` must be valid in the list of its kind. Only stations carry text, which is their
// name.
std::string train_record(const RecoveredSources& s, const TrainItem& item) {
  switch (item.kind) {
    case TrainItem::Kind::station: {
      const StationRecord& r = s.stations[item.index];
      return line_of(k_station_layout, r.values, r.name);
    }
    case TrainItem::Kind::slowdown:
      return line_of(k_slowdown_layout, s.slowdowns[item.index].values);
    case TrainItem::Kind::signal:
      return line_of(k_signal_layout, s.signals[item.index].values);
    case TrainItem::Kind::marker_point: {
      const MarkerPointRecord& m = s.marker_points[item.index];
      return line_of(k_marker_point_layout, std::array{m.position, m.value});
    }
  }
  return {};
}

// Stations, slowdowns and signals take train sections 3 to 5; marker points have a header of their
// own.
std::string_view section_of(TrainItem::Kind kind) {
  switch (kind) {
    case TrainItem::Kind::station:
      return k_train_sections[3];
    case TrainItem::Kind::slowdown:
      return k_train_sections[4];
    case TrainItem::Kind::signal:
      return k_train_sections[5];
    case TrainItem::Kind::marker_point:
      return k_marker_point_section;
  }
  return {};
}

std::string train_source(const RecoveredSources& s, const std::vector<std::string>& notes) {
  Lines out;
  for (const std::string& note : notes) {
    out.add_note(note, {});
  }
  const TrainGeneral& g = s.train;
  out.add(std::string(k_train_sections[0]));
  out.add(line_of(k_car_count_layout, std::array{g.cars}));
  out.add(line_of(k_braked_mass_layout, std::array{g.braked_mass}));
  out.add(line_of(k_sand_layout, std::array{g.sand}));
  out.add(clock_line(g.hours, g.minutes, g.seconds));
  out.add(std::string(k_train_sections[1]));
  for (const StretchPoint& p : s.adhesion) {
    out.add(line_of(k_adhesion_layout, std::array{p.position, p.value}));
  }
  out.add(std::string(k_train_sections[2]));
  for (const StretchPoint& p : s.speed_limits) {
    out.add(line_of(k_speed_limit_layout, std::array{p.position, p.value}));
  }
  // Each section in the writer's order, empty ones too (but marker points, which the writer's
  // source has none of); records the approach codes put elsewhere make a section of their own.
  std::size_t next_section = 0;  // the sections of kinds before this one are written
  // `next_section` fills in headers for skipped kinds. Example: the order station, signal,
  // slowdown writes the station header, then the slowdown and signal headers (next becomes 3). The
  // later slowdown starts a new group, so a second slowdown header is written before it and
  // nothing is filled in.
  for (std::size_t k = 0; k < s.train_order.size(); ++k) {
    const TrainItem& item = s.train_order[k];
    const auto kind = static_cast<std::size_t>(item.kind);
    const bool new_group = k == 0 || s.train_order[k - 1].kind != item.kind;
    if (new_group) {
      for (; next_section < kind; ++next_section) {
        if (next_section != static_cast<std::size_t>(TrainItem::Kind::marker_point)) {
          out.add(std::string(section_of(static_cast<TrainItem::Kind>(next_section))));
        }
      }
      // `max` keeps `next_section` from moving back when a group of an earlier kind comes late, so
      // no header is filled in twice.
      next_section = std::max(next_section, kind + 1);
      out.add(std::string(section_of(item.kind)));
    }
    // The note goes under the group's header and above the record it explains, and is tested
    // against the train keywords.
    if (!item.note.empty()) {
      out.add_note(item.note, k_train_keywords);
    }
    out.add(train_record(s, item));
  }
  // Adds headers for station, slowdown and signal sections not yet written; the marker-point
  // header appears only when marker-point records exist.
  for (; next_section < static_cast<std::size_t>(TrainItem::Kind::marker_point); ++next_section) {
    out.add(std::string(section_of(static_cast<TrainItem::Kind>(next_section))));
  }
  // The two closing headers always end the source.
  out.add(std::string(k_train_sections[6]));
  out.add(std::string(k_train_sections[7]));
  return out.take();
}

}  // namespace

// The file name depends only on the scenario name, which `recover_sources` stores in UTF-8 where
// the table's bytes allow.
std::string line_source_file(const RecoveredSources& sources) {
  return line_source_name(sources.scenario_name);
}

std::string train_source_file(const RecoveredSources& sources) {
  return train_source_name(sources.scenario_name, sources.train_code);
}

// Commas become ';', brackets become parentheses, line ends become blanks and bytes above 127
// become '?', and the result is wrapped in brackets. With keywords given, the note is dropped if
// its lower-cased form contains any keyword or any '-'. For example, "Stazione" folds to
// "stazione" and is dropped from the train source.
std::string note_line(std::string_view text, std::span<const std::string_view> keywords) {
  std::string line = "[";
  for (char c : text) {
    if (c == ',') {
      line += ';';
    } else if (c == '[') {
      line += '(';
    } else if (c == ']') {
      line += ')';
    } else if (c == '\r' || c == '\n') {
      line += ' ';
    } else if (static_cast<unsigned char>(c) > 127) {
      line += '?';  // ASCII only: a note never makes a source read as UTF-8
    } else {
      line += c;
    }
  }
  line += ']';
  // The folded copy is used only for the test; the line returned keeps its case.
  const std::string folded = lower(line);
  for (std::string_view keyword : keywords) {
    if (folded.find(keyword) != std::string::npos) {
      return "";
    }
  }
  // A field holding a minus sign in keyword position makes the reader skip to the next field.
  if (!keywords.empty() && line.find('-') != std::string::npos) {
    return "";
  }
  return line;
}

// Both getters return spans over arrays with static storage, so the spans never dangle.
std::span<const std::string_view> line_keywords() {
  return k_line_keywords;
}

std::span<const std::string_view> train_keywords() {
  return k_train_keywords;
}

// Both texts start with the same notes; the line source comes first in the pair.
SourceTexts source_texts(const RecoveredSources& sources, const std::vector<std::string>& notes) {
  return {line_source(sources, notes), train_source(sources, notes)};
}

}  // namespace scenario::tool

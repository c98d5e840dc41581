#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace scenario {

/// What stands between a comma and the value after it in a record line of the two sources: a
/// fixed count of blanks whatever the value's width, or a column the value is right-aligned in
/// (padded with leading blanks; a wider value is written whole).
struct Gap {
  enum class Kind : std::uint8_t { blanks, column };
  Kind kind = Kind::blanks;
  std::uint8_t count = 0;
};

constexpr Gap blanks(std::uint8_t count) {
  return {Gap::Kind::blanks, count};
}
constexpr Gap column(std::uint8_t count) {
  return {Gap::Kind::column, count};
}

/// How the program's writers lay out one kind of record: its keyword and the gap before each of
/// its values, in order. A record whose last value is a text (a board's text, a station's name)
/// has one gap more than it has numbers.
struct RecordLayout {
  std::string_view keyword;
  std::span<const Gap> gaps;
  bool ends_in_text = false;
};

namespace layout_gaps {
inline constexpr std::array k_one_value = {blanks(4)};
inline constexpr std::array k_progressive = {blanks(4), blanks(4), blanks(4)};
inline constexpr std::array k_repetition = {blanks(4), blanks(4)};
inline constexpr std::array k_curve = {blanks(2), blanks(2)};
inline constexpr std::array k_gradient = {blanks(2), blanks(3)};
inline constexpr std::array k_mountain = {blanks(3), blanks(2), blanks(2)};
inline constexpr std::array k_speed_board = {blanks(2), blanks(2), blanks(2), blanks(2), blanks(2),
                                             blanks(2), blanks(2), blanks(2), blanks(2)};
inline constexpr std::array k_location_board = {blanks(2), blanks(3)};
inline constexpr std::array k_adhesion = {blanks(3), blanks(4)};
inline constexpr std::array k_speed_limit = {column(8), column(6)};
inline constexpr std::array k_station = {column(8), column(3), column(5), column(3), column(2),
                                         column(2), column(3), column(1), column(1), column(3),
                                         column(1), column(1), column(5), column(4), column(2),
                                         column(2), blanks(1)};
inline constexpr std::array k_slowdown = {column(8), column(6), column(5),
                                          column(2), column(3), column(4)};
inline constexpr std::array k_signal = {column(8), column(4), column(2), column(2),
                                        column(3), column(2), column(5), column(3),
                                        column(1), column(1), blanks(1)};
inline constexpr std::array k_marker_point = {blanks(2), blanks(2)};
}  // namespace layout_gaps

// The line source. The general section's records all take four blanks after each comma.
inline constexpr RecordLayout k_length_layout{"lunghezza percorso", layout_gaps::k_one_value};
inline constexpr RecordLayout k_background_layout{"sfondo", layout_gaps::k_one_value};
inline constexpr RecordLayout k_progressive_layout{"progressiva chilometrica",
                                                   layout_gaps::k_progressive};
inline constexpr RecordLayout k_repetition_layout{"ripetizione segnali", layout_gaps::k_repetition};
inline constexpr RecordLayout k_curve_layout{"curva", layout_gaps::k_curve};
inline constexpr RecordLayout k_gradient_layout{"pendenza", layout_gaps::k_gradient};
inline constexpr RecordLayout k_mountain_layout{"montagna", layout_gaps::k_mountain};
inline constexpr RecordLayout k_speed_board_layout{"indicatori_vmax", layout_gaps::k_speed_board};
inline constexpr RecordLayout k_location_board_layout{"cartello_indicatore",
                                                      layout_gaps::k_location_board, true};

// The train source: its general values and adhesion take fixed blanks, speed limits, stations,
// slowdowns and signals stand in columns; marker points as the examples write them.
inline constexpr RecordLayout k_car_count_layout{"numero vetture", layout_gaps::k_one_value};
inline constexpr RecordLayout k_braked_mass_layout{"percentuale massa frenata",
                                                   layout_gaps::k_one_value};
inline constexpr RecordLayout k_sand_layout{"sabbia", layout_gaps::k_one_value};
inline constexpr RecordLayout k_adhesion_layout{"aderenza", layout_gaps::k_adhesion};
inline constexpr RecordLayout k_speed_limit_layout{"velocita", layout_gaps::k_speed_limit};
inline constexpr RecordLayout k_station_layout{"stazione", layout_gaps::k_station, true};
inline constexpr RecordLayout k_slowdown_layout{"rallentamento", layout_gaps::k_slowdown};
inline constexpr RecordLayout k_signal_layout{"segnale", layout_gaps::k_signal};
inline constexpr RecordLayout k_marker_point_layout{"abbattimento", layout_gaps::k_marker_point};

/// The section headers, in the order the program's writers write them. Marker points, which the
/// program's train source has none of, get a header of their own after the signals.
inline constexpr std::array<std::string_view, 7> k_line_sections = {
    "[generale]", "[curve]", "[pendenze]", "[montagne]", "[cartelli]", "[indicazioni]", "[fine]"};
inline constexpr std::string_view k_marker_point_section = "[abbattimenti]";
inline constexpr std::array<std::string_view, 8> k_train_sections = {
    "[generale]",      "[aderenze]", "[vel_limite]", "[stazioni]",
    "[rallentamenti]", "[segnali]",  "[codici]",     "[fine]"};

/// One record line laid out as the program's writers lay it out: `keyword`, then for each value a
/// comma, its gap and the value in decimal; a `text` (when the layout has a gap for it) last.
/// `keyword` may differ from the layout's ("curvas3", "sfondo due"). Texts are copied as bytes.
/// Throws std::invalid_argument when the values do not fit the layout.
std::string layout_line(const RecordLayout& layout, std::string_view keyword,
                        std::span<const std::int64_t> values, std::string_view text = {});
std::string layout_line(const RecordLayout& layout, std::span<const std::int64_t> values,
                        std::string_view text = {});

/// The clock record: its three numbers separated by blanks only (14 and 13 of them), four blanks
/// after the comma and one at the end of the line: "orologio,    14              2             45
/// ".
std::string clock_line(std::int64_t hours, std::int64_t minutes, std::int64_t seconds);

/// The curve keyword: "curva", the side ("s" left, "d" right) and the class digit 1 to 6.
std::string curve_keyword(bool left, int curve_class);

}  // namespace scenario

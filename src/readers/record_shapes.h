/*
 * Lists each record keyword the readers know, paired with the names of its values in the order
 * they are read. The name lists in shape_fields are constexpr arrays of string_view, and each
 * RecordShape views one through a span, so several shapes can share a list. begin_record keeps a
 * pointer to a shape. value_name uses the names to word findings, explained takes the list's size
 * as the number of values a line must hold, and record_log maps a shape back to its kind by
 * address.
 */
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace scenario {

/// A record as authors write it: its keyword and the names of its values, in order. Findings
/// name the record and the value by these names.
struct RecordShape {
  // The keyword as findings quote it; it is the first part of every value_name.
  std::string_view name;
  // The span's size is the record's value count; the field indices passed to warn, error_at and
  // earlier_record index into it.
  std::span<const std::string_view> fields;
};

namespace shape_fields {
using namespace std::string_view_literals;
// A single name: the length record takes one value.
inline constexpr std::array k_length = {"length"sv};
inline constexpr std::array k_progressive = {"first number"sv, "second number"sv, "flag"sv};
inline constexpr std::array k_background = {"value"sv};
inline constexpr std::array k_repetition = {"start"sv, "end"sv};
inline constexpr std::array k_gradient = {"position"sv, "gradient"sv};
inline constexpr std::array k_curve = {"start"sv, "length"sv};
inline constexpr std::array k_mountain = {"inizio"sv, "fine"sv, "tipo"sv};
inline constexpr std::array k_speed_board = {"posizione"sv, "vas"sv,      "vbs"sv,
                                             "vcs"sv,       "strisces"sv, "vad"sv,
                                             "vbd"sv,       "vcd"sv,      "strisced"sv};
inline constexpr std::array k_location_board = {"position"sv, "text"sv};
inline constexpr std::array k_one_value = {"value"sv};
inline constexpr std::array k_point = {"position"sv, "value"sv};
inline constexpr std::array k_speed_point = {"position"sv, "speed"sv};
inline constexpr std::array k_adhesion_point = {"position"sv, "adhesion"sv};
inline constexpr std::array k_clock = {"hours"sv, "minutes"sv, "seconds"sv};
// Eleven names, in the order read_signal reads them, so a field index there matches a name here.
inline constexpr std::array k_signal = {"posizione"sv, "sx"sv, "s1"sv, "s2"sv, "s3"sv,   "rapp"sv,
                                        "dx"sv,        "d1"sv, "d2"sv, "d3"sv, "tempo"sv};
// Six names, in the order read_slowdown reads them.
inline constexpr std::array k_slowdown = {"x"sv, "v"sv, "l"sv, "f_tt"sv, "f_ta"sv, "d_v"sv};
// Seventeen names, the longest shape, so explained expects that many values for a station record.
inline constexpr std::array k_station = {
    "position"sv, "type"sv,   "length"sv,  "flag_b"sv,  "byte_4"sv, "byte_3"sv,
    "word_1"sv,   "word_2"sv, "byte_1"sv,  "word_3"sv,  "word_4"sv, "word_5"sv,
    "byte_2"sv,   "hours"sv,  "minutes"sv, "seconds"sv, "name"sv};
}  // namespace shape_fields

// The keyword strings are the words that findings and the record log show for each record.
inline constexpr RecordShape k_length_record{"lunghezza percorso", shape_fields::k_length};
inline constexpr RecordShape k_progressive_record{"progressiva chilometrica",
                                                  shape_fields::k_progressive};
inline constexpr RecordShape k_background_record{"sfondo", shape_fields::k_background};
inline constexpr RecordShape k_repetition_record{"ripetizione segnali", shape_fields::k_repetition};
inline constexpr RecordShape k_gradient_record{"pendenza", shape_fields::k_gradient};
inline constexpr RecordShape k_curve_record{"curva", shape_fields::k_curve};
inline constexpr RecordShape k_mountain_record{"montagna", shape_fields::k_mountain};
inline constexpr RecordShape k_speed_board_record{"indicatori_vmax", shape_fields::k_speed_board};
inline constexpr RecordShape k_location_board_record{"cartello_indicatore",
                                                     shape_fields::k_location_board};
// The braked mass, car count and sand records share k_one_value, so their value names coincide and
// only the keyword tells them apart in findings.
inline constexpr RecordShape k_braked_mass_record{"massa frenata", shape_fields::k_one_value};
inline constexpr RecordShape k_car_count_record{"vetture", shape_fields::k_one_value};
inline constexpr RecordShape k_speed_point_record{"velocita", shape_fields::k_speed_point};
inline constexpr RecordShape k_adhesion_point_record{"aderenza", shape_fields::k_adhesion_point};
inline constexpr RecordShape k_clock_record{"orologio", shape_fields::k_clock};
inline constexpr RecordShape k_sand_record{"sabbia", shape_fields::k_one_value};
inline constexpr RecordShape k_signal_record{"segnale", shape_fields::k_signal};
inline constexpr RecordShape k_slowdown_record{"rallentamento", shape_fields::k_slowdown};
// The marker point record reuses k_point, so read_marker_point's two values are named "position"
// and "value".
inline constexpr RecordShape k_marker_point_record{"abbattimento", shape_fields::k_point};
inline constexpr RecordShape k_station_record{"stazione", shape_fields::k_station};

}  // namespace scenario

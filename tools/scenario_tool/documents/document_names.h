#pragma once

// Names and kilometres as the driver's documents write them, read back: a station's name in
// capitals, perhaps shortened to its cell, and a kilometre such as "121.030".

#include <cstdint>
#include <optional>
#include <string>

namespace scenario::tool {

/// The widest name a card row's location cell holds (one blank stands before it).
inline constexpr std::size_t k_place_width = 27;

/// A name in capitals with one blank between words and none around a dash, accents and
/// apostrophes left out, for comparing.
std::string normalised(const std::string& name);

/// True when `written` names the station `name`: the same letters whatever their case and the
/// blanks around a dash; for a name longer than its cell (`width` characters), also the name cut
/// to the cell or a little shorter, or with words shortened to a point
/// ("CIVITANOVA M.-MONTEGRANARO").
bool names_station(const std::string& written, const std::string& name,
                   std::size_t width = k_place_width);

/// "121.030", "121,030" or "121+030" as 121030 metres.
std::optional<std::int64_t> read_km(const std::string& text);

}  // namespace scenario::tool

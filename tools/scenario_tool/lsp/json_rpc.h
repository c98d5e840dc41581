#pragma once

#include <cstdint>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace scenario::tool::lsp {

/// A message that cannot be read: a header without its length, a length past the limit, a body
/// cut short. The stream cannot be trusted after it.
class FramingError : public std::runtime_error {
 public:
  explicit FramingError(const std::string& what) : std::runtime_error(what) {}
};

/// The largest message body taken: two sources of the largest size the compile reads, every byte
/// written as a six-character JSON escape, and room besides.
inline constexpr std::uint64_t k_largest_message = std::uint64_t{800} << 20;

/// The next message's body: headers ("Content-Length: N", others passed over) up to an empty
/// line, then N bytes. Nothing at the end of the input before a header. Throws FramingError.
std::optional<std::string> read_message(std::istream& in,
                                        std::uint64_t largest = k_largest_message);

/// Writes one message with its Content-Length header and flushes it.
void write_message(std::ostream& out, const nlohmann::json& message);

}  // namespace scenario::tool::lsp

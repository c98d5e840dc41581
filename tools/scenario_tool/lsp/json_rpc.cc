/*
 * Frames JSON-RPC messages on a byte stream. read_message takes header lines up to a blank line,
 * keeps the last Content-Length, then reads exactly that many body bytes, and write_message emits
 * the same framing. A broken frame throws FramingError instead of giving a partial message, and a
 * clean end of input before any header gives nothing.
 */
#include "scenario_tool/lsp/json_rpc.h"

#include <algorithm>
#include <charconv>

namespace scenario::tool::lsp {
namespace {

constexpr std::size_t k_longest_header = 1000;

/// The next header line without its line end, read at most `k_longest_header` bytes far; nothing
/// at the end of the input.
std::optional<std::string> header_line(std::istream& in) {
  std::string line;
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      return line;
    }
    // The check comes before the push, so a line may hold exactly 1000 bytes and the 1001st
    // throws; input without line ends cannot grow memory without bound.
    if (line.size() == k_longest_header) {
      throw FramingError("a header line of more than 1000 bytes");
    }
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty()) {
    throw FramingError("the input ended within a message's headers");
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> read_message(std::istream& in, std::uint64_t largest) {
  std::optional<std::uint64_t> length;
  bool any_header = false;
  for (std::optional<std::string> header = header_line(in); header; header = header_line(in)) {
    const std::string& line = *header;
    if (line.empty()) {
      if (!any_header) {
        continue;  // blank lines between messages
      }
      if (!length) {
        throw FramingError("a message came without its Content-Length header");
      }
      // Read in pieces: memory follows the bytes that came, not the length announced.
      std::string body;
      while (body.size() < *length) {
        // Pieces are at most 1 MiB (1 << 20), so a Content-Length of 500 MiB with only 10 bytes
        // behind it allocates about 1 MiB before failing.
        const std::size_t piece = std::min<std::uint64_t>(*length - body.size(), 1 << 20);
        const std::size_t at = body.size();
        body.resize(at + piece);
        in.read(body.data() + at, static_cast<std::streamsize>(piece));
        if (static_cast<std::size_t>(in.gcount()) != piece) {
          throw FramingError("the input ended within a message of " + std::to_string(*length) +
                             " bytes");
        }
      }
      return body;
    }
    any_header = true;
    constexpr std::string_view k_length = "content-length:";
    std::string lower = line;
    for (char& c : lower) {
      c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // rfind at position 0 is a prefix test on the lowercased copy; the number is parsed from the
    // original line, whose offsets are the same.
    if (lower.rfind(k_length, 0) == 0) {
      std::size_t at = k_length.size();
      while (at < line.size() && line[at] == ' ') {
        ++at;
      }
      std::uint64_t value = 0;
      const auto [end, ec] = std::from_chars(line.data() + at, line.data() + line.size(), value);
      // The number must run to the line's end: "12 " or "12abc" is refused, and so is a value past
      // uint64.
      if (ec != std::errc() || end != line.data() + line.size()) {
        throw FramingError("a Content-Length that is not a number: " + line);
      }
      if (value > largest) {
        throw FramingError("a message of " + std::to_string(value) + " bytes, more than the " +
                           std::to_string(largest) + " taken");
      }
      length = value;
    }
  }
  if (any_header) {
    throw FramingError("the input ended within a message's headers");
  }
  return std::nullopt;
}

void write_message(std::ostream& out, const nlohmann::json& message) {
  // error_handler_t::replace writes invalid UTF-8 inside strings as U+FFFD instead of throwing on
  // it.
  const std::string body = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  out << "Content-Length: " << body.size() << "\r\n\r\n" << body;
  out.flush();
}

}  // namespace scenario::tool::lsp

#include "scenario_tool/explain/reference_link.h"

#include <filesystem>
#include <system_error>

namespace scenario::tool {

std::string file_address(std::string_view path) {
  static constexpr char k_hex[] = "0123456789ABCDEF";
  std::string address = "file://";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || c == '/' || c == '-' || c == '.' ||
                       c == '_' || c == '~';
    if (plain) {
      address.push_back(c);
    } else {
      address.push_back('%');
      address.push_back(k_hex[byte >> 4]);
      // Byte 0xC3 becomes "%C3": the high four bits pick the first hex digit, the low four the
      // second.
      address.push_back(k_hex[byte & 15]);
    }
  }
  return address;
}

std::string built_reference_address() {
  std::error_code ec;
  const std::filesystem::path page = SCENARIO_REFERENCE_FILE;
  return std::filesystem::is_regular_file(page, ec) ? file_address(page.string()) : "";
}

std::string reference_link(std::string_view base, Finding finding) {
  if (base.empty()) {
    return "";
  }
  return std::string(base) + "#" + std::string(entry_of(finding).anchor);
}

}  // namespace scenario::tool

/*
 * Estimates how much room text takes, and writes the SVG elements the plot uses. A text's width is
 * the sum of per-character em widths, counting one entry per UTF-8 lead byte. `text_box` turns
 * that width, an anchor and a size into the box used to keep labels apart. Each `Svg` method
 * appends one element to `out`, writing every coordinate through `svg_number` and every text
 * through `xml_text`.
 */
#include "scenario_tool/plot/svg_text.h"

#include <cmath>
#include <cstdio>

namespace scenario::tool {
namespace {

/// Advance widths in em of the sans-serif face the picture is rendered with (DejaVu Sans on
/// Debian), by character; labels are placed apart by them.
double char_em(unsigned char c) {
  // Both tables are indexed by the letter's offset from 'A' or 'a'. Only ASCII letters, digits and
  // the listed punctuation get their own width.
  static constexpr double k_upper[26] = {
      0.684, 0.686, 0.698, 0.770, 0.632, 0.575, 0.775, 0.752, 0.295, 0.295, 0.656, 0.557, 0.863,
      0.748, 0.787, 0.603, 0.787, 0.695, 0.635, 0.611, 0.732, 0.684, 0.989, 0.685, 0.611, 0.685};
  static constexpr double k_lower[26] = {
      0.613, 0.635, 0.550, 0.635, 0.615, 0.352, 0.635, 0.634, 0.278, 0.278, 0.579, 0.278, 0.974,
      0.634, 0.612, 0.635, 0.635, 0.411, 0.521, 0.392, 0.634, 0.592, 0.818, 0.592, 0.592, 0.525};
  if (c >= 'A' && c <= 'Z') {
    return k_upper[c - 'A'];
  }
  if (c >= 'a' && c <= 'z') {
    return k_lower[c - 'a'];
  }
  if (c >= '0' && c <= '9') {
    return 0.636;
  }
  switch (c) {
    case ' ':
    case '.':
    case ',':
      return 0.318;
    case '\'':
      return 0.275;
    case ':':
    case ';':
    case '/':
      return 0.337;
    case '-':
      return 0.361;
    case '(':
    case ')':
      return 0.390;
    case '+':
    case '=':
      return 0.838;
    default:
      return 0.80;  // anything else, generously
  }
}

}  // namespace

double text_width(std::string_view utf8, double size, bool bold) {
  double em = 0;
  // Each character counts once. A multibyte character counts by its lead byte, which is at least
  // 0xC0 and so takes the default width. Example: "Ab" at size 10 gives (0.684 + 0.635) × 10 ×
  // 1.04 ≈ 13.7 px, and about 15.8 px bold.
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if ((c & 0xC0) == 0x80) {
      continue;  // a continuation byte of a character already counted
    }
    em += char_em(c);
  }
  // A few per cent more than the face's advances, for rendering and hinting.
  return em * size * 1.04 * (bold ? 1.15 : 1.0);
}

Box text_box(double x, double y, Anchor anchor, double size, std::string_view utf8, bool bold) {
  const double w = text_width(utf8, size, bold);
  // `middle` centres the text on x, and `end` puts its right edge at x. Example: a 40 px wide text
  // anchored `middle` at x 100 spans 80 to 120.
  const double left = anchor == Anchor::start ? x : anchor == Anchor::middle ? x - w / 2 : x - w;
  // Capitals and accents reach about 0.8 em above the baseline, descenders 0.25 em below.
  return {left, y - 0.85 * size, left + w, y + 0.25 * size};
}

std::string short_label(std::string_view utf8, std::size_t max_chars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // `chars` counts lead bytes only, since `&&` skips the increment for continuation bytes. When
    // character number `max_chars` + 1 starts at byte i, the text is cut before it and the cut
    // mark is appended. With `max_chars` 3, "abcd" keeps "abc", while "abc" comes back whole.
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && chars++ == max_chars) {
      return std::string(utf8.substr(0, i)) + "\xE2\x80\xA6";
    }
  }
  return std::string(utf8);
}

std::string svg_number(double v) {
  char buffer[32];
  // Magnitudes under 0.05 print as 0.0, so -0.04 never appears as "-0.0".
  std::snprintf(buffer, sizeof buffer, "%.1f", std::fabs(v) < 0.05 ? 0.0 : v);
  return buffer;
}

std::string xml_text(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // Bytes below 0x20, including tab and newline, become '?'. Bytes from 0x80 up pass through
        // unchanged, so UTF-8 text survives.
        out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    }
  }
  return out;
}

void Svg::line(double x1, double y1, double x2, double y2, const std::string& cls) {
  out << "<line x1=\"" << svg_number(x1) << "\" y1=\"" << svg_number(y1) << "\" x2=\""
      << svg_number(x2) << "\" y2=\"" << svg_number(y2) << "\" class=\"" << cls << "\"/>\n";
}

void Svg::rect(double x, double y, double w, double h, const std::string& cls) {
  out << "<rect x=\"" << svg_number(x) << "\" y=\"" << svg_number(y) << "\" width=\""
      << svg_number(w) << "\" height=\"" << svg_number(h) << "\" class=\"" << cls << "\"/>\n";
}

void Svg::circle(double cx, double cy, double r, const std::string& cls) {
  out << "<circle cx=\"" << svg_number(cx) << "\" cy=\"" << svg_number(cy) << "\" r=\""
      << svg_number(r) << "\" class=\"" << cls << "\"/>\n";
}

void Svg::polygon(const std::string& points, const std::string& cls) {
  out << "<polygon points=\"" << points << "\" class=\"" << cls << "\"/>\n";
}

void Svg::text(double x, double y, std::string_view content, double size, Anchor anchor,
               const std::string& cls, bool bold, double rotate_deg) {
  out << "<text x=\"" << svg_number(x) << "\" y=\"" << svg_number(y) << "\" font-size=\""
      << svg_number(size) << "\"";
  // `start` is SVG's default anchor, so the attribute is left out for it.
  if (anchor != Anchor::start) {
    out << " text-anchor=\"" << (anchor == Anchor::middle ? "middle" : "end") << "\"";
  }
  if (bold) {
    out << " font-weight=\"bold\"";
  }
  // The rotation pivots on the text's own anchor point (x, y).
  if (rotate_deg != 0) {
    out << " transform=\"rotate(" << svg_number(rotate_deg) << ' ' << svg_number(x) << ' '
        << svg_number(y) << ")\"";
  }
  // An empty class leaves the attribute out.
  if (!cls.empty()) {
    out << " class=\"" << cls << "\"";
  }
  out << '>' << xml_text(content) << "</text>\n";
}

}  // namespace scenario::tool

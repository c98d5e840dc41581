#pragma once

#include <sstream>
#include <string>
#include <string_view>

namespace scenario::tool {

/// A rectangle on the picture, in pixels, y growing downwards.
struct Box {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  bool overlaps(const Box& other, double gap = 0) const {
    return left < other.right + gap && other.left < right + gap && top < other.bottom + gap &&
           other.top < bottom + gap;
  }
  bool inside(const Box& outer) const {
    return left >= outer.left && right <= outer.right && top >= outer.top && bottom <= outer.bottom;
  }
};

/// Where a text's x lies on it, as SVG's text-anchor says.
enum class Anchor : unsigned char { start, middle, end };

/// The width in pixels of `utf8` in the picture's sans-serif face at `size` pixels, estimated a
/// little generously from the widths of its characters, so that labels placed apart by it are
/// apart on the rendered picture.
double text_width(std::string_view utf8, double size, bool bold = false);

/// The box a text takes, drawn unrotated at (x, y) on its baseline.
Box text_box(double x, double y, Anchor anchor, double size, std::string_view utf8,
             bool bold = false);

/// A name as a label shows it: at most `max_chars` characters of `utf8`, cut with "…".
std::string short_label(std::string_view utf8, std::size_t max_chars = 60);

/// A number as the picture writes it: one decimal, -0 as 0.
std::string svg_number(double v);

/// Text for XML: markup characters escaped, control characters (not allowed in XML) replaced.
std::string xml_text(std::string_view text);

/// The SVG being written, with the few shapes the plot uses. Every text carries its font size
/// (and weight and rotation) as attributes, so that its box can be told from the file alone.
class Svg {
 public:
  std::ostringstream out;

  void line(double x1, double y1, double x2, double y2, const std::string& cls);
  void rect(double x, double y, double w, double h, const std::string& cls);
  void circle(double cx, double cy, double r, const std::string& cls);
  /// A closed shape through the points "x,y x,y ...".
  void polygon(const std::string& points, const std::string& cls);
  void text(double x, double y, std::string_view content, double size, Anchor anchor,
            const std::string& cls, bool bold = false, double rotate_deg = 0);
};

}  // namespace scenario::tool

/*
 * Measures the texts of an SVG as rectangles, rotated as the picture rotates them, so tests can
 * find texts that cover each other or other shapes. text_shapes reads each <text> element's
 * attributes with regular expressions, sizes its text with tool::text_box from the plot's svg_text
 * header and turns the four corners about the rotation centre. shapes_overlap runs a
 * separating-axis test with half a pixel of slack, and overlapping_texts applies it to every pair
 * of texts.
 */
#pragma once

#include <array>
#include <cmath>
#include <numbers>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "scenario_tool/plot/svg_text.h"

namespace scenario::testing {

/// A text of the picture as the rectangle it covers, turned as the picture turns it.
struct TextShape {
  std::string text;
  // Corners go round the rectangle, so corners 0→1 and 1→2 are two perpendicular edges, which
  // shapes_overlap uses as axes.
  std::array<std::pair<double, double>, 4> corners;
};

inline std::string unescaped(std::string text) {
  // &amp; comes last, so "&amp;lt;" becomes "&lt;" and not "<".
  static const std::pair<const char*, const char*> k_entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : k_entities) {
    for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::string(entity).size(), plain);
    }
  }
  return text;
}

/// Every <text> of the SVG, read from its attributes: x, y, font-size, text-anchor, font-weight
/// and transform="rotate(a cx cy)".
inline std::vector<TextShape> text_shapes(const std::string& svg) {
  // Only texts whose content has no < match, so a text holding nested elements is not measured.
  static const std::regex k_text("<text ([^>]*)>([^<]*)</text>");
  static const std::regex k_attribute("([a-z-]+)=\"([^\"]*)\"");
  static const std::regex k_rotate("rotate\\(([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\\)");
  std::vector<TextShape> out;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), k_text); it != std::sregex_iterator();
       ++it) {
    const std::string attributes = (*it)[1];
    // The values used when an attribute is absent: font size 11, start anchor, no rotation.
    double x = 0, y = 0, size = 11, angle = 0, cx = 0, cy = 0;
    bool bold = false;
    tool::Anchor anchor = tool::Anchor::start;
    for (auto a = std::sregex_iterator(attributes.begin(), attributes.end(), k_attribute);
         a != std::sregex_iterator(); ++a) {
      const std::string name = (*a)[1];
      const std::string value = (*a)[2];
      if (name == "x") {
        x = std::stod(value);
      } else if (name == "y") {
        y = std::stod(value);
      } else if (name == "font-size") {
        size = std::stod(value);
      } else if (name == "font-weight") {
        bold = value == "bold";
      } else if (name == "text-anchor") {
        anchor = value == "middle" ? tool::Anchor::middle
                 : value == "end"  ? tool::Anchor::end
                                   : tool::Anchor::start;
      } else if (name == "transform") {
        std::smatch m;
        // Only rotate with an explicit centre is read; any other transform leaves the angle at 0.
        if (std::regex_search(value, m, k_rotate)) {
          angle = std::stod(m[1]);
          cx = std::stod(m[2]);
          cy = std::stod(m[3]);
        }
      }
    }
    const std::string text = unescaped((*it)[2]);
    const tool::Box b = tool::text_box(x, y, anchor, size, text, bold);
    // Degrees to radians; turned rotates a point about (cx, cy), and angle 0 leaves it in place.
    const double r = angle * std::numbers::pi / 180;
    auto turned = [&](double px, double py) {
      return std::make_pair(cx + (px - cx) * std::cos(r) - (py - cy) * std::sin(r),
                            cy + (px - cx) * std::sin(r) + (py - cy) * std::cos(r));
    };
    out.push_back({text,
                   {turned(b.left, b.top), turned(b.right, b.top), turned(b.right, b.bottom),
                    turned(b.left, b.bottom)}});
  }
  return out;
}

/// Do the two shapes overlap by more than half a pixel? (Separating axes of two rectangles.)
inline bool shapes_overlap(const TextShape& a, const TextShape& b) {
  // The two edges of each rectangle give four axes; the shapes overlap only if no axis separates
  // their projections.
  for (const TextShape* s : {&a, &b}) {
    for (std::size_t edge = 0; edge < 2; ++edge) {
      const double ax = s->corners[edge + 1].first - s->corners[edge].first;
      const double ay = s->corners[edge + 1].second - s->corners[edge].second;
      const double len = std::hypot(ax, ay);
      // A zero-length edge, as from an empty text box, gives no axis.
      if (len == 0) {
        continue;
      }
      auto range = [&](const TextShape& t) {
        double lo = 1e300, hi = -1e300;
        for (const auto& [px, py] : t.corners) {
          const double p = (px * ax + py * ay) / len;
          lo = std::min(lo, p);
          hi = std::max(hi, p);
        }
        return std::make_pair(lo, hi);
      };
      const auto [alo, ahi] = range(a);
      const auto [blo, bhi] = range(b);
      // Projections that overlap by at most half a unit count as apart: a ending at 10.3 and b
      // starting at 10 do not overlap, since 10.3 ≤ 10.5.
      if (ahi <= blo + 0.5 || bhi <= alo + 0.5) {
        return false;
      }
    }
  }
  return true;
}

/// The pairs of texts that overlap, "A / B" each.
inline std::vector<std::string> overlapping_texts(const std::string& svg) {
  const std::vector<TextShape> shapes = text_shapes(svg);
  std::vector<std::string> out;
  // Each unordered pair is compared once, so the number of tests grows with the square of the
  // number of texts.
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    for (std::size_t j = i + 1; j < shapes.size(); ++j) {
      if (shapes_overlap(shapes[i], shapes[j])) {
        out.push_back(shapes[i].text + " / " + shapes[j].text);
      }
    }
  }
  return out;
}

}  // namespace scenario::testing

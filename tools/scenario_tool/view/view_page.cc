#include "scenario_tool/view/view_page.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "scenario_tool/colours.h"
#include "scenario_tool/view/view_web.h"

namespace scenario::tool {
namespace {

/// Where the page's HTML takes the inline parts: comments, so the HTML file also opens as it is.
constexpr std::string_view k_style_mark = "<!-- view.css -->";
constexpr std::string_view k_model_mark = "<!-- model -->";
constexpr std::string_view k_script_mark = "<!-- view.js -->";
constexpr std::string_view k_watch_mark = "<!-- watch -->";

}  // namespace

// '<' only occurs inside JSON strings, where the escape reads back the same, and a board text
// holding "</script>" cannot end the element.
void write_script_json(const OrderedJson& model, ByteOutput& page) {
  // Texts are UTF-8 already; the replacing handler keeps the page whole whatever got through.
  const std::string text = model.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
  std::string_view rest = text;
  for (std::size_t at = rest.find('<'); at != std::string_view::npos; at = rest.find('<')) {
    page.write(rest.substr(0, at));
    page.write("\\u003c");
    rest.remove_prefix(at + 1);
  }
  page.write(rest);
}

namespace {

/// The part of the template before `mark`; `rest` moves past the mark.
std::string_view take_until(std::string_view& rest, std::string_view mark) {
  const std::size_t at = rest.find(mark);
  if (at == std::string_view::npos) {
    throw std::logic_error("the viewer's page has no " + std::string(mark));
  }
  const std::string_view before = rest.substr(0, at);
  rest.remove_prefix(at + mark.size());
  return before;
}

}  // namespace

void write_view_page(const OrderedJson& model, ByteOutput& page) {
  write_view_page(&model, "", page);
}

void write_view_page(const OrderedJson* model, std::string_view addition, ByteOutput& page) {
  std::string_view rest = k_view_html;
  page.write(take_until(rest, k_style_mark));
  page.write("<style>\n");
  page.write(k_view_css);
  page.write(colours_css());
  page.write("</style>");
  page.write(take_until(rest, k_model_mark));
  if (model != nullptr) {
    page.write("<script type=\"application/json\" id=\"model\">");
    write_script_json(*model, page);
    page.write("</script>");
  }
  page.write(take_until(rest, k_script_mark));
  page.write("<script>\n");
  page.write(k_view_js);
  page.write("</script>");
  page.write(take_until(rest, k_watch_mark));
  page.write(addition);
  page.write(rest);
}

}  // namespace scenario::tool

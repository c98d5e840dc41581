/*
 * Reads the JSON written by `dump --json` back into a DumpDocument of grids, tables and plans,
 * using nlohmann's SAX interface without building a json tree. read_dump_document runs
 * check_document_shape over the raw text first; the Reader then receives one event for each
 * container start, end, key and scalar. A stack of Frames gives each value a Place chosen by its
 * parent and its key. Members gather in record_, records in file_, and each finished file is
 * appended to document. Every failure throws DocumentError naming the JsonPath.
 */
#include "readback/dump_document.h"

#include <nlohmann/json.hpp>

#include "output/record_layout.h"
#include "platform/windows_1252.h"
#include "readback/display_text.h"
#include "readback/document_values.h"

namespace scenario::tool {
namespace {

using nlohmann::json;

/// What a value of the document is to the reader: a container it reads into, a scalar it
/// stores, or anything else, passed over.
enum class Place : std::uint8_t {
  // The children of a skipped container are skipped too, since next_place returns skipped for any
  // parent it does not name, so an unknown key passes over its whole subtree.
  skipped,
  document,
  files,
  errors,
  file,
  name,
  kind,
  cells,
  cell,
  slots,
  slot,
  member,
  text,
  text_hex,
  points,
  row,
  // An element is [tag, value] when it is an array, and a bare null or number in the untagged
  // spelling that store handles.
  element,
  tag,
  element_value,
};

/// What a place holds: a container (an object or an array) or a scalar, and what a message calls
/// it.
struct Shape {
  bool container;
  bool object;
  const char* expected;
};

// element is not a container here, because it also accepts a bare scalar; start lets it be an
// array on its own.
Shape shape(Place p) {
  switch (p) {
    case Place::document:
    case Place::file:
    case Place::cell:
    case Place::slot:
    case Place::points:
      return {true, true, "an object"};
    case Place::files:
    case Place::errors:
    case Place::cells:
    case Place::slots:
    case Place::row:
      return {true, false, "an array"};
    case Place::name:
    case Place::kind:
    case Place::text:
    case Place::text_hex:
      return {false, false, "a string"};
    case Place::member:
    case Place::tag:
      return {false, false, "a whole number"};
    case Place::element:
      return {false, false, "an element [tag, value]"};
    case Place::element_value:
      return {false, false, "the element's value"};
    case Place::skipped:
      break;
  }
  return {false, false, "anything"};
}

/// The record being read: a cell, a slot or a plan element, with the members seen so far.
struct Record {
  // Indexed by the member's position in k_track_cell_members or k_scenario_entry_members; seen has
  // one bit per position, so finished_record can name a missing member.
  std::int64_t values[16] = {};
  std::uint32_t seen = 0;  // bit per member
  // The text is converted only at the end of the slot, and only when no "text_hex" came; when both
  // come, the hex bytes are used.
  std::string text_utf8;   // "text", converted once the slot is read (when no "text_hex" comes)
  std::string text_bytes;  // "text_hex"
  bool has_text = false;
  bool has_text_hex = false;
  // Counts the values of [tag, value] begun so far; next_place uses it to tell the tag from the
  // value and to refuse a third.
  std::size_t element_values = 0;
  std::uint16_t tag = 0;
  PlanElement element;
};

/// A file of the document while it is read: what it says, whatever order its members come in.
struct FileInProgress {
  std::string name;
  bool has_name = false;
  std::string kind;
  bool has_kind = false;
  bool has_cells = false;
  bool has_slots = false;
  bool has_points = false;
  std::vector<TrackCell> cells;
  std::vector<ScenarioEntry> slots;
  // rows[0] holds "x" and rows[1] holds "y"; has_row tells a missing row from an empty one.
  std::vector<PlanElement> rows[2];
  bool has_row[2] = {false, false};
};

constexpr std::size_t k_cell_members = std::size(k_track_cell_members);
constexpr std::size_t k_slot_members = std::size(k_scenario_entry_members);
static_assert(k_cell_members <= 16 && k_slot_members <= 16);

// A text member never matches, so it is never read as a whole number; an unknown key gives -1.
int member_index(std::span<const MemberInfo> members, std::string_view key) {
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (members[i].name == key && members[i].type != MemberType::text) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

class Reader final : public nlohmann::json_sax<json> {
 public:
  DumpDocument document;

  bool null() override { return scalar(JsonScalar{}); }
  bool boolean(bool v) override {
    JsonScalar s;
    s.type = JsonScalar::Type::boolean;
    s.integer = v ? 1 : 0;
    return scalar(s);
  }
  bool number_integer(number_integer_t v) override {
    JsonScalar s;
    s.type = JsonScalar::Type::integer;
    s.integer = v;
    return scalar(s);
  }
  bool number_unsigned(number_unsigned_t v) override {
    JsonScalar s;
    s.type = JsonScalar::Type::unsigned_integer;
    s.unsigned_integer = v;
    return scalar(s);
  }
  bool number_float(number_float_t v, const string_t& written) override {
    JsonScalar s;
    s.type = JsonScalar::Type::real;
    s.real = v;
    s.text = written;
    return scalar(s);
  }
  bool string(string_t& v) override {
    JsonScalar s;
    s.type = JsonScalar::Type::string;
    s.text = v;
    return scalar(s);
  }
  bool binary(binary_t&) override { return scalar(JsonScalar{}); }

  bool start_object(std::size_t) override { return start(true); }
  bool start_array(std::size_t) override { return start(false); }
  // The path takes the key first, so a message about its value names it; child is reset so an
  // unknown key is skipped.
  bool key(string_t& key) override {
    path_.key(key);
    Frame& f = frames_.back();
    f.child = Place::skipped;
    switch (f.place) {
      case Place::document:
        f.child = key == "files" ? Place::files : key == "errors" ? Place::errors : Place::skipped;
        break;
      case Place::file:
        f.child = key == "file"     ? Place::name
                  : key == "kind"   ? Place::kind
                  : key == "cells"  ? Place::cells
                  : key == "slots"  ? Place::slots
                  : key == "points" ? Place::points
                                    : Place::skipped;
        break;
      case Place::cell:
        member_ = member_index(k_track_cell_members, key);
        f.child = member_ >= 0 ? Place::member : Place::skipped;
        break;
      case Place::slot:
        member_ = member_index(k_scenario_entry_members, key);
        f.child = member_ >= 0        ? Place::member
                  : key == "text"     ? Place::text
                  : key == "text_hex" ? Place::text_hex
                                      : Place::skipped;
        break;
      case Place::points:
        // Any key but "x" sets row_ to 1, but only "x" and "y" give a row, so row_ matters just
        // for those; it stays set for begin, next_place and end of that row and its elements.
        row_ = key == "x" ? 0 : 1;
        f.child = key == "x" || key == "y" ? Place::row : Place::skipped;
        break;
      default:
        break;
    }
    return true;
  }
  bool end_object() override { return end(); }
  bool end_array() override { return end(); }

  // Throwing here, instead of returning false, stops sax_parse at the first syntax error.
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& error) override {
    // nlohmann's message quotes the token read so far whole: keep its first bytes.
    std::string what = error.what();
    // The "[json.exception…] " prefix is removed only when the message starts with it; the rest is
    // cut to 160 bytes.
    if (const std::size_t cut = what.find("] ");
        what.rfind("[json.exception", 0) == 0 && cut != std::string::npos) {
      what.erase(0, cut + 2);
    }
    throw DocumentError("not JSON: " + first_bytes(what, 160) + " (at byte " +
                        std::to_string(position) + ", in " + path_.text() + ")");
  }

  /// Checks what only the end of the document tells.
  void finish() {
    // saw_files_ is set when a "files" array opens, so an empty list passes, but an object without
    // "files" does not.
    if (!saw_files_) {
      throw DocumentError("not a document of 'scenario_tool dump --json': no \"files\" list");
    }
  }

 private:
  struct Frame {
    Place place;
    Place child = Place::skipped;  // in an object: the place of the current key's value
  };

  /// The place of the value that begins now.
  Place next_place() {
    // The outermost value has no frame: it is the document.
    if (frames_.empty()) {
      return Place::document;
    }
    const Frame& f = frames_.back();
    switch (f.place) {
      case Place::document:
      case Place::file:
      case Place::cell:
      case Place::slot:
      case Place::points:
        // In an object, key() has already chosen the place of the value.
        return f.child;
      case Place::files:
        return Place::file;
      case Place::cells:
        // held counts the values read before this one, so the check fails on the value after the
        // limit: with 87 slots read, an 88th fails.
        count("cells", file_.cells.size(), largest_grid_cells(),
              "a grid of a line of at most 1,000,000 m has");
        return Place::cell;
      case Place::slots:
        count("slots", file_.slots.size(), static_cast<std::size_t>(k_slot_count),
              "a scenario table has");
        return Place::slot;
      case Place::row:
        count("elements", file_.rows[row_].size(), largest_profile_elements() / 2,
              "a row of the plan of a line of at most 1,000,000 m has");
        return Place::element;
      case Place::element:
        // Each value of the element takes the next place: the first is the tag, the second the
        // value, and a third fails.
        if (record_.element_values >= 2) {
          fail("an element is [tag, value]: a third value");
        }
        return record_.element_values++ == 0 ? Place::tag : Place::element_value;
      case Place::errors:
        // Each entry of "errors" counts as a file the document could not hold, and its contents
        // are skipped.
        ++document.unread_files;
        return Place::skipped;
      default:
        return Place::skipped;
    }
  }

  void count(const char* what, std::size_t held, std::size_t most, const char* why) {
    if (held >= most) {
      fail(std::string("more ") + what + " than the " + std::to_string(most) + " " + why);
    }
  }

  /// "files[2] (NAME): cells[5].value_a: what", the name as soon as the document gave it.
  [[noreturn]] void fail(const std::string& what) const {
    std::string where = path_.text();
    const std::size_t dot = where.find('.');
    // "files[2].cells[5].value_a" becomes "files[2] (NAME): cells[5].value_a" only once the name
    // has been read; a member that fails before "file" gets the bare path.
    if (file_open_ && file_.has_name && where.rfind("files[", 0) == 0) {
      where = where.substr(0, dot) + " (" + first_bytes(file_.name) + ")" +
              (dot == std::string::npos ? "" : ": " + where.substr(dot + 1));
    }
    throw DocumentError(where + ": " + what);
  }

  /// A fault of the file as a whole, told once its object has been read.
  [[noreturn]] void fail_file(const std::string& what) const {
    // The file is not yet pushed, so the number of files already read is its index.
    throw DocumentError("files[" + std::to_string(document.files.size()) + "]" +
                        (file_.has_name ? " (" + first_bytes(file_.name) + ")" : "") + ": " + what);
  }

  bool start(bool object) {
    // The value is counted before its place is chosen, so a message names this container's own
    // index.
    path_.begin_value();
    Place place = next_place();
    if (place == Place::element && object) {
      fail("an element is [tag, value] (or null, or a number), not an object");
    }
    // A top-level array is refused as not being a dump document.
    if (place == Place::document && !object) {
      fail("not a document of 'scenario_tool dump --json': no \"files\" list");
    }
    const Shape wanted = shape(place);
    // Refuses a container where a scalar belongs, and an object for an array or an array for an
    // object; a skipped place takes anything, and an element may be an array.
    if ((place != Place::skipped && place != Place::element && !wanted.container) ||
        (wanted.container && object != wanted.object)) {
      fail(std::string("an ") + (object ? "object" : "array") + " where " + wanted.expected +
           " belongs");
    }
    object ? path_.enter_object() : path_.enter_array();
    frames_.push_back({place});
    begin(place);
    return true;
  }

  void begin(Place place) {
    switch (place) {
      case Place::files:
        saw_files_ = true;
        break;
      case Place::file:
        // A new file starts empty, so nothing of the previous file carries over.
        file_ = FileInProgress{};
        file_open_ = true;
        break;
      case Place::cells:
        file_.has_cells = true;
        // Clearing means a repeated "cells", "slots" or row key replaces the earlier list instead
        // of adding to it.
        file_.cells.clear();
        break;
      case Place::slots:
        file_.has_slots = true;
        file_.slots.clear();
        break;
      case Place::points:
        file_.has_points = true;
        break;
      case Place::row:
        file_.has_row[row_] = true;
        file_.rows[row_].clear();
        break;
      case Place::cell:
      case Place::slot:
      case Place::element:
        // Each cell, slot or element starts with no members seen.
        record_ = Record{};
        break;
      default:
        break;
    }
  }

  bool end() {
    const Place place = frames_.back().place;
    path_.key({});  // a fault found now is the record's, not its last member's
    switch (place) {
      case Place::cell:
        file_.cells.push_back(finished_record<TrackCell>());
        break;
      case Place::slot: {
        ScenarioEntry entry = finished_record<ScenarioEntry>();
        // A slot needs "text" or "text_hex"; an absent member is only found here, once the object
        // has closed.
        if (!record_.has_text && !record_.has_text_hex) {
          fail("no \"text\"");
        }
        if (record_.has_text_hex) {
          // These bytes were already checked when "text_hex" was stored, so they are moved in as
          // they are.
          entry.text = std::move(record_.text_bytes);
        } else {
          // The UTF-8 was stored unchecked, so the path names "text" for a conversion failure.
          path_.key("text");
          try {
            entry.text = slot_text_from_utf8(record_.text_utf8);
          } catch (const DocumentError& error) {
            fail(error.what());
          }
        }
        file_.slots.push_back(std::move(entry));
        break;
      }
      case Place::element:
        // [] and [2] are refused here; a third value was already refused in next_place.
        if (record_.element_values != 2) {
          fail("an element is [tag, value], with " + std::to_string(record_.element_values) +
               (record_.element_values == 1 ? " value" : " values"));
        }
        file_.rows[row_].push_back(record_.element);
        break;
      case Place::file:
        // file_open_ is cleared, so a later failure does not carry this file's name.
        document.files.push_back(finished_file());
        file_open_ = false;
        file_ = FileInProgress{};
        break;
      default:
        break;
    }
    frames_.pop_back();
    path_.leave();
    return true;
  }

  /// The cell or slot read, every member present.
  template <typename R>
  R finished_record() {
    R out{};
    std::size_t index = 0;
    for_each_member(out, [&](const MemberInfo& info, auto& v) {
      using Member = std::remove_reference_t<decltype(v)>;
      if constexpr (std::is_integral_v<Member>) {
        // Only integral members are read from the record; text members are passed over but still
        // take an index, so positions match member_index.
        if ((record_.seen & (1u << index)) == 0) {
          fail("no \"" + std::string(info.name) + "\"");
        }
        v = static_cast<Member>(record_.values[index]);  // checked against its range when read
      }
      ++index;
    });
    return out;
  }

  DocumentFile finished_file() {
    DocumentFile out;
    out.index = document.files.size();
    if (!file_.has_name) {
      fail_file("no \"file\" name");
    }
    out.name = file_.name;
    const auto need = [&](bool has, const char* member) {
      if (!has) {
        fail_file(std::string("a ") + file_.kind + " file without \"" + member + "\"");
      }
    };
    if (file_.kind == "grid") {
      need(file_.has_cells, "cells");
      out.kind = BinaryKind::grid;
      if (!file_.cells.empty()) {
        out.grid.create(static_cast<std::int64_t>(file_.cells.size()) - 1);
        std::copy(file_.cells.begin(), file_.cells.end(), out.grid.cells().begin());
      }
    } else if (file_.kind == "table") {
      need(file_.has_slots, "slots");
      out.kind = BinaryKind::table;
      // The count must equal the size of out.table, so a short or long slot list is refused before
      // the move.
      if (file_.slots.size() != out.table.size()) {
        fail_file("\"slots\" holds " + std::to_string(file_.slots.size()) +
                  " slots, but a scenario table has 87");
      }
      std::move(file_.slots.begin(), file_.slots.end(), out.table.begin());
    } else if (file_.kind == "profile") {
      need(file_.has_points, "points");
      need(file_.has_row[0], "points.x");
      need(file_.has_row[1], "points.y");
      out.kind = BinaryKind::profile;
      // The plan holds all of x and then all of y: rows of 3 give 6 elements, with x at 0 to 2 and
      // y at 3 to 5.
      if (file_.rows[0].size() != file_.rows[1].size()) {
        fail_file("\"x\" holds " + std::to_string(file_.rows[0].size()) + " elements and \"y\" " +
                  std::to_string(file_.rows[1].size()) +
                  ": the two rows of a plan are equally long");
      }
      out.plan.elements.reserve(2 * file_.rows[0].size());
      for (const auto& row : file_.rows) {
        out.plan.elements.insert(out.plan.elements.end(), row.begin(), row.end());
      }
    } else {
      // A missing or unknown kind is refused, and an unknown one is quoted cut to its first bytes.
      fail_file("\"kind\" must be \"grid\", \"table\" or \"profile\"" +
                (file_.has_kind ? ", not \"" + first_bytes(file_.kind) + "\"" : std::string()));
    }
    return out;
  }

  bool scalar(const JsonScalar& v) {
    path_.begin_value();
    const Place place = next_place();
    // A scalar under a skipped place, or an entry of "errors", is only counted in the path.
    if (place == Place::skipped) {
      return true;
    }
    if (shape(place).container) {
      if (place == Place::document) {
        fail("not a document of 'scenario_tool dump --json': no \"files\" list");
      }
      fail(v.shown_value() + " where " + shape(place).expected + " belongs");
    }
    // store throws messages without a place; passing them through fail adds the path and the file
    // name.
    try {
      store(place, v);
    } catch (const DocumentError& error) {
      fail(error.what());
    }
    return true;
  }

  void store(Place place, const JsonScalar& v) {
    const bool is_string = v.type == JsonScalar::Type::string;
    switch (place) {
      case Place::name:
      case Place::kind:
        if (!is_string) {
          throw DocumentError(v.shown_value() + " where a string belongs");
        }
        (place == Place::name ? file_.name : file_.kind) = std::string(v.text);
        (place == Place::name ? file_.has_name : file_.has_kind) = true;
        break;
      case Place::member:
        // key() set member_ for this value, and the parent frame tells whether the cell's or the
        // slot's member list applies.
        record_.values[static_cast<std::size_t>(member_)] =
            member_value(v, frames_.back().place == Place::cell
                                ? k_track_cell_members[static_cast<std::size_t>(member_)]
                                : k_scenario_entry_members[static_cast<std::size_t>(member_)]);
        // A repeated member overwrites the earlier value, and its bit stays set.
        record_.seen |= 1u << member_;
        break;
      case Place::text:
      case Place::text_hex: {
        if (!is_string) {
          throw DocumentError(v.shown_value() + " where a string belongs");
        }
        if (place == Place::text_hex) {
          record_.text_bytes = slot_text_from_hex(v.text);
          record_.has_text_hex = true;
        } else {
          record_.text_utf8 = std::string(v.text);
          record_.has_text = true;
        }
        break;
      }
      case Place::tag: {
        // whole_within(0, 5), followed by the set check, admits only 0, 2 and 5; a real such as
        // 2.0 counts as 2.
        const auto tag = v.whole_within(0, 5);
        if (!tag || (*tag != 0 && *tag != 2 && *tag != 5)) {
          throw DocumentError("the tag " + v.shown_value() +
                              "; an element is [tag, value] with the tag 0 (empty), 2 (integer) "
                              "or 5 (real)");
        }
        record_.tag = static_cast<std::uint16_t>(*tag);
        break;
      }
      case Place::element_value:
        // The tag is the element's first value, so record_.tag was set before its value arrives.
        record_.element = plan_element(static_cast<ProfileTag>(record_.tag), v);
        break;
      case Place::element:
        // Documents written before the elements carried their tags: the spelling tells the kind.
        file_.rows[row_].push_back(v.type == JsonScalar::Type::null ? PlanElement{}
                                   : v.type == JsonScalar::Type::integer ||
                                           v.type == JsonScalar::Type::unsigned_integer
                                       ? plan_element(ProfileTag::integer, v)
                                       : plan_element(ProfileTag::real, v));
        break;
      default:
        break;
    }
  }

  JsonPath path_;
  std::vector<Frame> frames_;
  bool saw_files_ = false;
  bool file_open_ = false;
  FileInProgress file_;
  Record record_;
  // Carry what key() chose to the value that follows; member_ is -1 when the key names no member.
  int member_ = -1;
  int row_ = 0;
};

}  // namespace

DumpDocument read_dump_document(std::string_view text) {
  // The shape check runs over the raw text first, so the parser and the reader only see bounded
  // depth, string lengths and number lengths.
  check_document_shape(text);
  Reader reader;
  json::sax_parse(text.begin(), text.end(), &reader);
  // Only after the whole text is parsed is it known whether a "files" list came.
  reader.finish();
  return std::move(reader.document);
}

}  // namespace scenario::tool

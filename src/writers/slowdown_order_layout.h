#pragma once

// The slowdown order's layout, shared by the program's own order and the orders `scenario_tool
// documents` makes: a head with the line and the train, a table with one row per slowdown (and
// blank rows up to its room), and the legend of the special prescriptions. Table lines are 82
// characters; every cell is centred.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

/// Rows the table holds at least: one per slowdown, blank rows filling the rest.
inline constexpr std::size_t k_order_rows = 26;

/// The cells of the table, their widths in the order of the row.
inline constexpr std::size_t k_order_cell_widths[] = {3, 28, 12, 10, 9, 12};

/// The head up to the table's header rule: `line_name` ("RIMINI - PESCARA CENTRALE") and the
/// bare train number ("2761").
std::vector<std::string> order_head(std::string_view line_name, std::string_view train_number);

/// A slowdown's row: its number, the stations it lies between ("ROSETO - PINETO"), the kilometre
/// after which it begins ("324.950"), its speed and length, its prescription ("-----": none).
struct OrderRow {
  std::string number;
  std::string between;
  std::string km;
  std::string speed;
  std::string length;
  std::string prescription;
};
std::string order_row(const OrderRow& row);

inline constexpr std::string_view k_order_rule =
    " |___|____________________________|____________|__________|_________|____________|";
inline constexpr std::string_view k_order_blank_row =
    " |   |                            |            |          |         |            |";

/// The table's bottom rule and the legend; prescription B names `station_b`.
std::vector<std::string> order_foot(std::string_view station_b);

}  // namespace scenario

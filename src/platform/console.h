#pragma once

#include <string>

namespace scenario {

/// Shows the progress status ("Attendere") as a line on the terminal.
void show_status(const std::string& text);

/// Shows an error message to the user (on standard error).
void show_error(const std::string& message);

}  // namespace scenario

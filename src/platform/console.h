#pragma once

#include <string>

namespace scenario {

/// Makes the console safe for a build whose output nobody reads: a status line written to a
/// closed pipe (`scenario_builder | true`) fails quietly instead of ending the program before
/// its files are written, and a closed standard stream is reopened on the null device, so that
/// no scenario file is ever opened on its number and gets a status line written into it.
void prepare_console();

/// Shows the progress status ("Attendere") as a line on the terminal. A line that cannot be
/// written is dropped: the status is for the eye, the build goes on.
void show_status(const std::string& text);

/// True when standard error goes to a terminal (where colours may be used).
bool standard_error_is_terminal();

/// Shows an error message to the user (on standard error).
void show_error(const std::string& message);

}  // namespace scenario

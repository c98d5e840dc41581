#pragma once

namespace scenario {

/// Makes a file size limit (ulimit -f) fail the write that crosses it, with an error like any
/// other failed write, instead of ending the process by a signal with a cut temporary file left
/// behind. Call once at the start of a program.
void report_file_size_limit_as_write_error();

}  // namespace scenario

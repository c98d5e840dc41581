#include "platform/process_signals.h"

#include <csignal>

namespace scenario {

void report_file_size_limit_as_write_error() {
  // With the signal ignored, the write past the limit returns EFBIG.
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace scenario

/*
 * Prepares the standard streams and writes status and error lines, each flushed at once and its
 * error flag cleared afterwards.
 */
#include "platform/console.h"

#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>

namespace scenario {

void prepare_console() {
  std::signal(SIGPIPE, SIG_IGN);
  for (int fd = 0; fd <= 2; ++fd) {
    // A descriptor that is not open reports -1 here and is filled with the null device.
    if (::fcntl(fd, F_GETFD) == -1) {
      // open() returns the lowest free number, which is this one.
      const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (opened != fd && opened != -1) {
        ::close(opened);
      }
    }
  }
}

void show_status(const std::string& text) {
  std::fprintf(stdout, "%s\n", text.c_str());
  std::fflush(stdout);
  std::clearerr(stdout);
}

bool standard_error_is_terminal() {
  return ::isatty(2) == 1;
}

void show_error(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::clearerr(stderr);
}

}  // namespace scenario

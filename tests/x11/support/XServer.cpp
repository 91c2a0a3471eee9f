#include "x11/support/XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace x11test {

namespace {

// Whether a client can connect to display N's local socket.
bool Answers(int N) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(N);
  std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  close(fd);
  return ok;
}

}  // namespace

TXServer::TXServer() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    fFailure = "no pipe for the X server's display number";
    return;
  }
  // The server writes its display number to the pipe once it is ready for clients. It tries
  // the displays in turn and says so for each one taken: its chatter is not the test's.
  const std::string quiet = "/dev/null";
  fServer = TChild::Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
                           "-screen", "0", "1280x1024x24"},
                          {}, &quiet, &quiet, {fds[1]});
  close(fds[1]);
  std::string number;
  bool ended = false;
  const auto end = std::chrono::steady_clock::now() + 15s;
  while (!ended && std::chrono::steady_clock::now() < end) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buf[32];
      const ssize_t n = read(fds[0], buf, sizeof(buf));
      if (n <= 0) break;
      number.append(buf, std::size_t(n));
      if (number.find('\n') != std::string::npos) break;
    }
    ended = !fServer.Running();
  }
  close(fds[0]);
  const std::optional<int> status = fServer.Running() ? std::nullopt : fServer.Wait(0ms);
  if (status) {
    fFailure = *status == 127 ? "Xvfb is not installed (scripts/setup installs it)"
                              : "Xvfb ended at once with status " + std::to_string(*status);
    return;
  }
  if (number.empty() || number.find_first_not_of("0123456789\n") != std::string::npos) {
    fServer.Stop();
    fFailure = "Xvfb gave no display number within 15 s";
    return;
  }
  const int display = std::stoi(number);
  if (!WaitUntil([&] { return Answers(display); }, 5s)) {
    fServer.Stop();
    fFailure = "Xvfb on :" + std::to_string(display) + " does not answer";
    return;
  }
  fDisplay = ":" + std::to_string(display);
}

TXServer::~TXServer() { fServer.Stop(); }

}  // namespace x11test

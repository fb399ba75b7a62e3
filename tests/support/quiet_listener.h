// A listening socket on a free port of 127.0.0.1 that nothing should reach: the server a
// hostile answer points at. Every connection made to it is counted, whether or not a request
// followed, so that a test can tell that the game never even connected.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <stdexcept>
#include <string>

namespace test_support {

class QuietListener {
 public:
  QuietListener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 64) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    port_ = ntohs(address.sin_port);
  }
  ~QuietListener() {
    if (fd_ >= 0) close(fd_);
  }
  QuietListener(const QuietListener&) = delete;
  QuietListener& operator=(const QuietListener&) = delete;

  int port() const { return port_; }
  // "127.0.0.1:PORT".
  std::string hostPort() const { return "127.0.0.1:" + std::to_string(port_); }
  // Connections made so far (each is accepted and closed at once).
  int connections() {
    for (int client; (client = accept(fd_, nullptr, nullptr)) >= 0;) {
      close(client);
      ++connections_;
    }
    return connections_;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  int connections_ = 0;
};

}  // namespace test_support

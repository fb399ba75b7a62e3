// HTTP/1.1 over a plain socket, for the tests that need what a library client hides: their
// own headers, requests left unfinished, a client that reads slowly or not at all.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace test_support {

struct RawAnswer {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? "" : found->second;
  }
};

class RawConnection {
 public:
  static constexpr int kConnectTimeoutMs = 5000;

  // Connects to `address`:`port`; `receiveBuffer` > 0 shrinks the socket's receive buffer
  // first (a client that takes few bytes at a time).
  explicit RawConnection(int port, const std::string& address = "127.0.0.1", int receiveBuffer = 0)
      : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    if (receiveBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    // Bounded: a server whose queue of new connections is full drops the handshake, and a
    // blocking connect would retry it for minutes.
    const int flags = fcntl(fd_, F_GETFL);
    fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
      connected_ = true;
    } else if (errno == EINPROGRESS) {
      pollfd wait{fd_, POLLOUT, 0};
      int error = 0;
      socklen_t size = sizeof error;
      connected_ = poll(&wait, 1, kConnectTimeoutMs) == 1 &&
                   getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    fcntl(fd_, F_SETFL, flags);
  }
  ~RawConnection() {
    if (fd_ >= 0) close(fd_);
  }
  RawConnection(RawConnection&& other) noexcept : fd_(other.fd_), connected_(other.connected_) { other.fd_ = -1; }
  RawConnection(const RawConnection&) = delete;

  bool connected() const { return connected_; }

  // False when the peer stopped taking bytes (closed, or nothing taken for `timeoutMs`).
  bool send(const std::string& bytes, int timeoutMs = 5000) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      pollfd wait{fd_, POLLOUT, 0};
      if (poll(&wait, 1, timeoutMs) <= 0) return false;
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  // One answer: its head, then Content-Length bytes of body (none for HEAD, 204 and 304).
  // Nothing when the connection closes first or no byte comes for `timeoutMs`.
  std::optional<RawAnswer> answer(int timeoutMs = 5000, bool head = false) {
    size_t end;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (!receive(timeoutMs)) return std::nullopt;
    }
    RawAnswer got;
    const std::string top = buffer_.substr(0, end);
    buffer_.erase(0, end + 4);
    size_t line = top.find("\r\n");
    const std::string status = top.substr(0, line);
    if (status.size() < 12 || !status.starts_with("HTTP/1.")) return std::nullopt;
    got.status = std::stoi(status.substr(9, 3));
    while (line != std::string::npos) {
      const size_t next = top.find("\r\n", line + 2);
      const std::string field = top.substr(line + 2, next == std::string::npos ? std::string::npos : next - line - 2);
      const size_t colon = field.find(':');
      if (colon != std::string::npos) {
        std::string name = field.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        got.headers[name] = field.substr(field.find_first_not_of(' ', colon + 1));
      }
      line = next;
    }
    size_t length = 0;
    if (!head && got.status != 204 && got.status != 304 && got.headers.count("content-length")) {
      length = std::stoull(got.headers["content-length"]);
    }
    while (buffer_.size() < length) {
      if (!receive(timeoutMs)) return std::nullopt;
    }
    got.body = buffer_.substr(0, length);
    buffer_.erase(0, length);
    return got;
  }

  // Whether the peer closes the connection within `timeoutMs` (bytes before the end are dropped).
  bool closesWithin(int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd wait{fd_, POLLIN, 0};
      if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) return false;
      char bytes[65536];
      const ssize_t n = recv(fd_, bytes, sizeof bytes, 0);
      if (n <= 0) return true;
    }
  }

 private:
  bool receive(int timeoutMs) {
    pollfd wait{fd_, POLLIN, 0};
    if (poll(&wait, 1, timeoutMs) <= 0) return false;
    char bytes[65536];
    const ssize_t n = recv(fd_, bytes, sizeof bytes, 0);
    if (n <= 0) return false;
    buffer_.append(bytes, static_cast<size_t>(n));
    return true;
  }

  int fd_;
  bool connected_ = false;
  std::string buffer_;
};

// One request on a connection of its own, e.g. rawExchange(port, "GET / HTTP/1.1\r\n...").
inline std::optional<RawAnswer> rawExchange(int port, const std::string& request, int timeoutMs = 5000,
                                            bool head = false) {
  RawConnection connection(port);
  if (!connection.connected() || !connection.send(request, timeoutMs)) return std::nullopt;
  return connection.answer(timeoutMs, head);
}

}  // namespace test_support

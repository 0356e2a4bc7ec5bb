#pragma once
// Ports on loopback for tests that run a server of their own, or that need one nobody answers on.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pollora::testing {

// A new socket bound to a port that loopback had free; `address` is where it is bound.
inline int bindLoopback(sockaddr_in& address) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t len = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &len);
  return fd;
}

// A port that was free a moment ago, for a server to take.
inline int freeLoopbackPort() {
  sockaddr_in address;
  ::close(bindLoopback(address));
  return ntohs(address.sin_port);
}

// A port held bound but not listening: connections to it are refused, and nothing else can take
// it while this lives.
class RefusingPort {
 public:
  RefusingPort() : fd_(bindLoopback(address_)) {}
  ~RefusingPort() { ::close(fd_); }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int port() const { return ntohs(address_.sin_port); }

 private:
  sockaddr_in address_;
  int fd_;
};

}  // namespace pollora::testing

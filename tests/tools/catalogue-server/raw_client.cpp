/*
 * Opens one loopback connection and, when a CA file is given, runs TLS over it; sending and
 * reading then use whichever of the two is there. An fd of -1 marks a failed or closed client.
 * ReadUntil and ClosedWithin both read through ReadSome and append to the same received text, so
 * bytes that arrive during one call still count in the next.
 */
#include "tests/tools/catalogue-server/raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <chrono>
#include <csignal>

namespace servertest {

RawClient::RawClient(int port, const std::string& caFile) {
  // TLS writes to a connection the server closed (as it does on oversized headers)
  // must fail, not end the test program.
  static const bool ignoring = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)ignoring;
  fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    Close();
    return;
  }
  if (caFile.empty()) return;
  context = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  if (SSL_CTX_load_verify_locations(context, caFile.c_str(), nullptr) != 1) {
    Close();
    return;
  }
  ssl = SSL_new(context);
  SSL_set_fd(ssl, fd);
  SSL_set1_host(ssl, "127.0.0.1");
  if (SSL_connect(ssl) != 1) Close();
}

RawClient::~RawClient() { Close(); }

// Safe to repeat: each handle is reset once released, so the destructor may follow an explicit
// Close or a failed constructor.
void RawClient::Close() {
  if (ssl) SSL_free(ssl);
  if (context) SSL_CTX_free(context);
  ssl = nullptr;
  context = nullptr;
  if (fd >= 0) close(fd);
  fd = -1;
}

bool RawClient::Send(const std::string& bytes) {
  if (fd < 0) return false;
  size_t sent = 0;
  // One write may take only part of the bytes, so the loop resumes at the first unsent one.
  while (sent < bytes.size()) {
    int n = ssl ? SSL_write(ssl, bytes.data() + sent, static_cast<int>(bytes.size() - sent))
                : static_cast<int>(send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL));
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

int RawClient::ReadSome(char* buffer, int size, double seconds) {
  if (fd < 0) return 0;
  // Bytes TLS has already decrypted no longer make the socket readable, so polling first would
  // wait for data that is already here.
  if (!ssl || SSL_pending(ssl) == 0) {
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, static_cast<int>(seconds * 1000)) <= 0) return -1;
  }
  int n = ssl ? SSL_read(ssl, buffer, size) : static_cast<int>(recv(fd, buffer, static_cast<size_t>(size), 0));
  if (n > 0) return n;
  // A TLS record without application data is not a close; the caller may try again.
  if (ssl && SSL_get_error(ssl, n) == SSL_ERROR_WANT_READ) return -1;
  return 0;
}

std::string RawClient::ReadUntil(const std::string& fragment, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  char buffer[16384];
  while (received.find(fragment) == std::string::npos) {
    double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    // Waits are cut into slices of at most 50 ms, so the deadline is checked again between them.
    int n = ReadSome(buffer, sizeof buffer, std::min(left, 0.05));
    if (n == 0) break;
    if (n > 0) received.append(buffer, static_cast<size_t>(n));
  }
  return received;
}

bool RawClient::ClosedWithin(double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  char buffer[16384];
  while (std::chrono::steady_clock::now() < deadline) {
    int n = ReadSome(buffer, sizeof buffer, 0.05);
    if (n == 0) return true;
    if (n > 0) received.append(buffer, static_cast<size_t>(n));
  }
  return false;
}

}  // namespace servertest

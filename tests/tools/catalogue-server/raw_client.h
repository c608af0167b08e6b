// A client that sends exactly the bytes it is given, over TLS verified against a test
// authority or over plain TCP, to loopback: for requests no well-behaved HTTP library
// would send (control bytes, slow or endless headers) and for streams held open
// without reading.
#pragma once

#include <string>

struct ssl_ctx_st;
struct ssl_st;

namespace servertest {

class RawClient {
 public:
  // caFile empty: plain TCP.
  RawClient(int port, const std::string& caFile);
  ~RawClient();
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  // Connected (and, over TLS, the handshake done and the certificate verified).
  bool Connected() const { return fd >= 0; }
  bool Send(const std::string& bytes);
  // Reads until the text contains fragment, the peer closes, or seconds pass; returns
  // everything read so far.
  std::string ReadUntil(const std::string& fragment, double seconds);
  // Whether the peer closed the connection within seconds (reading whatever comes).
  bool ClosedWithin(double seconds);
  void Close();

 private:
  int ReadSome(char* buffer, int size, double seconds);  // 0: closed, -1: timed out or failed

  int fd = -1;
  ssl_ctx_st* context = nullptr;
  ssl_st* ssl = nullptr;
  std::string received;
};

}  // namespace servertest

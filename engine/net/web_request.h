// engine/net: HTTP(S) transfers for the game. Transfers run on the module's transfer
// thread (libcurl's multi interface) while frames go on; game code starts a request
// on the main thread and tests IsDone() once per frame. Certificates are always
// verified, against the system store plus the extra authority file named by the
// setting "net.caFile". Text bodies are capped by "net.maxBodyBytes" (32 MiB by
// default); a larger body fails the request as a connection error.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/net/downloaded_picture.h"

namespace engine {

namespace net::detail {
struct Transfer;
}

enum class WebRequestResult {
  InProgress,       // sent, not finished
  Success,          // an answer with a status below 400 (304 Not Modified included)
  ConnectionError,  // no answer: refused, name, TLS, too large a body, or aborted
  ProtocolError,    // the server answered with an HTTP error status (400 and up)
};

// One HTTP request. Create it, Send() it, then test IsDone() each frame; the result,
// status and body are read once it is done. Main thread only. Dropping a request that
// is still in flight aborts it, except after SendAndForget().
class WebRequest {
 public:
  using FormFields = std::vector<std::pair<std::string, std::string>>;

  static std::unique_ptr<WebRequest> Get(std::string url);
  // A GET whose body is read as a picture (see Picture()).
  static std::unique_ptr<WebRequest> GetPicture(std::string url);
  // A POST of form fields (application/x-www-form-urlencoded).
  static std::unique_ptr<WebRequest> PostForm(std::string url, const FormFields& fields);
  // A POST of a JSON document (application/json).
  static std::unique_ptr<WebRequest> PostJson(std::string url, std::string json);

  using Headers = std::vector<std::pair<std::string, std::string>>;

  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Adds a request header (If-None-Match, If-Modified-Since, ...) before Send(). A name
  // that is not an HTTP token, or a name or value holding CR, LF or NUL (values from the
  // network or from files could otherwise add headers of their own), is refused with one
  // log line and false; so is a header set after Send().
  bool SetRequestHeader(const std::string& name, const std::string& value);
  // Starts the transfer; a second call does nothing.
  void Send();
  // Starts the transfer and lets it finish on its own when this object is dropped
  // (diagnostics posts whose answer nobody reads). Bounded by a 60-second limit.
  static void SendAndForget(std::unique_ptr<WebRequest> request);
  // Transfers of the process that are under way (headless runs pace their frames to
  // real time while there are any, so network time-outs mean real seconds).
  static int InFlightCount();
  // Stops the transfer: the request is done at once, with a connection error
  // "Request aborted". Does nothing once done.
  void Abort();

  bool IsSent() const { return sent; }
  // Whether the transfer has a connection: at most kMaxConnectionsPerHost transfers per
  // host run at once, the others wait their turn. A time limit counts from here.
  bool IsStarted();
  static constexpr int kMaxConnectionsPerHost = 6;
  bool IsDone();
  WebRequestResult Result();
  bool IsConnectionError() { return Result() == WebRequestResult::ConnectionError; }
  bool IsHttpError() { return Result() == WebRequestResult::ProtocolError; }
  // The HTTP status of the answer; 0 without one.
  long ResponseCode();
  // What went wrong, empty on success.
  const std::string& Error();
  // 304: the copy the validators sent name is still current. A success without a body.
  bool IsNotModified() { return ResponseCode() == 304; }
  // The headers of the final answer (after redirects), in arrival order; empty until done.
  const Headers& ResponseHeaders();
  // The value of the answer's header name (case-insensitive); empty when absent.
  std::string ResponseHeader(std::string_view name);
  std::string ETag() { return ResponseHeader("ETag"); }
  std::string LastModified() { return ResponseHeader("Last-Modified"); }
  // Cache-Control's max-age in seconds; -1 when absent (0 with no-store or no-cache).
  long MaxAgeSeconds();
  // Retry-After given in seconds (429, 503); -1 when absent or not a number of seconds.
  long RetryAfterSeconds();
  // The response body (empty until done).
  const std::string& Body();
  size_t BodySize() { return Body().size(); }
  // The body read as a picture; null when it is not one. For any kind of request.
  std::shared_ptr<DownloadedPicture> Picture();

  const std::string& Url() const { return url; }
  bool IsPictureRequest() const { return picture; }

 private:
  WebRequest(std::string method, std::string url, std::string body, bool picture);
  // Copies the finished transfer's outcome to this (main-thread) side.
  void Collect();

  std::string method;
  std::string url;
  std::string postBody;
  std::vector<std::string> requestHeaders;  // "Name: value" lines, checked
  std::string contentType = "application/x-www-form-urlencoded";
  bool picture = false;
  bool sent = false;
  bool done = false;
  WebRequestResult result = WebRequestResult::InProgress;
  long responseCode = 0;
  std::string error;
  std::string body;
  Headers responseHeaders;
  std::shared_ptr<DownloadedPicture> decoded;
  bool decodeTried = false;
  std::shared_ptr<net::detail::Transfer> transfer;
};

}  // namespace engine

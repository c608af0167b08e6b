/*
 * Implements one HTTP request as an object that its owner polls. The factories fix the method and
 * body, headers may be added until Send, and Send copies everything into a Transfer for the worker
 * thread. No callback comes back: the getters call IsDone, which on first seeing the finished flag
 * has Collect move the outcome into the request and let go of the Transfer. From then on the
 * answers come from the request's own fields. SendAndForget hands over the same data but gives up
 * the result.
 */
#include "engine/net/web_request.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/net/authority_bundle.h"
#include "engine/net/detail/transfer_worker.h"
#include "engine/net/url.h"

namespace engine {
namespace {
// 33,554,432 bytes; also used when the setting is zero or negative.
constexpr long long kDefaultMaxBodyBytes = 32LL * 1024 * 1024;
// Nobody is left to abort a forgotten request, so the transfer needs a time limit of its own.
constexpr long kForgottenTimeLimitSeconds = 60;
}  // namespace

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::unique_ptr<WebRequest>(new WebRequest("GET", std::move(url), {}, false));
}

std::unique_ptr<WebRequest> WebRequest::GetPicture(std::string url) {
  return std::unique_ptr<WebRequest>(new WebRequest("GET", std::move(url), {}, true));
}

std::unique_ptr<WebRequest> WebRequest::PostForm(std::string url, const FormFields& fields) {
  return std::unique_ptr<WebRequest>(new WebRequest("POST", std::move(url), Url::FormEncode(fields), false));
}

std::unique_ptr<WebRequest> WebRequest::PostJson(std::string url, std::string json) {
  auto request = std::unique_ptr<WebRequest>(new WebRequest("POST", std::move(url), std::move(json), false));
  request->contentType = "application/json";
  return request;
}

WebRequest::WebRequest(std::string method, std::string url, std::string body, bool picture)
    : method(std::move(method)), url(std::move(url)), postBody(std::move(body)), picture(picture) {}

// Dropping a request that is still running stops its transfer.
WebRequest::~WebRequest() { Abort(); }

namespace {
// RFC 9110 token characters.
bool IsTokenChar(unsigned char c) {
  return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A whole non-negative number of seconds; -1 for anything else.
long ParseSeconds(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  long value = -1;
  // The whole text must be digits: "120" gives 120, while "12x", "-5" and a number too large for
  // long give -1.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) return -1;
  return value;
}
}  // namespace

bool WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  if (sent) {
    Log::Error("[Net] A request header was set after the request to " + url + " was sent; ignored");
    return false;
  }
  bool nameOk = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return IsTokenChar(c); });
  // The explicit length 3 keeps the zero byte in the set; without it the view would end before
  // that character.
  bool valueOk = value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
  if (!nameOk || !valueOk) {
    // The value is not logged: it is what could forge lines.
    Log::Error("[Net] Refusing a request header with a bad name or a line break in its value for " + url);
    return false;
  }
  // curl sends "Name;" as a header with an empty value ("Name:" would remove it).
  requestHeaders.push_back(value.empty() ? name + ";" : name + ": " + value);
  return true;
}

void WebRequest::Send() {
  if (sent) return;
  sent = true;
  // The transfer has its own copies, so this request may be destroyed while the worker thread
  // still uses them.
  transfer = std::make_shared<net::detail::Transfer>();
  transfer->method = method;
  transfer->url = url;
  transfer->postBody = postBody;
  transfer->contentType = contentType;
  transfer->requestHeaders = requestHeaders;
  transfer->authorities = AuthorityBundle::Get();
  long long cap = Settings::GetInt("net.maxBodyBytes", kDefaultMaxBodyBytes);
  transfer->maxBodyBytes = cap > 0 ? static_cast<size_t>(cap) : static_cast<size_t>(kDefaultMaxBodyBytes);
  net::detail::TransferWorker::Instance().Start(transfer);
}

void WebRequest::SendAndForget(std::unique_ptr<WebRequest> request) {
  // A null request is ignored, as is one already sent, though the latter is still destroyed on
  // return, which aborts it if it is running.
  if (!request || request->sent) return;
  request->sent = true;
  request->transfer = std::make_shared<net::detail::Transfer>();
  auto& t = *request->transfer;
  t.method = request->method;
  t.url = request->url;
  t.postBody = request->postBody;
  t.contentType = request->contentType;
  t.requestHeaders = request->requestHeaders;
  t.authorities = AuthorityBundle::Get();
  t.maxBodyBytes = static_cast<size_t>(kDefaultMaxBodyBytes);
  t.timeLimitSeconds = kForgottenTimeLimitSeconds;
  net::detail::TransferWorker::Instance().Start(request->transfer);
  request->transfer.reset();  // the transfer thread keeps it until it ends
  // Marked done so that the destructor, which runs as this function returns, does not abort the
  // transfer just started.
  request->done = true;
}

// Does nothing before Send or once the request is done. If the transfer has already finished, its
// real outcome is collected instead of being replaced by an abort error.
void WebRequest::Abort() {
  if (!sent || done) return;
  if (transfer && transfer->finished.load(std::memory_order_acquire)) {
    Collect();
    return;
  }
  if (transfer) net::detail::TransferWorker::Instance().Abort(transfer);
  // Only this side's reference goes; the worker holds its own until it has dropped the transfer.
  transfer.reset();
  done = true;
  result = WebRequestResult::ConnectionError;
  error = "Request aborted";
}

bool WebRequest::IsStarted() {
  if (!sent) return false;
  // A finished request counts as started even if it failed while still waiting for a connection.
  if (IsDone()) return true;
  return transfer && transfer->onConnection.load(std::memory_order_acquire);
}

bool WebRequest::IsDone() {
  // The acquire load pairs with the worker's release store, so Collect sees the outcome complete.
  if (!done && transfer && transfer->finished.load(std::memory_order_acquire)) Collect();
  return done;
}

// Call only after finished has been seen; the worker no longer touches the outcome then, so the
// fields can be moved out without a lock. A 404 gives ProtocolError with the error "HTTP/1.1 404"
// and keeps its body, while a connection error leaves the body empty.
void WebRequest::Collect() {
  net::detail::Transfer& t = *transfer;
  responseCode = t.responseCode;
  responseHeaders = std::move(t.responseHeaders);
  if (t.connectionError) {
    result = WebRequestResult::ConnectionError;
    error = t.error;
  } else if (t.responseCode >= 400) {
    result = WebRequestResult::ProtocolError;
    error = "HTTP/1.1 " + std::to_string(t.responseCode);
    body = std::move(t.body);
  } else {
    result = WebRequestResult::Success;
    body = std::move(t.body);
  }
  transfer.reset();
  done = true;
}

WebRequestResult WebRequest::Result() {
  IsDone();
  return result;
}

long WebRequest::ResponseCode() {
  IsDone();
  return responseCode;
}

const std::string& WebRequest::Error() {
  IsDone();
  return error;
}

const WebRequest::Headers& WebRequest::ResponseHeaders() {
  IsDone();
  return responseHeaders;
}

// The first header of that name wins, in any letter case. A missing header and an empty one both
// give an empty string.
std::string WebRequest::ResponseHeader(std::string_view name) {
  for (const auto& [key, value] : ResponseHeaders())
    if (EqualNoCase(key, name)) return value;
  return {};
}

// Seconds the answer may be cached: "public, max-age=60" gives 60, "max-age=60, no-store" gives 0,
// and no usable directive gives -1. If max-age is repeated, the last one counts.
long WebRequest::MaxAgeSeconds() {
  std::string control = ResponseHeader("Cache-Control");
  if (control.empty()) return -1;
  long maxAge = -1;
  size_t start = 0;
  while (start <= control.size()) {
    size_t comma = control.find(',', start);
    std::string_view part(control.data() + start, (comma == std::string::npos ? control.size() : comma) - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (EqualNoCase(part, "no-store") || EqualNoCase(part, "no-cache")) return 0;
    if (part.size() > 8 && EqualNoCase(part.substr(0, 8), "max-age=")) maxAge = ParseSeconds(part.substr(8));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return maxAge;
}

// Only the form in seconds is understood; a missing header or an HTTP date gives -1.
long WebRequest::RetryAfterSeconds() { return ParseSeconds(ResponseHeader("Retry-After")); }

const std::string& WebRequest::Body() {
  IsDone();
  return body;
}

std::shared_ptr<DownloadedPicture> WebRequest::Picture() {
  if (!IsDone() || result != WebRequestResult::Success) return nullptr;
  // The flag tells a failed decode from one not yet tried, so bytes that are no picture are parsed
  // only once. Decode gets a copy, and Body still returns the bytes.
  if (!decodeTried) {
    decodeTried = true;
    decoded = DownloadedPicture::Decode(body);
  }
  return decoded;
}

}  // namespace engine

namespace engine {
int WebRequest::InFlightCount() { return net::detail::TransferWorker::InFlight(); }
}  // namespace engine

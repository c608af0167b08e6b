/*
 * Carries one HTTP request from the main thread to the transfer worker and back through a shared
 * Transfer. Send fills the Transfer and starts it; IsDone polls its finished flag, and Collect
 * moves the outcome into the request and lets the Transfer go. The result getters poll first, so
 * the first one called after the finish does the collecting.
 */
#include "engine/net/web_request.h"

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/net/authority_bundle.h"
#include "engine/net/detail/transfer_worker.h"
#include "engine/net/url.h"

namespace engine {
namespace {
constexpr long long kDefaultMaxBodyBytes = 32LL * 1024 * 1024;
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
  // Send copies the content type into the transfer, so it has to be replaced before then.
  request->contentType = "application/json";
  return request;
}

WebRequest::WebRequest(std::string method, std::string url, std::string body, bool picture)
    : method(std::move(method)), url(std::move(url)), postBody(std::move(body)), picture(picture) {}

WebRequest::~WebRequest() { Abort(); }

void WebRequest::Send() {
  if (sent) return;
  sent = true;
  transfer = std::make_shared<net::detail::Transfer>();
  transfer->method = method;
  // Copied, not moved, since Url() can still be asked for after sending.
  transfer->url = url;
  transfer->postBody = postBody;
  transfer->contentType = contentType;
  transfer->authorities = AuthorityBundle::Get();
  long long cap = Settings::GetInt("net.maxBodyBytes", kDefaultMaxBodyBytes);
  // Zero or a negative setting falls back to the default cap; a plain cast would turn -1 into a
  // huge size_t.
  transfer->maxBodyBytes = cap > 0 ? static_cast<size_t>(cap) : static_cast<size_t>(kDefaultMaxBodyBytes);
  net::detail::TransferWorker::Instance().Start(transfer);
}

void WebRequest::SendAndForget(std::unique_ptr<WebRequest> request) {
  if (!request || request->sent) return;
  request->sent = true;
  request->transfer = std::make_shared<net::detail::Transfer>();
  auto& t = *request->transfer;
  t.method = request->method;
  t.url = request->url;
  t.postBody = request->postBody;
  t.contentType = request->contentType;
  t.authorities = AuthorityBundle::Get();
  t.maxBodyBytes = static_cast<size_t>(kDefaultMaxBodyBytes);
  t.timeLimitSeconds = kForgottenTimeLimitSeconds;
  net::detail::TransferWorker::Instance().Start(request->transfer);
  request->transfer.reset();  // the transfer thread keeps it until it ends
  // Marked done so that the destructor, which runs once the parameter goes away, finds nothing to
  // abort.
  request->done = true;
}

void WebRequest::Abort() {
  if (!sent || done) return;
  // A transfer that has already finished keeps its real outcome instead of being reported as
  // aborted.
  if (transfer && transfer->finished.load(std::memory_order_acquire)) {
    Collect();
    return;
  }
  if (transfer) net::detail::TransferWorker::Instance().Abort(transfer);
  transfer.reset();
  done = true;
  result = WebRequestResult::ConnectionError;
  error = "Request aborted";
}

bool WebRequest::IsStarted() {
  if (!sent) return false;
  // A finished request has given up its transfer, so it is answered before onConnection is read;
  // an aborted one counts as started too.
  if (IsDone()) return true;
  return transfer && transfer->onConnection.load(std::memory_order_acquire);
}

bool WebRequest::IsDone() {
  // The acquire load keeps Collect's plain reads of the transfer from running ahead of the flag.
  if (!done && transfer && transfer->finished.load(std::memory_order_acquire)) Collect();
  return done;
}

void WebRequest::Collect() {
  net::detail::Transfer& t = *transfer;
  responseCode = t.responseCode;
  if (t.connectionError) {
    result = WebRequestResult::ConnectionError;
    error = t.error;
  } else if (t.responseCode >= 400) {
    result = WebRequestResult::ProtocolError;
    // The prefix is fixed text: status 404 gives "HTTP/1.1 404". The body is kept as well, so the
    // server's error page can be read.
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
  // Called for its side effect: it collects a finished transfer, so the result is current.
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

const std::string& WebRequest::Body() {
  IsDone();
  return body;
}

std::shared_ptr<DownloadedPicture> WebRequest::Picture() {
  if (!IsDone() || result != WebRequestResult::Success) return nullptr;
  // A flag rather than a null test, so a body that is no picture is decoded once and not at every
  // call.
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

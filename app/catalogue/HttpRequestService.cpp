#include "app/catalogue/HttpRequestService.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/catalogue/CatalogueSource.h"
#include "app/catalogue/DownloadValidators.h"
#include "app/catalogue/SlackBotChat.h"
#include "app/persistence/Utils.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/string_format.h"
#include "engine/core/time.h"
#include "engine/net/network.h"
#include "engine/net/web_request.h"
#include "engine/storage/atomic_file.h"

HttpRequestService::HttpQueue HttpRequestService::slowHttpQueue;
HttpRequestService::HttpQueue HttpRequestService::fastHttpQueue;

void HttpRequestService::AsyncRequest(const std::string& url, TextCallback responseHandle, ErrorCallback errorHandle,
                                      float delay, std::string storedCopy) {
  if (url.empty()) {
    DebugLog("[HttpRequestService] Request text null!");
    return;
  }
  if (!CatalogueSource::IsEmbeddedAddress(url) && !engine::Network::IsReachable()) {
    if (errorHandle) errorHandle();
    return;
  }
  FailureCallback failed = [errorHandle = std::move(errorHandle)](const std::string&) {
    if (errorHandle) errorHandle();
  };
  StartTask(TextRequest(url, std::move(responseHandle), std::move(failed), delay, true, std::move(storedCopy)),
            "AsyncRequest");
}

void HttpRequestService::AsyncRequestQuietly(const std::string& url, TextCallback responseHandle,
                                             FailureCallback failed, float delay, std::string storedCopy) {
  if (url.empty()) {
    if (failed) failed("no address");
    return;
  }
  if (!CatalogueSource::IsEmbeddedAddress(url) && !engine::Network::IsReachable()) {
    if (failed) failed("no connection");
    return;
  }
  StartTask(TextRequest(url, std::move(responseHandle), std::move(failed), delay, false, std::move(storedCopy)),
            "AsyncRequest");
}

std::string HttpRequestService::FailureText(engine::WebRequest& request, bool timedOut) {
  // An abort after the time limit is the time-out, not a request anyone aborted.
  if (timedOut) return engine::Format("Timed out after {0} s", TimeOut);
  return request.Error();
}

void HttpRequestService::SyncRequest(const std::string& url, const std::string& funcId, ResponseCallback response,
                                     ErrorCallback error) {
  if (url.empty()) {
    engine::Log::Warning("[HttpRequestService] Request text null!");
    return;
  }
  if (ContainJob(slowHttpQueue, funcId)) return;
  slowHttpQueue.MyQueue.emplace_back(url, funcId, std::move(response), std::move(error), 0);
}

void HttpRequestService::SyncQuickRequest(const std::string& url, const std::string& funcId,
                                          ResponseCallback response, ErrorCallback error, std::string storedCopy) {
  if (url.empty()) {
    engine::Log::Warning("[HttpRequestService] Request text null!");
    return;
  }
  fastHttpQueue.MyQueue.emplace_back(url, funcId, std::move(response), std::move(error), 0);
  fastHttpQueue.MyQueue.back().StoredCopy = std::move(storedCopy);
}

void HttpRequestService::ClearQueues() { slowHttpQueue.MyQueue.clear(); }

bool HttpRequestService::ContainJob(const HttpQueue& httpQueue, const std::string& id) {
  return std::any_of(httpQueue.MyQueue.begin(), httpQueue.MyQueue.end(),
                     [&](const Job& job) { return job.Id == id; });
}

void HttpRequestService::HandleNetworkError(const std::string& url, const std::string& msg) {
  engine::Log::Error("[HttpRequestService] ERROR: " + msg + " + / URL: " + url);
}

// Where the render module's decoder goes in: decode the bytes into a texture whose
// pixels stay readable, instead of checking the header only.
std::shared_ptr<HttpRequestService::Texture2D> HttpRequestService::GetTexture(engine::WebRequest& www,
                                                                              const std::string& url) {
  return GetTexture(www.Body(), url);
}

std::shared_ptr<HttpRequestService::Texture2D> HttpRequestService::GetTexture(const std::string& body,
                                                                              const std::string& url) {
  if (body.size() >= kMaxPictureBytes) {
    SlackBotChat::Send(url);
    return nullptr;
  }
  auto texture = std::make_shared<Texture2D>(1, 1);
  texture->SetName(url);
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  // Kept at the size it can be shown at: a few kilobytes of PNG may hold an 8192 x 8192
  // picture (256 MB decoded), which is reduced while it is decoded instead.
  int side = PictureMaxSide();
  if (texture->LoadImage(bytes, side, side) != engine::ImageError::None) return nullptr;
  return texture;
}

int HttpRequestService::PictureMaxSide() {
  // A row of the gallery holds at least two cells, and no cell is larger than that.
  int side = shownPictureSide > 0 ? shownPictureSide : (engine::Screen::Width() + 1) / 2;
  return std::max(kMinPictureSide, side);
}

void HttpRequestService::KeepCopy(const std::string& storedCopy, const std::string& url, engine::WebRequest& request) {
  if (storedCopy.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(storedCopy).parent_path(), error);
  if (engine::AtomicFile::Write(storedCopy, request.Body()) == engine::FileError::None)
    DownloadValidators::Write(storedCopy, url, request, request.Body());
  else
    DownloadValidators::Forget(storedCopy);
}

void HttpRequestService::DebugLog(const std::string& msg) const {
  if (enableLog) engine::Log::Info(msg);
}

void HttpRequestService::FixedUpdate() {
  if (slowHttpQueue.CanRun()) StartTask(ProcessQueue(&slowHttpQueue), "slowHttpQueue");
  if (fastHttpQueue.CanRun()) StartTask(ProcessQueue(&fastHttpQueue), "fastHttpQueue");
}

// Disabling ends this service's tasks; a queue it was processing must not stay marked
// busy, or no job of that queue would ever start again.
void HttpRequestService::OnDisable() {
  if (processingSlow) slowHttpQueue.IsProcessing = false;
  if (processingFast) fastHttpQueue.IsProcessing = false;
  processingSlow = processingFast = false;
}

// Waits for the transfer, checking once per frame; after TimeOut seconds of frame time
// on a connection it is aborted and *timedOut set. Time spent waiting behind the
// per-host connection cap does not count.
engine::Task HttpRequestService::AwaitTransfer(engine::WebRequest& request, bool* timedOut) {
  float elapsed = 0;
  while (!request.IsDone()) {
    if (request.IsStarted()) elapsed += engine::Time::DeltaTime();
    if (elapsed >= TimeOut) {
      request.Abort();
      *timedOut = true;
      co_return;
    }
    co_await engine::EndOfFrame();
  }
}

engine::Task HttpRequestService::TextRequest(std::string url, TextCallback responseHandle, FailureCallback failed,
                                             float delay, bool logFailure, std::string storedCopy) {
  // Counted from the call until the callbacks ran (or the task was stopped).
  struct Pending {
    Pending() { ++pendingTextRequests; }
    ~Pending() { --pendingTextRequests; }
  } pending;
  if (delay > 0) co_await engine::Seconds(delay);
  url = SVG::Utils::HandleSafeUrlHttp(url);
  DebugLog("[HttpRequestService] Request " + url);
  if (CatalogueSource::IsEmbeddedAddress(url)) {
    // Answered from disk, a frame later like any transfer, so callers see one order.
    co_await engine::NextFrame();
    std::optional<std::string> answer = CatalogueSource::Fetch(url);
    if (!answer) {
      // A catalogue that cannot be read said so once already.
      const std::string reason = "not in the installed catalogue";
      if (logFailure && CatalogueSource::Catalogue()) HandleNetworkError(url, reason);
      if (failed) failed(reason);
    } else {
      DebugLog("[HttpRequestService] FINISHED " + url);
      if (responseHandle) responseHandle(*answer);
    }
    co_return;
  }
  std::unique_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
  std::string stored;
  std::optional<DownloadValidators> validators =
      storedCopy.empty() ? std::nullopt : DownloadValidators::Read(storedCopy, url, &stored);
  if (validators) validators->AddTo(*request);
  request->Send();

  bool timedOut = false;
  co_await AwaitTransfer(*request, &timedOut);

  if (timedOut || request->IsConnectionError() || request->IsHttpError()) {
    std::string reason = FailureText(*request, timedOut);
    if (logFailure) HandleNetworkError(url, reason);
    if (failed) failed(reason);
  } else if (request->IsNotModified()) {
    // Only an answer to validators we sent; then the stored text is the answer.
    if (!validators) {
      const std::string reason = "304 Not Modified without a stored copy";
      if (logFailure) HandleNetworkError(url, reason);
      if (failed) failed(reason);
      co_return;
    }
    DebugLog("[HttpRequestService] NOT MODIFIED " + url);
    if (responseHandle) responseHandle(stored);
  } else {
    DebugLog("[HttpRequestService] FINISHED " + url);
    DownloadValidators::Write(storedCopy, url, *request, request->Body());
    if (responseHandle) responseHandle(request->Body());
  }
}

engine::Task HttpRequestService::ProcessQueue(HttpQueue* queue) {
  bool& mine = queue == &slowHttpQueue ? processingSlow : processingFast;
  queue->IsProcessing = true;
  mine = true;
  auto release = [&] {
    queue->IsProcessing = false;
    mine = false;
  };
  if (queue->MyQueue.empty()) {
    release();
    co_return;
  }
  Job job = std::move(queue->MyQueue.front());
  queue->MyQueue.pop_front();

  co_await engine::NextFrame();
  std::string url = SVG::Utils::HandleSafeUrlHttp(job.Path);
  if (CatalogueSource::IsEmbeddedAddress(url)) {
    std::optional<std::string> bytes = CatalogueSource::Fetch(url);
    std::shared_ptr<Texture2D> texture = bytes ? GetTexture(*bytes, url) : nullptr;
    if (!bytes && CatalogueSource::Catalogue()) HandleNetworkError(job.Path, "not in the installed catalogue");
    if (!texture) {
      if (job.Error) job.Error();
    } else if (job.Callback) {
      job.Callback(texture, job.Id);
    }
    release();
    co_return;
  }
  // The stored copy and its validators are read once: a failed attempt leaves them as they were.
  std::string stored;
  std::optional<DownloadValidators> validators =
      job.StoredCopy.empty() ? std::nullopt : DownloadValidators::Read(job.StoredCopy, url, &stored);
  for (int64_t attempt = 0; attempt <= job.DownloadRetries; ++attempt) {
    DebugLog(engine::Format("[HttpRequestService] Downloading {0} ({1})", url, attempt));
    std::unique_ptr<engine::WebRequest> request = engine::WebRequest::GetPicture(url);
    if (validators) validators->AddTo(*request);
    request->Send();

    bool timedOut = false;
    co_await AwaitTransfer(*request, &timedOut);

    if (timedOut || request->IsConnectionError() || request->IsHttpError() ||
        (request->IsNotModified() && !validators)) {
      HandleNetworkError(job.Path, request->IsNotModified() ? std::string("304 Not Modified without a stored copy")
                                                            : FailureText(*request, timedOut));
      if (job.Error) job.Error();
      // A busy server says when to come back; the next attempt waits at least that long.
      long code = request->ResponseCode();
      long retryAfter = request->RetryAfterSeconds();
      if (attempt < job.DownloadRetries && (code == 429 || code == 503) && retryAfter > 0)
        co_await engine::Seconds(static_cast<float>(std::min(retryAfter, kMaxRetryAfterSeconds)));
      continue;
    }
    std::shared_ptr<Texture2D> texture;
    if (request->IsNotModified()) {
      DebugLog("[HttpRequestService] NOT MODIFIED " + url);
      texture = GetTexture(stored, url);
      // A kept copy that no longer decodes is fetched whole next time.
      if (!texture) DownloadValidators::Forget(job.StoredCopy);
    } else {
      texture = GetTexture(*request, url);
      if (texture) KeepCopy(job.StoredCopy, url, *request);
    }
    if (!texture) {
      if (job.Error) job.Error();
    } else if (job.Callback) {
      job.Callback(texture, job.Id);
    }
    break;
  }
  release();
}

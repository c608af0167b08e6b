#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/render/texture_2d.h"

namespace engine {
class WebRequest;
}

// The game's only way to fetch over HTTP. Text requests start at once, any number at a
// time. Picture requests are jobs on one of two static first-in first-out queues (slow:
// artwork thumbnails; fast: category icons), each downloading one picture at a time;
// the queues are started on physics steps. Every transfer is limited to TimeOut seconds
// of frame time from when it gets a connection (not while it waits behind the engine's
// per-host connection cap) and moved to https; pictures of 1,048,570 bytes or more are refused
// and reported to the diagnostics channel. Addresses of the embedded catalogue
// (CatalogueSource) are answered in process from the installed catalogue, one frame
// later, with or without a network.
class HttpRequestService : public engine::Component {
 public:
  // The picture handed to ResponseCallback: decoded pixels in a render texture.
  using Texture2D = engine::Texture2D;
  using ResponseCallback = std::function<void(std::shared_ptr<Texture2D> texture, const std::string& id)>;
  using ErrorCallback = std::function<void()>;
  using TextCallback = std::function<void(const std::string& body)>;
  using FailureCallback = std::function<void(const std::string& reason)>;

  struct Job {
    Job(std::string path, std::string id, ResponseCallback callback, ErrorCallback error, int32_t downloadRetries)
        : Id(std::move(id)), Path(std::move(path)), Callback(std::move(callback)), DownloadRetries(downloadRetries),
          Error(std::move(error)) {}
    std::string Id;
    std::string Path;
    ResponseCallback Callback;
    int32_t DownloadRetries = 0;
    ErrorCallback Error;
    // Where the picture's bytes are kept between runs ("": nowhere): its validators go
    // with the request, and a 304 decodes the kept bytes instead.
    std::string StoredCopy;
  };

  struct HttpQueue {
    bool IsProcessing = false;
    std::deque<Job> MyQueue;
    bool CanRun() const { return !MyQueue.empty() && !IsProcessing; }
  };

  static constexpr int TimeOut = 20;
  // Pictures of this many bytes or more are refused.
  static constexpr size_t kMaxPictureBytes = 0xFFFFA;  // 1,048,570

  static HttpQueue slowHttpQueue;
  static HttpQueue fastHttpQueue;

  // Whether the informational lines are written (set on the scene object).
  bool enableLog = false;

  // GET url as text after delay seconds; responseHandle gets the body, errorHandle runs
  // on any failure (at once when the device has no connection). storedCopy names the file
  // where the caller keeps the body (it writes it): the validators recorded for it are
  // sent, and on 304 responseHandle gets the stored text instead of a download.
  void AsyncRequest(const std::string& url, TextCallback responseHandle, ErrorCallback errorHandle = nullptr,
                    float delay = 0, std::string storedCopy = {});
  // As AsyncRequest, for a caller that retries and logs the outcome once itself: a
  // failure is not logged here, and failed gets its reason in a few words.
  void AsyncRequestQuietly(const std::string& url, TextCallback responseHandle, FailureCallback failed,
                           float delay = 0, std::string storedCopy = {});
  // A picture job on the slow queue, unless a job keyed funcId is already waiting there.
  void SyncRequest(const std::string& url, const std::string& funcId, ResponseCallback response,
                   ErrorCallback error = nullptr);
  // A picture job on the fast queue, always. With storedCopy the service keeps the
  // downloaded bytes there with their validators and asks for changes only.
  void SyncQuickRequest(const std::string& url, const std::string& funcId, ResponseCallback response,
                        ErrorCallback error = nullptr, std::string storedCopy = {});
  // Drops every job waiting in the slow queue, without callbacks. The job in flight and
  // the fast queue are untouched.
  static void ClearQueues();
  // Text requests sent or waiting for their delay, over every service.
  static int PendingTextRequests() { return pendingTextRequests; }
  // Whether a job keyed id (ordinal comparison) waits in the queue.
  static bool ContainJob(const HttpQueue& httpQueue, const std::string& id);

  // Always logs "[HttpRequestService] ERROR: " + msg + " + / URL: " + url.
  static void HandleNetworkError(const std::string& url, const std::string& msg);
  // The decoded picture of a finished download, or null when its body is too large
  // (reported to the diagnostics channel) or is not a picture the codecs can read.
  // Decoded at most PictureMaxSide() pixels on a side, reduced while it is decoded.
  static std::shared_ptr<Texture2D> GetTexture(engine::WebRequest& www, const std::string& url);
  // The same from the bytes of a picture (the embedded catalogue's files).
  static std::shared_ptr<Texture2D> GetTexture(const std::string& body, const std::string& url);
  // The largest side a downloaded picture is kept at: the pixels of the gallery's cells
  // (SetShownPictureSide; half the screen width until a cell has told), and never below
  // kMinPictureSide, the side of the previews the gallery caches.
  static int PictureMaxSide();
  // The side, in screen pixels, at which the gallery's cells show their pictures.
  static void SetShownPictureSide(int pixels) { shownPictureSide = pixels; }
  static constexpr int kMinPictureSide = 256;
  void DebugLog(const std::string& msg) const;

 protected:
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  // Writes a picture download's bytes to storedCopy with their validators.
  static void KeepCopy(const std::string& storedCopy, const std::string& url, engine::WebRequest& request);
  // The longest Retry-After a queue's retry waits for.
  static constexpr long kMaxRetryAfterSeconds = 300;
  static engine::Task AwaitTransfer(engine::WebRequest& request, bool* timedOut);
  engine::Task TextRequest(std::string url, TextCallback responseHandle, FailureCallback failed, float delay,
                           bool logFailure, std::string storedCopy);
  // What went wrong with a finished or timed-out transfer, in a few words.
  static std::string FailureText(engine::WebRequest& request, bool timedOut);
  engine::Task ProcessQueue(HttpQueue* queue);

  static inline int pendingTextRequests = 0;
  static inline int shownPictureSide = 0;
  // The queues this service is processing, so that a service going away frees them.
  bool processingSlow = false;
  bool processingFast = false;
};

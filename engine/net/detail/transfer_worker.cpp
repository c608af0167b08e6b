/*
 * Runs HTTP transfers on one background thread that drives a libcurl multi handle. Start puts a
 * transfer in a locked inbox and wakes the thread; Run sorts arrivals into a queue per host, hands
 * them to curl as the host's cap allows, and writes each outcome into the shared Transfer. Publish
 * then sets the finished flag, the signal that the requesting side may read that outcome. Abort
 * only raises a flag, which Run acts on in its next round. Curl's handles and the maps of running
 * and waiting transfers are touched by the transfer thread alone, so only the inbox and the stop
 * flag need the mutex.
 */
#include "engine/net/detail/transfer_worker.h"

#include <curl/curl.h>

#include <deque>
#include <string>
#include <unordered_map>

namespace engine::net::detail {
namespace {

constexpr long kConnectSeconds = 30;

// What curl needs while a transfer runs. Curl holds raw pointers to this object and its errorText,
// so it lives behind a unique_ptr and keeps its address when moved into the map.
struct Active {
  std::shared_ptr<Transfer> transfer;
  std::string host;
  curl_slist* headers = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
  bool bodyTooLarge = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* active = static_cast<Active*>(user);
  size_t bytes = size * count;
  std::string& body = active->transfer->body;
  // With a limit of 100 and 90 bytes held, a chunk of 20 is refused whole. The flag lets finish
  // report the size limit instead of curl's general write error.
  if (body.size() + bytes > active->transfer->maxBodyBytes) {
    active->bodyTooLarge = true;
    return 0;  // curl ends the transfer with a write error
  }
  body.append(data, bytes);
  return bytes;
}

// Curl does not copy the POST body or the authority bundle; it reads them from the Transfer. The
// Active entry must therefore hold its Transfer, with those fields unchanged, until the easy
// handle is cleaned up.
CURL* CreateEasy(Active& active) {
  const Transfer& t = *active.transfer;
  CURL* easy = curl_easy_init();
  if (!easy) return nullptr;
  curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &active);
  // Keeps curl from using signals for timeouts, which would not suit a process with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // The first URL may be http or https, but a redirect is followed only to https.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  if (t.timeLimitSeconds > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT, t.timeLimitSeconds);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Numbrush");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, active.errorText);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &active);
  if (t.authorities) {
    // Given as one bundle, so that curl only reuses a connection verified against the
    // same authorities.
    curl_blob blob{const_cast<char*>(t.authorities->data()), t.authorities->size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
  }
  for (const std::string& header : t.requestHeaders) active.headers = curl_slist_append(active.headers, header.c_str());
  if (t.method == "POST") {
    std::string header = "Content-Type: " + t.contentType;
    active.headers = curl_slist_append(active.headers, header.c_str());
    // The explicit size lets the body contain zero bytes, at which curl would otherwise stop.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t.postBody.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.postBody.c_str());
  }
  if (active.headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, active.headers);
  return easy;
}

// Raised in Start and lowered in Publish, so it counts transfers still waiting for a connection as
// well as running ones.
std::atomic<int> inFlight{0};

// The scheme, host and port a transfer connects to (the per-host cap's key).
std::string HostKey(const std::string& url) {
  std::string key;
  CURLU* parsed = curl_url();
  if (parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
      char* text = nullptr;
      // The default port is filled in, so an https URL for host h gives "https|h|443|" whether or
      // not it names port 443. A URL that does not parse becomes its own key.
      if (curl_url_get(parsed, part, &text, part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0) == CURLUE_OK && text) {
        key += text;
        curl_free(text);
      }
      key += '|';
    }
  }
  if (parsed) curl_url_cleanup(parsed);
  return key.empty() ? url : key;
}

// Must be the last touch of a Transfer's outcome: once finished is stored, the other side may move
// the fields out. The release order makes every earlier write, including the lowered count,
// visible to whoever sees the flag.
void Publish(Transfer& t) {
  inFlight.fetch_sub(1, std::memory_order_relaxed);
  t.finished.store(true, std::memory_order_release);
}

}  // namespace

TransferWorker& TransferWorker::Instance() {
  static TransferWorker worker;
  return worker;
}

TransferWorker::TransferWorker() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi = curl_multi_init();
  // The cap stays in this worker (see Run) so that curl never queues a transfer whose
  // time limit would run while it waits.
  thread = std::thread([this] { Run(); });
}

// The thread is joined before the multi handle is cleaned up, because Run uses that handle until
// it returns.
TransferWorker::~TransferWorker() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  Wake();
  if (thread.joinable()) thread.join();
  curl_multi_cleanup(static_cast<CURLM*>(multi));
  curl_global_cleanup();
}

int TransferWorker::InFlight() { return inFlight.load(std::memory_order_relaxed); }

void TransferWorker::Start(std::shared_ptr<Transfer> transfer) {
  // Counted before the transfer thread can see the transfer, so the matching decrement cannot come
  // first.
  inFlight.fetch_add(1, std::memory_order_relaxed);
  {
    std::lock_guard lock(mutex);
    incoming.push_back(std::move(transfer));
  }
  Wake();
}

void TransferWorker::Abort(const std::shared_ptr<Transfer>& transfer) {
  transfer->abortRequested.store(true, std::memory_order_release);
  Wake();
}

// May be called from any thread. A wakeup sent while Run is not polling makes its next poll return
// at once, so none is lost between rounds.
void TransferWorker::Wake() { curl_multi_wakeup(static_cast<CURLM*>(multi)); }

void TransferWorker::Run() {
  auto* m = static_cast<CURLM*>(multi);
  std::unordered_map<CURL*, std::unique_ptr<Active>> active;
  std::unordered_map<std::string, int> runningPerHost;
  std::unordered_map<std::string, std::deque<std::shared_ptr<Transfer>>> waiting;

  auto fail = [](Transfer& t, const char* why) {
    t.connectionError = true;
    t.error = why;
    Publish(t);
  };
  // Hands a transfer to curl on a connection of its own; its time limit starts now.
  auto begin = [&](std::shared_ptr<Transfer> transfer, const std::string& host) {
    auto entry = std::make_unique<Active>();
    entry->transfer = std::move(transfer);
    entry->host = host;
    CURL* easy = CreateEasy(*entry);
    if (!easy || curl_multi_add_handle(m, easy) != CURLM_OK) {
      if (easy) curl_easy_cleanup(easy);
      curl_slist_free_all(entry->headers);
      fail(*entry->transfer, "Cannot start the transfer");
      return;
    }
    ++runningPerHost[host];
    entry->transfer->onConnection.store(true, std::memory_order_release);
    active.emplace(easy, std::move(entry));
  };
  // Starts a host's transfers, oldest first, until the cap is reached or the queue is empty. A
  // transfer that fails to start does not raise the running count, so the loop goes on to the next
  // one.
  auto startWaiting = [&](const std::string& host) {
    auto queue = waiting.find(host);
    while (queue != waiting.end() && !queue->second.empty() && runningPerHost[host] < kMaxConnectionsPerHost) {
      std::shared_ptr<Transfer> next = std::move(queue->second.front());
      queue->second.pop_front();
      if (next->abortRequested.load(std::memory_order_acquire)) fail(*next, "Request aborted");
      else begin(std::move(next), host);
    }
    if (queue != waiting.end() && queue->second.empty()) waiting.erase(queue);
  };

  // Ends a transfer that curl holds, whether completed, failed or aborted, and gives its place to
  // the next one waiting for that host.
  auto finish = [&](CURL* easy, CURLcode code) {
    auto it = active.find(easy);
    if (it == active.end()) return;
    Active& a = *it->second;
    Transfer& t = *a.transfer;
    // Copied because erasing the entry below destroys the original, while the host is still needed
    // to free its place.
    std::string host = a.host;
    curl_multi_remove_handle(m, easy);
    if (code == CURLE_OK) {
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t.responseCode);
      // The headers of the last request's answer (-1), so a redirect's own are left out.
      curl_header* previous = nullptr;
      while (curl_header* header = curl_easy_nextheader(easy, CURLH_HEADER, -1, previous)) {
        t.responseHeaders.emplace_back(header->name, header->value);
        previous = header;
      }
    } else {
      t.connectionError = true;
      // A failed transfer never shows a partial body, and its response code stays 0.
      t.body.clear();
      if (a.bodyTooLarge)
        t.error = "Response body larger than " + std::to_string(t.maxBodyBytes) + " bytes";
      else
        t.error = a.errorText[0] ? a.errorText : curl_easy_strerror(code);
    }
    curl_easy_cleanup(easy);
    curl_slist_free_all(a.headers);
    Publish(t);
    active.erase(it);
    --runningPerHost[host];
    startWaiting(host);
  };

  for (;;) {
    std::vector<std::shared_ptr<Transfer>> added;
    bool stop;
    {
      std::lock_guard lock(mutex);
      added.swap(incoming);
      stop = stopping;
    }
    if (stop) break;
    for (auto& transfer : added) {
      std::string host = HostKey(transfer->url);
      waiting[host].push_back(std::move(transfer));
      startWaiting(host);
    }
    // Collected first, because finish erases from the map and so must not run while it is being
    // iterated.
    std::vector<CURL*> aborted;
    for (auto& [easy, entry] : active)
      if (entry->transfer->abortRequested.load(std::memory_order_acquire)) aborted.push_back(easy);
    for (CURL* easy : aborted) finish(easy, CURLE_ABORTED_BY_CALLBACK);
    // Waiting transfers that were aborted end without ever connecting.
    for (auto& [host, queue] : waiting)
      std::erase_if(queue, [&](const std::shared_ptr<Transfer>& t) {
        if (!t->abortRequested.load(std::memory_order_acquire)) return false;
        fail(*t, "Request aborted");
        return true;
      });

    int running = 0;
    curl_multi_perform(m, &running);
    int left = 0;
    // Removing the handle invalidates the message, so finish receives the handle and result by
    // value. It may also add the host's next transfer to curl during this loop.
    while (CURLMsg* message = curl_multi_info_read(m, &left))
      if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
    // Sleeps until there is socket activity, a curl timer is due or Wake is called, for one second
    // at most.
    curl_multi_poll(m, nullptr, 0, 1000, nullptr);
  }

  for (auto& [easy, entry] : active) {
    curl_multi_remove_handle(m, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(entry->headers);
    fail(*entry->transfer, "Request aborted");
  }
  for (auto& [host, queue] : waiting)
    for (auto& t : queue) fail(*t, "Request aborted");
}

}  // namespace engine::net::detail

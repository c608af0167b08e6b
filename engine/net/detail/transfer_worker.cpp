#include "engine/net/detail/transfer_worker.h"

#include <curl/curl.h>

#include <unordered_map>

namespace engine::net::detail {
namespace {

constexpr long kMaxConnectionsPerHost = 6;
constexpr long kConnectSeconds = 30;

struct Active {
  std::shared_ptr<Transfer> transfer;
  curl_slist* headers = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
  bool bodyTooLarge = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* active = static_cast<Active*>(user);
  size_t bytes = size * count;
  std::string& body = active->transfer->body;
  if (body.size() + bytes > active->transfer->maxBodyBytes) {
    active->bodyTooLarge = true;
    return 0;  // curl ends the transfer with a write error
  }
  body.append(data, bytes);
  return bytes;
}

CURL* CreateEasy(Active& active) {
  const Transfer& t = *active.transfer;
  CURL* easy = curl_easy_init();
  if (!easy) return nullptr;
  curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &active);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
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
  if (t.method == "POST") {
    std::string header = "Content-Type: " + t.contentType;
    active.headers = curl_slist_append(nullptr, header.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, active.headers);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t.postBody.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.postBody.c_str());
  }
  return easy;
}

std::atomic<int> inFlight{0};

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
  curl_multi_setopt(static_cast<CURLM*>(multi), CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
  thread = std::thread([this] { Run(); });
}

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

void TransferWorker::Wake() { curl_multi_wakeup(static_cast<CURLM*>(multi)); }

void TransferWorker::Run() {
  auto* m = static_cast<CURLM*>(multi);
  std::unordered_map<CURL*, std::unique_ptr<Active>> active;

  auto finish = [&](CURL* easy, CURLcode code) {
    auto it = active.find(easy);
    if (it == active.end()) return;
    Active& a = *it->second;
    Transfer& t = *a.transfer;
    curl_multi_remove_handle(m, easy);
    if (code == CURLE_OK) {
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t.responseCode);
    } else {
      t.connectionError = true;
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
      auto entry = std::make_unique<Active>();
      entry->transfer = std::move(transfer);
      CURL* easy = CreateEasy(*entry);
      if (!easy || curl_multi_add_handle(m, easy) != CURLM_OK) {
        entry->transfer->connectionError = true;
        entry->transfer->error = "Cannot start the transfer";
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(entry->headers);
        Publish(*entry->transfer);
        continue;
      }
      active.emplace(easy, std::move(entry));
    }
    std::vector<CURL*> aborted;
    for (auto& [easy, entry] : active)
      if (entry->transfer->abortRequested.load(std::memory_order_acquire)) aborted.push_back(easy);
    for (CURL* easy : aborted) finish(easy, CURLE_ABORTED_BY_CALLBACK);

    int running = 0;
    curl_multi_perform(m, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m, &left))
      if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
    curl_multi_poll(m, nullptr, 0, 1000, nullptr);
  }

  for (auto& [easy, entry] : active) {
    curl_multi_remove_handle(m, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(entry->headers);
    entry->transfer->connectionError = true;
    entry->transfer->error = "Request aborted";
    Publish(*entry->transfer);
  }
}

}  // namespace engine::net::detail

#include "engine/http.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/files.h"
#include "engine/http_address.h"
#include "engine/http_transfers.h"
#include "engine/log.h"

namespace engine {

namespace {

// Only these schemes are spoken, for the first address and for every redirect; a request made
// over https follows redirects to https only, so that nothing it sends or receives goes in
// clear text.
constexpr const char* kAllowedSchemes = "http,https";
constexpr const char* kSecureSchemes = "https";
constexpr long kMaxRedirects = 5;
// How long a single wait inside waitForActivity() sleeps before looking at the transfers again.
constexpr long kWaitSliceMs = 50;
// Added to the longest total timeout when waiting for every transfer, so that libcurl's own
// timeout is what ends a silent transfer, not our bound.
constexpr long kWaitForAllMarginMs = 1000;

void startCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isHttps(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  return url.size() >= kScheme.size() && lowerCase(std::string(url.substr(0, kScheme.size()))) == kScheme;
}

std::string trimmed(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(begin, end - begin));
}

// The folder of the system's authorities that libcurl was built with.
std::string systemCaPath() {
  constexpr const char* kDebianCaPath = "/etc/ssl/certs";
  CURL* probe = curl_easy_init();
  const char* path = nullptr;
  if (probe) curl_easy_getinfo(probe, CURLINFO_CAPATH, &path);
  std::string result = path && *path ? path : kDebianCaPath;
  if (probe) curl_easy_cleanup(probe);
  return result;
}

// After OpenSSL's own checks of the chain: the server's certificate must name its hosts in a
// subjectAltName. Without one libcurl would take the host from the subject's CN, which
// browsers stopped accepting long ago; such a certificate is refused as a host mismatch.
int requireSubjectAltName(int preverified, X509_STORE_CTX* store) {
  if (!preverified) return 0;
  if (X509_STORE_CTX_get_error_depth(store) != 0) return 1;
  X509* certificate = X509_STORE_CTX_get_current_cert(store);
  auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
  const bool named = names && sk_GENERAL_NAME_num(names) > 0;
  GENERAL_NAMES_free(names);
  if (named) return 1;
  X509_STORE_CTX_set_error(store, X509_V_ERR_HOSTNAME_MISMATCH);
  return 0;
}

CURLcode onSslContext(CURL*, void* context, void*) {
  SSL_CTX_set_verify(static_cast<SSL_CTX*>(context), SSL_VERIFY_PEER, requireSubjectAltName);
  return CURLE_OK;
}

long elapsedMs(std::chrono::steady_clock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - since)
                               .count());
}

}  // namespace

// What libcurl needs of one transfer beside the shared bookkeeping.
struct Transfer : HttpTransfer {
  CURL* easy = nullptr;
  size_t bodyBytes = 0;
  bool overCap = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // Redirects followed so far, and when the first request began: the whole chain keeps to
  // the request's total timeout.
  long redirects = 0;
  std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
  // Downloads only.
  std::filesystem::path partFile;
  std::FILE* out = nullptr;
  bool writeFailed = false;
  std::string redirectError;  // set when a redirect was refused

  ~Transfer() override {
    if (out) std::fclose(out);
    if (easy) curl_easy_cleanup(easy);
  }
};

struct Http::Impl {
  std::filesystem::path caFile;
  // With an extra authority: it is the CA file, and the system's authorities come from their
  // hashed folder (libcurl's built-in CA path). Empty: libcurl's defaults alone.
  std::string caInfo;
  std::string caPath;
  CURLM* multi = nullptr;
  // Running: started and not yet finished inside libcurl. Finished (or failed before
  // starting): callbacks run from the next poll(), in id order.
  HttpTransfers transfers{[this](HttpTransfer& t, bool running) { stop(static_cast<Transfer&>(t), running); }};
  std::optional<ServerList> allowed;

  HttpId start(const HttpRequest& request, Done done, const std::filesystem::path* target);
  bool configure(Transfer& t);
  bool openPartFile(Transfer& t);
  void perform();
  void collectFinished();
  void complete(Transfer& t, CURLcode code);
  void finishDownload(Transfer& t);
  void discardPartFile(Transfer& t);
  void stop(Transfer& t, bool running);
  std::string refusal(std::string_view url) const;
  bool followRedirect(Transfer& t, CURLcode code);
};

namespace {

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t.bodyBytes + n > t.request.maxBodyBytes) {
    t.overCap = true;
    return 0;  // anything short of n makes libcurl stop the transfer
  }
  t.bodyBytes += n;
  if (t.out) {
    if (std::fwrite(data, 1, n, t.out) != n) {
      t.writeFailed = true;
      return 0;
    }
  } else {
    t.response.body.append(data, n);
  }
  return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  // Each answer of a redirect chain starts with its status line: keep the last answer's only.
  if (line.starts_with("HTTP/")) {
    t.response.headers.clear();
    return line.size();
  }
  const auto colon = line.find(':');
  if (colon != std::string_view::npos && colon > 0) {
    t.response.headers[lowerCase(trimmed(line.substr(0, colon)))] = trimmed(line.substr(colon + 1));
  }
  return line.size();
}

}  // namespace

Http::Http(std::filesystem::path caFile) : impl_(std::make_unique<Impl>()) {
  startCurlOnce();
  impl_->caFile = std::move(caFile);
  if (!impl_->caFile.empty()) {
    std::error_code error;
    if (std::filesystem::is_regular_file(impl_->caFile, error)) {
      impl_->caInfo = std::filesystem::absolute(impl_->caFile, error).string();
      impl_->caPath = systemCaPath();
    } else {
      warn("cannot read the certificate authority " + impl_->caFile.string() +
           "; only the system's authorities are trusted");
    }
  }
  impl_->multi = curl_multi_init();
}

Http::~Http() {
  cancelAll();
  curl_multi_cleanup(impl_->multi);
}

const std::filesystem::path& Http::caFile() const { return impl_->caFile; }

HttpId Http::get(const HttpRequest& request, Done done) {
  return impl_->start(request, std::move(done), nullptr);
}

HttpId Http::download(const HttpRequest& request, const std::filesystem::path& target, Done done) {
  return impl_->start(request, std::move(done), &target);
}

HttpId Http::Impl::start(const HttpRequest& request, Done done, const std::filesystem::path* target) {
  auto t = transfers.make<Transfer>(request, std::move(done), target);
  if (!namesAHost(request.url)) return transfers.fail(std::move(t), kNoHostError);
  if (std::string refused = refusal(request.url); !refused.empty()) return transfers.fail(std::move(t), std::move(refused));
  const bool started = (!target || openPartFile(*t)) && configure(*t) &&
                       curl_multi_add_handle(multi, t->easy) == CURLM_OK;
  if (!started) {
    std::string error = t->response.error.empty() ? "cannot start the request" : t->response.error;
    discardPartFile(*t);
    return transfers.fail(std::move(t), std::move(error));
  }
  // libcurl starts it at the next poll(): a pass over the transfers here would make starting
  // N transfers in one callback cost N passes over all of them.
  return transfers.start(std::move(t));
}

// The body goes to the target's staged name, like every file the app writes: a transfer cut
// short, even by a kill, leaves nothing but a staged file, which the start-up cleaning knows.
bool Http::Impl::openPartFile(Transfer& t) {
  std::error_code ignored;
  if (t.target.has_parent_path()) std::filesystem::create_directories(t.target.parent_path(), ignored);
  t.partFile = stagedPathFor(t.target);
  t.out = std::fopen(t.partFile.c_str(), "wbx");
  if (!t.out) {
    t.response.error = "cannot write " + t.partFile.string();
    t.partFile.clear();
    return false;
  }
  return true;
}

bool Http::Impl::configure(Transfer& t) {
  t.easy = curl_easy_init();
  if (!t.easy) return false;
  CURL* e = t.easy;
  const std::string url = sendableUrl(t.request.url);  // libcurl copies it
  bool ok = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, kAllowedSchemes) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR,
                              isHttps(t.request.url) ? kSecureSchemes : kAllowedSchemes) == CURLE_OK;
  if (!ok) {
    t.response.error = "not an http or https address: " + t.request.url;
    return false;
  }
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  // Redirects are followed here (followRedirect), one checked step at a time: libcurl would
  // connect to whatever host a Location names.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t.request.connectTimeoutMs);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t.request.timeoutMs);
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.request.maxBodyBytes));
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, onSslContext);
  if (!caInfo.empty()) {
    curl_easy_setopt(e, CURLOPT_CAINFO, caInfo.c_str());
    curl_easy_setopt(e, CURLOPT_CAPATH, caPath.c_str());
  }
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  return true;
}

void Http::Impl::perform() {
  int stillRunning = 0;
  curl_multi_perform(multi, &stillRunning);
  collectFinished();
}

void Http::Impl::collectFinished() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* raw = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
    const CURLcode code = message->data.result;
    curl_multi_remove_handle(multi, message->easy_handle);
    std::unique_ptr<HttpTransfer> t = raw ? transfers.takeRunning(raw->id) : nullptr;
    if (!t) continue;
    if (followRedirect(static_cast<Transfer&>(*t), code)) {
      transfers.start(std::move(t));  // on to the next address, under the same id
      continue;
    }
    complete(static_cast<Transfer&>(*t), code);
    transfers.finish(std::move(t));
  }
}

std::string Http::Impl::refusal(std::string_view url) const {
  if (!allowed) return "";
  std::string refused = allowed->refusal(url);
  if (!refused.empty()) warnOnce("http refusal " + serverOf(url), refused);
  return refused;
}

// A 3xx answer with a Location is asked again at that address, when the address keeps to the
// schemes and the servers allowed; otherwise the transfer fails with why. True when the
// transfer goes on (it stays running).
bool Http::Impl::followRedirect(Transfer& t, CURLcode code) {
  if (code != CURLE_OK) return false;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  char* location = nullptr;
  curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
  if (status < 300 || status > 399 || !location || !*location) return false;
  const std::string next = location;
  auto fail = [&t](std::string error) {
    t.redirectError = std::move(error);
    return false;
  };
  if (t.redirects >= kMaxRedirects) return fail("more than " + std::to_string(kMaxRedirects) + " redirects");
  const std::string scheme = lowerCase(next.substr(0, next.find("://")));
  if (scheme != "https" && (scheme != "http" || isHttps(t.request.url))) {
    return fail(std::string("refused a redirect to a scheme ") +
                (isHttps(t.request.url) ? "other than https from an https address" : "other than http or https"));
  }
  if (!namesAHost(next)) return fail(std::string("refused a redirect: ") + kNoHostError);
  if (std::string refused = refusal(next); !refused.empty()) return fail("refused a redirect: " + refused);
  const long left = t.request.timeoutMs - elapsedMs(t.began);
  if (left <= 0) return fail("timed out following redirects");
  // The redirect's own body is dropped: only the last answer's is kept.
  t.response.body.clear();
  t.response.headers.clear();
  t.bodyBytes = 0;
  if (t.out && (std::fflush(t.out) != 0 || ftruncate(fileno(t.out), 0) != 0 || std::fseek(t.out, 0, SEEK_SET) != 0)) {
    t.writeFailed = true;
    return false;
  }
  ++t.redirects;
  const std::string url = sendableUrl(next);
  curl_easy_setopt(t.easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, left);
  curl_easy_setopt(t.easy, CURLOPT_REDIR_PROTOCOLS_STR, isHttps(next) ? kSecureSchemes : kAllowedSchemes);
  if (curl_multi_add_handle(multi, t.easy) != CURLM_OK) return fail("cannot follow the redirect");
  return true;
}

void Http::Impl::complete(Transfer& t, CURLcode code) {
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.response.status);
  HttpResponse& r = t.response;
  if (!t.redirectError.empty()) {
    r.error = t.redirectError;
  } else if (code == CURLE_OK) {
    r.ok = true;
  } else if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
    r.error = "the body is longer than " + std::to_string(t.request.maxBodyBytes) + " bytes";
  } else if (code == CURLE_PEER_FAILED_VERIFICATION) {
    r.error = std::string("refused the server's certificate: ") +
              (t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code));
  } else if (t.writeFailed) {
    r.error = "cannot write " + t.partFile.string();
  } else {
    r.error = t.errorBuffer[0] ? std::string(t.errorBuffer) : curl_easy_strerror(code);
  }
  if (!r.ok) r.body.clear();
  if (!t.target.empty()) finishDownload(t);
  curl_easy_cleanup(t.easy);
  t.easy = nullptr;
}

// The part file becomes the target only when the whole body arrived with a 2xx status.
void Http::Impl::finishDownload(Transfer& t) {
  HttpResponse& r = t.response;
  const bool closed = std::fclose(t.out) == 0;
  t.out = nullptr;
  if (r.ok && !closed) {
    r.ok = false;
    r.error = "cannot write " + t.partFile.string();
  }
  if (r.ok && (r.status < 200 || r.status > 299)) {
    discardPartFile(t);
    return;  // an answer (say 404), but nothing to keep
  }
  std::error_code error;
  if (r.ok) std::filesystem::rename(t.partFile, t.target, error);
  if (r.ok && !error) {
    r.file = t.target;
    t.partFile.clear();
    return;
  }
  if (r.ok) {
    r.ok = false;
    r.error = "cannot rename the download to " + t.target.string() + ": " + error.message();
  }
  discardPartFile(t);
}

void Http::Impl::discardPartFile(Transfer& t) {
  if (t.out) {
    std::fclose(t.out);
    t.out = nullptr;
  }
  if (t.partFile.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(t.partFile, ignored);
  t.partFile.clear();
}

// A running transfer leaves libcurl and its part file goes; a download that finished but was
// not delivered keeps its file: it is whole (its part file is already renamed).
void Http::Impl::stop(Transfer& t, bool running) {
  if (running) curl_multi_remove_handle(multi, t.easy);
  discardPartFile(t);
}

void Http::allowOnly(ServerList servers) { impl_->allowed = std::move(servers); }

void Http::cancel(HttpId id) { impl_->transfers.cancel(id); }

void Http::cancelAll() { impl_->transfers.cancelAll(); }

void Http::poll() {
  if (impl_->transfers.running() > 0) impl_->perform();
  impl_->transfers.deliver();
}

size_t Http::inFlight() const { return impl_->transfers.inFlight(); }

size_t Http::running() const { return impl_->transfers.running(); }

void Http::waitForActivity(long maxMs) {
  const auto since = std::chrono::steady_clock::now();
  const size_t before = impl_->transfers.running();
  while (impl_->transfers.running() > 0) {
    impl_->perform();
    if (impl_->transfers.running() < before) return;
    const long left = maxMs - elapsedMs(since);
    if (left <= 0) return;
    int ignored = 0;
    curl_multi_poll(impl_->multi, nullptr, 0, static_cast<int>(std::min(left, kWaitSliceMs)), &ignored);
  }
}

void Http::waitForAll() {
  const auto since = std::chrono::steady_clock::now();
  const long bound = impl_->transfers.longestTimeoutMs() + kWaitForAllMarginMs;
  while (impl_->transfers.running() > 0) {
    const long left = bound - elapsedMs(since);
    if (left <= 0) return;
    waitForActivity(left);
  }
}

}  // namespace engine

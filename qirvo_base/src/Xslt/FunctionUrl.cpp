/*
 * Fetches a resource with libcurl and returns its body in Base64. Each call builds a Request,
 * whose constructor sets all options, and then performs it once. libcurl hands the body to
 * writer() piece by piece, which collects it in the request's Body, and writes its error text into
 * the request's buffer. Each failure becomes an exception with the numeric curl code and the best
 * explanation at hand.
 */
#include "Xslt/FunctionUrl.h"

#include <curl/curl.h>

#include <mutex>
#include <stdexcept>

#include "Base64.h"
#include "Handle.h"
#include "ManagedBuffer.h"
#include "Secrets.h"

namespace Qirvo {
namespace {

constexpr long MAX_REDIRECTIONS = 50;
constexpr long FIRST_ERROR_STATUS = 400;

constexpr std::size_t MOST_BYTES = ManagedBuffer::DEFAULT_MAX_SIZE;
const std::string TOO_LONG = "the body is longer than the maximum of " + std::to_string(MOST_BYTES) + " bytes";

// The flag tells explain() why writer() refused data, since libcurl reports the same write error
// for a body that is too long and for a lack of memory.
struct Body {
  std::string bytes;
  bool isTooLong = false;
};

// libcurl takes any return value other than the number of bytes offered as a failure and ends the
// transfer. It is C code, so no exception may pass through it, hence noexcept and the catch.
std::size_t writer(char* data, std::size_t size, std::size_t count, void* target) noexcept {
  Body& body = *static_cast<Body*>(target);
  // CURLOPT_MAXFILESIZE_LARGE can refuse a body by the length the server announces. This sum also
  // catches one that comes without a length.
  if (body.bytes.size() + size * count > MOST_BYTES) {
    body.isTooLong = true;
    return 0;
  }
  try {
    body.bytes.append(data, size * count);
    return size * count;
  } catch (const std::exception&) {
    return 0;
  }
}

std::string describe(std::chrono::milliseconds limit) {
  // Whole seconds are shown as such: 30000 gives "30 s", but 1500 gives "1500 ms".
  return limit.count() % 1000 ? std::to_string(limit.count()) + " ms" : std::to_string(limit.count() / 1000) + " s";
}

// The curl handle keeps pointers to m_Errors and m_Body, so a request must stay where it was built
// for as long as the handle lives.
class Request {
 public:
  explicit Request(const std::string& url) : m_Url(url) {
    if (!m_Handle) throw std::runtime_error("Failed to create CURL connection");
    // Comes first, so that libcurl has a place for its error texts when a later step fails. set()
    // is not used here, as it would quote that buffer.
    if (const CURLcode code = curl_easy_setopt(m_Handle.get(), CURLOPT_ERRORBUFFER, m_Errors)) {
      throw std::runtime_error("Failed to set error buffer [" + std::to_string(code) + "]");
    }
    set(CURLOPT_URL, url.c_str(), "Failed to set URL code");
    // This also bounds where a redirection may lead.
    set(CURLOPT_PROTOCOLS_STR, "http,https", "Failed to set the protocols");
    set(CURLOPT_NOSIGNAL, 1L, "Failed to set the signal option");
    setUpTls();
    set(CURLOPT_FOLLOWLOCATION, 1L, "Failed to set redirect option");
    set(CURLOPT_MAXREDIRS, MAX_REDIRECTIONS, "Failed to set redirect option");
    set(CURLOPT_WRITEFUNCTION, &writer, "Failed to set writer");
    set(CURLOPT_WRITEDATA, &m_Body, "Failed to set write data");
    set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t{MOST_BYTES}, "Failed to set the most bytes");
    set(CURLOPT_CONNECTTIMEOUT_MS, long{FunctionUrl::ConnectTimeout.count()}, "Failed to set the connect time-out");
    set(CURLOPT_TIMEOUT_MS, long{FunctionUrl::TotalTimeout.count()}, "Failed to set the total time-out");
  }

  const std::string& perform() {
    const std::string failure = "Failed to get [" + Secrets::Masked(m_Url) + "] code";
    if (const CURLcode code = curl_easy_perform(m_Handle.get())) fail(failure, code, explain(code));
    // Not CURLOPT_FAILONERROR, which lets some answers to an authentication through.
    long status = 0;
    curl_easy_getinfo(m_Handle.get(), CURLINFO_RESPONSE_CODE, &status);
    // To libcurl, a 404 is a completed transfer, so the status has to be checked separately. It is
    // reported like a curl error, with CURLE_HTTP_RETURNED_ERROR as the code.
    if (status >= FIRST_ERROR_STATUS) {
      fail(failure, CURLE_HTTP_RETURNED_ERROR, "The requested URL returned error: " + std::to_string(status));
    }
    return m_Body.bytes;
  }

 private:
  std::string explain(CURLcode code) const {
    if (code == CURLE_FILESIZE_EXCEEDED || m_Body.isTooLong) return TOO_LONG;
    if (code != CURLE_OPERATION_TIMEDOUT) return m_Errors;
    // In microseconds. The connect time is that of the request after the last redirection.
    curl_off_t connected = 0;
    curl_off_t elapsed = 0;
    curl_easy_getinfo(m_Handle.get(), CURLINFO_CONNECT_TIME_T, &connected);
    curl_easy_getinfo(m_Handle.get(), CURLINFO_TOTAL_TIME_T, &elapsed);
    // libcurl has one code for both time-outs, so the times decide. With the limits of 30 s and
    // 120 s, a failure after 30 s without a connection is blamed on the connect time-out. Had the
    // connect limit been 200 s, the total one would end the fetch at 120 s and be named instead.
    const bool isConnecting = connected == 0 && elapsed < std::chrono::microseconds{FunctionUrl::TotalTimeout}.count();
    return (isConnecting ? "the connect time-out of " + describe(FunctionUrl::ConnectTimeout)
                         : "the total time-out of " + describe(FunctionUrl::TotalTimeout)) +
           " passed: " + m_Errors;
  }

  // An empty setting leaves its option unset, so no client certificate is offered without a file
  // name. The server is verified in either case.
  void setUpTls() {
    if (const std::string& password = FunctionUrl::SSLCertificatePasswd; !password.empty()) {
      set(CURLOPT_KEYPASSWD, password.c_str(), "Failed to set the key password code");
    }
    if (const std::string& file = FunctionUrl::SSLCertificateFileName; !file.empty()) {
      set(CURLOPT_SSLCERT, file.c_str(), "Failed to set the certificate name code");
    }
    set(CURLOPT_SSL_VERIFYHOST, 2L, "Failed to set client verification code");
    set(CURLOPT_SSL_VERIFYPEER, 1L, "Failed to set peer verification code");
  }

  // curl_easy_setopt is variadic and converts nothing, so Value must be exactly the type the
  // option expects. That is why callers pass 1L, long{...} or curl_off_t{...} and not a plain int.
  template <class Value>
  void set(CURLoption option, Value value, const char* failure) {
    if (const CURLcode code = curl_easy_setopt(m_Handle.get(), option, value)) fail(failure, code, m_Errors);
  }

  [[noreturn]] static void fail(const std::string& failure, CURLcode code, const std::string& errors) {
    throw std::runtime_error(failure + " [" + std::to_string(code) + "] error [" + errors + "]");
  }

  std::string m_Url;
  Body m_Body;
  char m_Errors[CURL_ERROR_SIZE] = {};
  // Declared last and therefore destroyed first, while the buffers it points to still exist.
  Handle<CURL, curl_easy_cleanup> m_Handle{curl_easy_init()};
};

}  // namespace

// Requests read these four settings without a lock, so they must not change while a transformation
// runs.
std::string FunctionUrl::SSLCertificateFileName;
std::string FunctionUrl::SSLCertificatePasswd;
std::chrono::milliseconds FunctionUrl::ConnectTimeout = std::chrono::seconds{30};
std::chrono::milliseconds FunctionUrl::TotalTimeout = std::chrono::seconds{120};

FunctionUrl::FunctionUrl()
    : ClonedFunction({1, 1, "The url function accepts only 1 argument [ url ]",
                      "The Url() function takes one argument! [ url ], but received "}) {}

ExtensionFunction::Result FunctionUrl::call(const Arguments& arguments) const {
  static std::once_flag initialized;
  // The global setup must be complete before the first handle is created. Other threads wait here
  // until it is.
  std::call_once(initialized, curl_global_init, CURL_GLOBAL_ALL);
  // perform() returns a reference into the temporary Request, which lives until the end of this
  // statement. Base64 also keeps NUL bytes in the body from ending the result early.
  return Base64::encode(Request{arguments.text(0)}.perform());
}

}  // namespace Qirvo

/*
 * Gathers the OpenSSL calls that the PKCS#7 code shares: loading the legacy provider, opening
 * streams and reporting errors. Failures travel through the library's error queue, which belongs
 * to the calling thread. A failed call leaves its reason there, check fetches it through
 * lastError, and lastError empties the queue, so a reason can be fetched only once.
 */
#include "SSL/OpenSsl.h"

#include <openssl/err.h>
#include <openssl/provider.h>

#include <atomic>
#include <mutex>
#include <new>

#include "Narrow.h"
#include "Trace.h"
#include "TraceAndThrow.h"

namespace Qirvo::OpenSsl {
namespace {

std::once_flag initialised;
std::atomic<OSSL_PROVIDER*> legacyProvider;

}  // namespace

void Initialize() {
  std::call_once(initialised, [] {
    // Without the last argument, loading a provider would switch the default one off.
    legacyProvider = OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
    // A provider that cannot be loaded is not reported, and its entries must not surface as the
    // reason for a later failure.
    ERR_clear_error();
    QIRVO_DEBUG("SSLFilter initialisation performed");
  });
}

void Terminate() {
  // The exchange leaves null behind, so a second call unloads nothing.
  if (OSSL_PROVIDER* provider = legacyProvider.exchange(nullptr)) OSSL_PROVIDER_unload(provider);
  QIRVO_DEBUG("SSL cleanup performed");
}

BioPtr readerOf(std::string_view bytes) {
  // An empty view may hold a null pointer, which BIO_new_mem_buf refuses.
  BioPtr reader{BIO_new_mem_buf(bytes.empty() ? "" : bytes.data(), narrow<int>(bytes.size()))};
  if (!reader) throw std::bad_alloc();
  return reader;
}

std::string ReadDataFromBIO(BIO& source) {
  std::string bytes;
  char chunk[4096];
  for (std::size_t count = 0; BIO_read_ex(&source, chunk, sizeof chunk, &count) > 0;) bytes.append(chunk, count);
  return bytes;
}

std::optional<std::string> readFile(const std::string& path) {
  const BioPtr file{BIO_new_file(path.c_str(), "rb")};
  return file ? std::optional{ReadDataFromBIO(*file)} : std::nullopt;
}

std::string lastError() {
  char text[256];
  ERR_error_string_n(ERR_peek_last_error(), text, sizeof text);
  ERR_clear_error();
  return text;
}

void check(bool succeeded, std::string_view before, std::string_view after) {
  if (!succeeded) QIRVO_TRACE_AND_THROW(std::string{before}.append(lastError()).append(after));
}

}  // namespace Qirvo::OpenSsl

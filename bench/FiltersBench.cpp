/*
 * Measures what the filter classes cost beyond the work they wrap: a chain against its own filters
 * called one by one, LAU signing against one HMAC, and PKCS#7 signing against direct OpenSSL
 * calls. Filters, inputs and output buffers are made once per comparison and reused by each run.
 * The timed lambdas hold them by reference, which works because compare finishes before they go
 * out of scope.
 */
#include <openssl/hmac.h>
#include <openssl/pem.h>

#include "Comparison.h"
#include "Dom.h"
#include "Files.h"
#include "FilterChain.h"
#include "Handle.h"
#include "Identity.h"
#include "Narrow.h"
#include "SSL/P7MFilter.h"
#include "Samples.h"
#include "Swift/SwiftFormatFilter.h"

namespace Qirvo::Bench {
namespace {

using BioPtr = Handle<BIO, BIO_free_all>;

// Used both in the LAUKEY header and in the bare HMAC, so the two sides sign with the same key.
constexpr std::string_view KEY = "Abcd1234Abcd1234Abcd1234Abcd1234";

// The item owns its buffer. Called without bytes it leaves the new buffer as constructed, ready to
// receive output.
WorkItem<ManagedBuffer> bufferWith(std::string_view bytes = {}) {
  WorkItem item{std::make_unique<ManagedBuffer>()};
  if (!bytes.empty()) item.get()->copyFrom(bytes);
  return item;
}

void compareChain() {
  const std::string data = Testing::sourcePath("qirvo_base/test/filters/data/");
  const NameValueCollection properties{{"Template", data + "transfer.template.xml"},
                                       {"XSLTFILE", data + "transfer.xslt"}};
  FilterChain chain;
  // The direct calls below address the filters by index, so this order must match theirs: 0 is the
  // template, 1 the XSLT and 2 the signing.
  for (const auto type : {FilterType::TEMPLATE, FilterType::XSLT, FilterType::SWIFTFORMAT}) {
    chain.AddFilter(type, &properties);
  }
  NameValueCollection headers{{"SERVICE", "SAA_FIN"}, {"LAUKEY", std::string{KEY}}};
  const auto input = bufferWith("{1:F01BANKBEBBAXXX0000000000}{4:\r\n:20:REF\r\n:32A:260102EUR100,00\r\n-}");
  const auto between = bufferWith();
  const auto output = bufferWith();

  const auto chained = [&] { chain.ProcessMessage(input, output, headers, false); };
  const auto direct = [&] {
    // The first filter turns the message into a DOM document, the second turns that into text in
    // between, and the third writes the final output. Creating the document counts towards the
    // direct side's time.
    const DocumentPtr document = Dom::createDocument("root");
    chain[0]->ProcessMessage(input, document.get(), headers, false);
    chain[1]->ProcessMessage(document.get(), between, headers, false);
    chain[2]->ProcessMessage(between, output, headers, false);
  };
  compare("chain of template, XSLT and LAU / the same filters called directly", chained, direct, atMost(1.2));
}

void compareLau(const std::string& service) {
  // At this size hashing outweighs the fixed cost of a call, so the ratio mostly shows how the
  // filter handles the bytes.
  const auto input = bufferWith(std::string(100'000, 'x'));
  const auto output = bufferWith();
  NameValueCollection headers{{"SERVICE", service}, {"LAUKEY", std::string{KEY}}};
  SwiftFormatFilter filter;

  const auto ours = [&] { filter.ProcessMessage(input, output, headers, false); };
  const auto bare = [&] {
    // EVP_MAX_MD_SIZE has room for any digest, of which SHA-256 fills 32 bytes. The result is
    // dropped, so the bound of 1.3 has to cover whatever the filter does besides hashing.
    unsigned char mac[EVP_MAX_MD_SIZE];
    ::HMAC(EVP_sha256(), KEY.data(), narrow<int>(KEY.size()), input.get()->buffer(), input.get()->size(), mac, nullptr);
  };
  compare("LAU signing of 100 KB, " + service + " / bare HMAC", ours, bare, atMost(1.3));
}

void comparePkcs7() {
  const Testing::Identity bank{"bank"};
  const std::string message = Testing::paymentMessage();
  P7MFilter filter;
  filter.addProperty(P7MFilter::P7MCERTFILENAME, bank.pkcs12());
  filter.addProperty(P7MFilter::P7MCERTPASSWD, Testing::Identity::PASSWORD);
  const auto input = bufferWith(message);
  const auto output = bufferWith();
  NameValueCollection headers;

  const auto open = [](const std::string& path) { return BioPtr{BIO_new_file(path.c_str(), "r")}; };
  // Key and certificate are parsed once, outside the timed lambda, so the reference pays only for
  // signing. The temporary BIO lives until the end of the full expression, long enough for the
  // read.
  const Handle<EVP_PKEY, EVP_PKEY_free> key{PEM_read_bio_PrivateKey(open(bank.key()).get(), nullptr, nullptr, nullptr)};
  const Handle<X509, X509_free> certificate{
      PEM_read_bio_X509(open(bank.certificate()).get(), nullptr, nullptr, nullptr)};

  const auto ours = [&] { filter.ProcessMessage(input, output, headers, false); };
  const auto bare = [&] {
    // PKCS7_PARTIAL lets the structure start without a signer and be completed later. PKCS7_BINARY
    // keeps line ends as they are, and PKCS7_NOSMIMECAP leaves out the list of S/MIME
    // capabilities.
    constexpr int FLAGS = PKCS7_BINARY | PKCS7_NOSMIMECAP | PKCS7_PARTIAL;
    // This BIO reads the message in place without copying it, and reading uses it up, so each run
    // needs a new one.
    const BioPtr content{BIO_new_mem_buf(message.data(), narrow<int>(message.size()))};
    const BioPtr text{BIO_new(BIO_s_mem())};
    const Handle<PKCS7, PKCS7_free> structure{PKCS7_sign(nullptr, nullptr, nullptr, nullptr, FLAGS)};
    // The order matters: the signer must be added before PKCS7_final digests the content and
    // signs, and only then is there a finished structure to write as PEM. The first failure skips
    // the rest and throws.
    if (!PKCS7_sign_add_signer(structure.get(), certificate.get(), key.get(), EVP_sha1(), FLAGS) ||
        !PKCS7_final(structure.get(), content.get(), FLAGS) || !PEM_write_bio_PKCS7(text.get(), structure.get())) {
      throw std::runtime_error("OpenSSL did not sign");
    }
  };
  compare("PKCS#7 signing of 2 KB / bare OpenSSL with the key loaded", ours, bare, atMost(1.5));
}

}  // namespace

void runComparisons() {
  compareChain();
  compareLau(SwiftFormatFilter::SAA_FIN);
  compareLau(SwiftFormatFilter::SAA_FILEACT);
  comparePkcs7();
}

}  // namespace Qirvo::Bench

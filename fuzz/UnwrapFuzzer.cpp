/*
 * Checks that signed messages unwrap to the one payment that was signed, or are refused. Each
 * input serves both as a whole message and as a list of changes to a genuine one. The LAU filter
 * runs for two services with a fixed key, the PKCS#7 filters with an identity made once and kept
 * for later runs.
 */
#include <cstdlib>

#include "Base64.h"
#include "Fuzzer.h"
#include "Identity.h"
#include "SSL/P7MFilter.h"
#include "SSL/SSLFilter.h"
#include "StringUtil.h"
#include "Swift/SwiftFormatFilter.h"

namespace Qirvo {
namespace {

constexpr std::string_view PAYMENT = "<pay>EUR 100,00</pay>";

// The headers are taken by value because a filter may write to them; each run thus starts from the
// caller's set. With asClient false the filter wraps, with true it unwraps.
std::string run(AbstractFilter& filter, std::string_view bytes, bool asClient, NameValueCollection headers = {}) {
  const WorkItem input{std::make_unique<ManagedBuffer>()};
  const WorkItem output{std::make_unique<ManagedBuffer>()};
  input.get()->copyFrom(bytes);
  filter.ProcessMessage(input, output, headers, asClient);
  return output.get()->str();
}

/// The key has signed nothing else, so no other content may ever be accepted.
void refuseAllButThePayment(AbstractFilter& filter, std::string_view message, const NameValueCollection& headers = {}) {
  try {
    if (run(filter, message, true, headers) != PAYMENT) std::abort();
  } catch (const std::runtime_error&) {
  }
}

/// The genuine message with the changes that the input spells, three bytes each: a position and the bits to flip.
std::string tampered(std::string message, std::string_view changes) {
  for (; changes.size() >= 3; changes.remove_prefix(3)) {
    const std::size_t position = static_cast<unsigned char>(changes[0]) << 8 | static_cast<unsigned char>(changes[1]);
    // The bytes 1, 2, 32 give position 1 * 256 + 2 = 258, which wraps to 58 in a message of 100
    // bytes, where the bit of value 32 flips. The message must not be empty, or the remainder has
    // no meaning.
    message[position % message.size()] ^= changes[2];
  }
  return message;
}

void unwrapLau(std::string_view input, const std::string& service) {
  SwiftFormatFilter filter;
  const NameValueCollection keyed{{"SERVICE", service}, {"LAUKEY", "key"}};
  refuseAllButThePayment(filter, input, keyed);
  refuseAllButThePayment(filter, tampered(run(filter, PAYMENT, false, keyed), input), keyed);
  try {
    // No key is given here, so the result is not compared with the payment; it only may not be
    // longer than the input.
    if (run(filter, input, true, {{"SERVICE", service}}).size() > input.size()) std::abort();
  } catch (const std::runtime_error&) {
  }
}

struct Pkcs7Peers {
  Pkcs7Peers() {
    p7m.addProperty(P7MFilter::P7MCERTFILENAME, bank.pkcs12());
    p7m.addProperty(P7MFilter::P7MCERTPASSWD, Testing::Identity::PASSWORD);
    p7m.addProperty(P7MFilter::P7MTRUSTEDCERTSFILE, bank.certificate());
    ssl.addProperty(SSLFilter::SSLTRUSTEDCERTSFILE, bank.certificate());
    // Stored decoded, so that tampered changes the bytes of the message itself rather than its
    // Base64 letters.
    genuine = Base64::decode(StringUtil::Replace(run(p7m, PAYMENT, false), "\n", ""));
  }

  const Testing::Identity bank{"bank"};
  P7MFilter p7m;
  SSLFilter ssl;
  std::string genuine;
};

void unwrapPkcs7(std::string_view input) {
  static Pkcs7Peers peers;
  refuseAllButThePayment(peers.p7m, input);
  refuseAllButThePayment(peers.ssl, input);
  // The same input again in Base64, so that the bytes get past the decoding.
  refuseAllButThePayment(peers.p7m, Base64::encode(input));
  refuseAllButThePayment(peers.ssl, Base64::encode(tampered(peers.genuine, input)));
}

}  // namespace

void fuzz(std::string_view input) {
  unwrapLau(input, SwiftFormatFilter::SAA_FIN);
  unwrapLau(input, SwiftFormatFilter::SAA_FILEACT);
  unwrapPkcs7(input);
}

}  // namespace Qirvo

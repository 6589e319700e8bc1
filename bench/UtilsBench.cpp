/*
 * Times the XML parser and the Base64 functions against the libraries beneath them, Xerces and
 * OpenSSL. It also checks that refusing a start tag crowded with attributes takes at most twice as
 * long as parsing an ordinary message of 2 MB. Inputs are built before the timing starts, and the
 * work refers to them by reference, so they must stay alive until the comparison returns.
 */
#include <openssl/evp.h>

#include <algorithm>
#include <random>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Base64.h"
#include "Comparison.h"
#include "Encodings.h"
#include "Narrow.h"
#include "Samples.h"
#include "XmlUtil.h"

namespace Qirvo::Bench {
namespace {

const unsigned char* bytesOf(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

void compareParsing() {
  const std::string message = Testing::paymentMessage();
  xercesc::XercesDOMParser parser;
  parser.setDoNamespaces(true);

  const auto ours = [&] { const DocumentPtr document{XmlUtil::DeserializeFromString(message)}; };
  const auto bare = [&] {
    parser.parse(xercesc::MemBufInputSource{bytesOf(message), message.size(), u"message"});
    // Adopting the document takes it from the parser, so it is freed within the run, as on our
    // side.
    const DocumentPtr document{parser.adoptDocument()};
  };
  compare("parse 2 KB / bare reused Xerces parser", ours, bare, atMost(1.2));
}

constexpr std::size_t TWO_MB = 2'000'000;

/// Many payments in one document, as a bulk file carries them.
std::string honestMessageOf(std::size_t size) {
  const std::string message = Testing::paymentMessage();
  const std::size_t from = message.find("<CdtTrfTxInf>");
  const std::size_t to = message.find("</CdtTrfTxInf>") + std::string_view{"</CdtTrfTxInf>"}.size();
  // The text starts with everything up to the end of the first payment. Copies of that payment
  // follow until the size is reached, and the rest of the message closes the open elements.
  std::string text = message.substr(0, to);
  while (text.size() < size) text += message.substr(from, to - from);
  return text + message.substr(to);
}

std::string crowdedElementOf(std::size_t attributes) {
  std::string text = "<Document";
  for (std::size_t i = 0; i < attributes; ++i) text += " a" + std::to_string(i) + "=''";
  return text + "/>";
}

/// Each attribute in a namespace of its own, which Xerces scans in time that grows with the square of their number.
std::string namespacedElementOf(std::size_t attributes) {
  std::string text = "<Document";
  for (std::size_t i = 0; i < attributes; ++i) {
    const std::string prefix = "p" + std::to_string(i);
    text += " xmlns:" + prefix + "='urn:" + prefix + "'";
  }
  // All these attributes share the local name a, and only their namespaces tell them apart.
  for (std::size_t i = 0; i < attributes; ++i) text += " p" + std::to_string(i) + ":a=''";
  return text + "/>";
}

// The work keeps a reference to the message, so the caller's string must outlive it.
Work refusing(const std::string& message) {
  return [&message] {
    try {
      XmlUtil::DeserializeFromString(message);
    } catch (const std::runtime_error&) {
      return;
    }
    // Reached only when parsing succeeds. A logic_error is not a runtime_error, so it cannot be
    // mistaken for a refusal.
    throw std::logic_error("A crowded start tag was parsed");
  };
}

void compareRefusing() {
  const std::string honest = honestMessageOf(TWO_MB);
  const std::string crowded = crowdedElementOf(200'000);
  // Only the element is encoded. The declaration stays as it is, so the parser has to change its
  // encoding after reading it.
  const std::string declared = "<?xml version='1.0' encoding='IBM037'?>" + Testing::encoded(u"IBM037", crowded);
  // As Java writes UTF-16 by default: big-endian, after a byte order mark, declared without a byte order.
  const std::string bigEndian =
      Testing::encoded(u"UTF-16BE", "\uFEFF<?xml version='1.0' encoding='UTF-16'?>" + namespacedElementOf(40'000));
  const auto parse = [&] { const DocumentPtr document{XmlUtil::DeserializeFromString(honest)}; };
  compare("refuse 2 MB of 200,000 attributes / parse 2 MB of payments", refusing(crowded), parse, atMost(2));
  compare("refuse them after a switch to IBM037 / parse 2 MB of payments", refusing(declared), parse, atMost(2));
  compare("refuse 40,000 namespaces and attributes in big-endian UTF-16 / parse 2 MB of payments", refusing(bigEndian),
          parse, atMost(2));
}

void compareBase64() {
  std::string bytes(1 << 20, '\0');
  // The generator has its default seed, so every execution encodes the same bytes.
  std::ranges::generate(bytes, [random = std::mt19937{}]() mutable { return static_cast<char>(random()); });
  const std::string text = Base64::encode(bytes);
  // EVP_EncodeBlock writes four characters for every three bytes, rounded up, and then a NUL. For
  // 1,048,576 bytes that is 1,398,104 characters and one more byte.
  std::vector<unsigned char> output(text.size() + 1);

  const auto encode = [&] { benchmark::DoNotOptimize(Base64::encode(bytes)); };
  const auto bareEncode = [&] { EVP_EncodeBlock(output.data(), bytesOf(bytes), narrow<int>(bytes.size())); };
  compare("Base64 encode 1 MB / EVP_EncodeBlock", encode, bareEncode, atMost(1.2));

  const auto decode = [&] { benchmark::DoNotOptimize(Base64::decode(text)); };
  const auto bareDecode = [&] { EVP_DecodeBlock(output.data(), bytesOf(text), narrow<int>(text.size())); };
  compare("Base64 decode 1 MB / EVP_DecodeBlock", decode, bareDecode, atMost(1.2));
}

}  // namespace

void runComparisons() {
  compareParsing();
  compareRefusing();
  compareBase64();
}

}  // namespace Qirvo::Bench

#include <openssl/evp.h>

#include <algorithm>
#include <random>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Base64.h"
#include "Comparison.h"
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
    const DocumentPtr document{parser.adoptDocument()};
  };
  compare("parse 2 KB / bare reused Xerces parser", ours, bare, atMost(1.2));
}

void compareBase64() {
  std::string bytes(1 << 20, '\0');
  std::ranges::generate(bytes, [random = std::mt19937{}]() mutable { return static_cast<char>(random()); });
  const std::string text = Base64::encode(bytes);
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
  compareBase64();
}

}  // namespace Qirvo::Bench

#include "Swift/SwiftFormatFilter.h"

#include "Base64.h"
#include "ChildProcess.h"
#include "FilterTesting.h"
#include "Sandbox.h"
#include "StringUtil.h"

namespace Qirvo::Testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr char KEY[] = "Abcd1234Abcd1234Abcd1234Abcd1234";
constexpr char FIN[] = "SAA_FIN";
constexpr char FILEACT[] = "SAA_FILEACT";
constexpr char NOT_AUTHENTICATED[] = "Message not authenticated";
const std::string MT103 = mt103("REF");
const std::string REQUEST = "<Saa>1</Saa>";

std::string lau(const char* service, bool asClient, const std::string& message, const std::string& key = KEY) {
  SwiftFormatFilter filter;
  return filtered(filter, message, asClient, {{"SERVICE", service}, {"LAUKEY", key}});
}

std::string opensslMac(const std::string& bytes, const char* form) {
  return outputOf({.arguments = {"openssl", "dgst", "-sha256", "-hmac", KEY, form}, .input = bytes});
}

/// The text with a FIN trailer over all of it.
std::string signedByOpenssl(const std::string& text) {
  return text + "{S:{MDG:" + StringUtil::ToUpper(opensslMac(text, "-r").substr(0, 64)) + "}}";
}

TEST(SwiftFormatFilter, SignsAsOpensslComputes) {
  EXPECT_EQ(lau(FIN, SERVER, MT103), signedByOpenssl(MT103));
  EXPECT_EQ(lau(FILEACT, SERVER, REQUEST),
            "\037000036" + Base64::encode(opensslMac(REQUEST, "-binary").substr(0, 16)) + REQUEST);
  EXPECT_EQ(lau(FILEACT, SERVER, REQUEST, ""), "\037000036" + std::string(24, '\0') + REQUEST);
}

TEST(SwiftFormatFilter, VerifiesWhateverItSigned) {
  const std::string payloads[] = {MT103, REQUEST, REQUEST + "\n", "\xEF\xBB\xBF" + REQUEST, "", std::string(9, '\0')};
  for (const char* service : {FIN, FILEACT}) {
    for (const std::string& payload : payloads) EXPECT_EQ(lau(service, CLIENT, lau(service, SERVER, payload)), payload);
  }
  EXPECT_THAT(traceText(), Not(HasSubstr(KEY)));
}

TEST(SwiftFormatFilter, RefusesAChangeToAnyByteOfContentOrSignature) {
  for (const char* service : {FIN, FILEACT}) {
    const std::string message = lau(service, SERVER, REQUEST);
    const std::size_t unprotectedEnd = service == FIN ? 2 : 0;
    for (std::size_t i = 0; i < message.size() - unprotectedEnd; ++i) {
      SCOPED_TRACE(service + std::to_string(i));
      std::string changed = message;
      changed[i] ^= 1;
      EXPECT_THROW(lau(service, CLIENT, changed), std::runtime_error);
    }
  }
}

TEST(SwiftFormatFilter, RefusesWhatIsNotAuthenticAndLeavesTheOutputAlone) {
  const std::string fin = lau(FIN, SERVER, MT103);
  const std::string fileAct = lau(FILEACT, SERVER, REQUEST);
  const std::string mac = fin.substr(MT103.size() + 8, 64);
  const struct {
    const char *name, *service;
    std::string message, key;
  } cases[] = {
      {"unsigned", FIN, MT103, KEY},
      {"other key", FIN, fin, "other"},
      {"lower case", FIN, StringUtil::Replace(fin, mac, StringUtil::ToLower(mac)), KEY},
      {"cut short", FIN, fin.substr(0, fin.size() - 3), KEY},
      {"signed, but no key here", FIN, lau(FIN, SERVER, MT103, ""), ""},
      {"earlier trailer", FIN, signedByOpenssl(MT103 + "{S:{SAC:}}"), KEY},
      {"header stripped", FILEACT, REQUEST, KEY},
      {"line feed added", FILEACT, fileAct + "\n", KEY},
      {"payload stripped", FILEACT, fileAct.substr(0, 31), KEY},
      {"empty", FILEACT, "", KEY},
      {"zero signature", FILEACT, lau(FILEACT, SERVER, REQUEST, ""), KEY},
      {"signed, but no key here", FILEACT, fileAct, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NameValueCollection headers{{"SERVICE", c.service}, {"LAUKEY", c.key}};
    const auto output = bufferWith("before");
    EXPECT_THROW_TEXT(SwiftFormatFilter{}.ProcessMessage(bufferWith(c.message), output, headers, CLIENT),
                      std::runtime_error, NOT_AUTHENTICATED);
    EXPECT_EQ(output.get()->view(), "before");
  }
  EXPECT_THROW_TEXT(lau(FILEACT, CLIENT, StringUtil::Replace(fileAct, "000036", "000000")), std::runtime_error,
                    "Incorrect message size specified in message");
}

TEST(SwiftFormatFilter, DropsWhatFollowsTheAuthenticatedFinText) {
  const std::string message = StringUtil::Replace(lau(FIN, SERVER, MT103), "{S:", "{S:{SAC:}") + "{4:more}";
  EXPECT_EQ(lau(FIN, CLIENT, message), MT103);
}

TEST(SwiftFormatFilter, RefusesToSignAFinMessageInItsReceivedForm) {
  const std::string plain =
      "{1:F01BANKBEBBAXXX2222123456}{2:O1031200260102BANKDEFFAXXX22221234562601021200N}"
      "{3:{108:MT103REF}{121:4f1a2b3c-5d6e-4f70-8a9b-0c1d2e3f4a5b}}{4:\r\n:20:REF-1\r\n:23B:CRED\r\n"
      ":32A:260102EUR1234,56\r\n:50K:/BE71096123456769\r\nJOHN DOE\r\n:59:/DE89370400440532013000\r\n"
      "JANE ROE\r\n:71A:SHA\r\n-}{5:{MAC:00000000}{CHK:1A2B3C4D5E6F}}";
  const std::string received = plain + "{S:{SAC:}{COP:P}}";
  for (const std::string key : {KEY, ""}) {
    NameValueCollection headers{{"SERVICE", FIN}, {"LAUKEY", key}};
    const auto output = bufferWith("before");
    EXPECT_THROW_TEXT(SwiftFormatFilter{}.ProcessMessage(bufferWith(received), output, headers, SERVER),
                      std::runtime_error, "FIN message already holds a trailer block [{S:] and cannot be signed");
    EXPECT_EQ(output.get()->view(), "before");
  }
  EXPECT_EQ(lau(FIN, SERVER, plain), signedByOpenssl(plain));
  EXPECT_EQ(lau(FIN, CLIENT, lau(FIN, SERVER, plain)), plain);
}

TEST(SwiftFormatFilter, WithoutAKeyUnwrapsOnlyStrictFileActMessages) {
  const std::string strict = lau(FILEACT, SERVER, REQUEST, "");
  EXPECT_EQ(lau(FILEACT, CLIENT, strict, ""), REQUEST);
  for (const std::string& message : {REQUEST, strict + "\n", strict.substr(0, 31)}) {
    EXPECT_EQ(lau(FILEACT, CLIENT, message, ""), message);
  }
  EXPECT_EQ(lau(FIN, CLIENT, MT103, ""), MT103);
}

TEST(SwiftFormatFilter, PassesOtherServicesThrough) {
  SwiftFormatFilter filter;
  for (const bool side : {CLIENT, SERVER}) {
    EXPECT_EQ(lau("SAE", side, MT103), MT103);
    EXPECT_EQ(lau("saa_fin", side, MT103), MT103);
    EXPECT_EQ(filtered(filter, MT103, side), MT103);
  }
}

TEST(SwiftFormatFilter, FramesOnlyWhatTheLengthFieldCanCount) {
  const std::string largest(999'999 - 24, 'x');
  EXPECT_EQ(lau(FILEACT, SERVER, largest).substr(1, 6), "999999");
  EXPECT_THROW_TEXT(lau(FILEACT, SERVER, largest + "x"), std::runtime_error, HasSubstr("too large"));
}

}  // namespace
}  // namespace Qirvo::Testing

/*
 * Runs one set of tests over two filters that sign with SERVER and verify with CLIENT, and holds
 * both against the openssl command line. What the filters sign must be verified by openssl, and
 * what openssl signs must be accepted by them. Identity supplies the certificates, keys and
 * PKCS#12 files, and the messages travel as Base64 text around DER. The fixture hides the
 * differing property prefixes, and the tests branch on IS_P7M where results differ. The tests at
 * the end concern SSLFilter alone.
 */
#include <openssl/err.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "Base64.h"
#include "ChildProcess.h"
#include "Files.h"
#include "FilterTesting.h"
#include "Identity.h"
#include "SSL/P7MFilter.h"
#include "SSL/SSLFilter.h"
#include "Sandbox.h"
#include "StringUtil.h"

namespace Qirvo::Testing {
namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The tabs belong to the messages. The text stops at the bracket because the reason that follows
// varies, so most tests match only this beginning.
constexpr char UNREADABLE[] = "Error\twhile reading pkcs7\tobject from\tBIO format : [";
constexpr char REFUSED[] = "Error\twhile verify data with code : [";
constexpr char PAYMENT[] = "<pay>EUR 100,00</pay>";

// Takes both line-broken and single-line text, since the line feeds are dropped before decoding.
std::string derOf(const std::string& message) { return Base64::decode(StringUtil::Replace(message, "\n", "")); }

// Passing options replaces the default, so a caller that adds some must repeat -nodetach to keep
// the content inside the signature. An empty list gives a detached signature.
std::string signedByOpenssl(const Identity& signer, const std::string& content,
                            const std::vector<std::string>& options = {"-nodetach"}) {
  Command sign{.arguments = {"openssl", "cms", "-sign", "-binary", "-outform", "DER", "-signer", signer.certificate(),
                             "-inkey", signer.key()},
               .input = content};
  // Appended last, which lets a test add a second -signer and -inkey pair to the first.
  sign.arguments.insert(sign.arguments.end(), options.begin(), options.end());
  return outputOf(sign);
}

// openssl breaks the text after 64 characters and ends it with a line feed, the form against which
// the filters' own output is measured.
std::string inBase64Lines(const std::string& der) {
  return outputOf({.arguments = {"openssl", "base64"}, .input = der});
}

template <class Filter>
class Pkcs7 : public ::testing::Test {
 protected:
  static constexpr bool IS_P7M = std::is_same_v<Filter, P7MFilter>;

  // Puts the filter's prefix before the property, so CertFileName becomes P7MCertFileName or
  // SSLCertFileName.
  static std::string named(const char* property) { return (IS_P7M ? "P7M" : "SSL") + std::string{property}; }

  static Filter signingWith(const std::string& file, const std::string& password = Identity::PASSWORD) {
    return configured<Filter>({{named("CertFileName"), file}, {named("CertPasswd"), password}});
  }
  static Filter trusting(const std::string& file) { return configured<Filter>({{named("TrustedCertsFile"), file}}); }

  // Serves both as signer and as the root of trust: other identities can be issued by it, and
  // trusting its certificate then covers them too.
  const Identity m_Bank{"bank"};
};

using Filters = ::testing::Types<P7MFilter, SSLFilter>;
// The empty last argument is for the macro's variadic part, which some compilers warn about when
// it is left out.
TYPED_TEST_SUITE(Pkcs7, Filters, );

TYPED_TEST(Pkcs7, SignsWhatOpensslVerifies) {
  auto signer = this->signingWith(this->m_Bank.pkcs12());
  auto verifier = this->trusting(this->m_Bank.certificate());
  // The contents cover nothing at all, a block of zero bytes, and a long non-ASCII text with mixed
  // line ends, all of which must come back byte for byte.
  const std::string contents[] = {PAYMENT, "", std::string(8192, '\0'), std::string(100'001, '\xE9') + "\r\n\n"};
  for (const std::string& content : contents) {
    SCOPED_TRACE(content.size());
    const std::string message = filtered(signer, content, SERVER);
    const std::string der = derOf(message);
    // SSLFilter leaves out the final line feed that openssl writes and P7MFilter keeps it, so it
    // is added for the former before comparing.
    EXPECT_EQ(message + (this->IS_P7M ? "" : "\n"), inBase64Lines(der));
    // Without -binary openssl would treat the content as text and translate its line ends, and the
    // comparison with the original could fail.
    EXPECT_EQ(outputOf({.arguments = {"openssl", "smime", "-verify", "-binary", "-inform", "DER", "-CAfile",
                                      this->m_Bank.certificate()},
                        .input = der}),
              content);
    EXPECT_EQ(filtered(verifier, message, CLIENT), content);
  }

  const std::string der = derOf(filtered(signer, PAYMENT, SERVER));
  // Pins the digest to SHA-1 and requires signed attributes, which a successful verification alone
  // would not reveal.
  EXPECT_THAT(outputOf({.arguments = {"openssl", "asn1parse", "-inform", "DER"}, .input = der}),
              AllOf(HasSubstr(":sha1\n"), HasSubstr(":contentType"), HasSubstr(":messageDigest")));
  // The password passes through the filter on each signing and must not turn up in the trace.
  EXPECT_THAT(traceText(), Not(HasSubstr(Identity::PASSWORD)));
}

TYPED_TEST(Pkcs7, VerifiesWhatOpensslSigns) {
  // Issued by the bank, so a verifier that knows only the bank has to build the chain from the
  // certificate inside the message.
  const Identity branch{"branch", &this->m_Bank};
  auto verifier = this->trusting(this->m_Bank.certificate());
  for (const char* digest : {"md5", "sha1", "sha256"}) {
    SCOPED_TRACE(digest);
    const std::string der = signedByOpenssl(branch, PAYMENT, {"-nodetach", "-md", digest});
    const std::string lines = inBase64Lines(der);
    // The same signature in five spellings: lines as openssl writes them, without the last line
    // feed, with CRLF, as one long line, and as one line with a line feed at its end.
    for (const std::string& text : {lines, lines.substr(0, lines.size() - 1), StringUtil::Replace(lines, "\n", "\r\n"),
                                    Base64::encode(der), Base64::encode(der) + "\n"}) {
      EXPECT_EQ(filtered(verifier, text, CLIENT), PAYMENT);
      EXPECT_TRUE(TypeParam::IsSigned(text));
    }
  }

  // The branch's issuer is not in this file. Trusting a certificate directly is enough, even if it
  // is not a root.
  auto trustsOnlyTheBranch = this->trusting(branch.certificate());
  EXPECT_EQ(filtered(trustsOnlyTheBranch, inBase64Lines(signedByOpenssl(branch, PAYMENT)), CLIENT), PAYMENT);
}

TYPED_TEST(Pkcs7, RefusesWhatIsNotSoundlySigned) {
  const Identity& bank = this->m_Bank;
  const Identity stranger{"stranger"};
  // Its validity is already over. It is issued by the trusted bank, so expiry is the only reason
  // left to refuse it.
  const Identity retired{"retired", &bank, -1};
  const std::string sound = signedByOpenssl(bank, PAYMENT);
  std::string forged = sound;
  // The signature value ends the DER data, so flipping one bit in the last byte spoils the
  // signature but leaves the structure readable. The refusal therefore comes from verifying and
  // not from parsing.
  forged.back() ^= 1;
  const std::string data =
      outputOf({.arguments = {"openssl", "cms", "-data_create", "-outform", "DER"}, .input = PAYMENT});

  // The cases fall into three groups: readable but failing verification, readable without a usable
  // signature, and not readable at all. Changing 100,00 to 900,00 keeps the length, so the DER
  // lengths still hold. With two signers, one untrusted signer is enough for a refusal.
  const struct {
    const char* name;
    std::string der;
    ::testing::Matcher<std::string> error;
  } cases[] = {
      {"changed content", StringUtil::Replace(sound, "100,00", "900,00"), StartsWith(REFUSED)},
      {"changed signature", forged, StartsWith(REFUSED)},
      {"untrusted", signedByOpenssl(stranger, PAYMENT), std::string{REFUSED} + "self-signed certificate]"},
      {"expired", signedByOpenssl(retired, PAYMENT), std::string{REFUSED} + "certificate has expired]"},
      {"one of two untrusted",
       signedByOpenssl(bank, PAYMENT, {"-nodetach", "-signer", stranger.certificate(), "-inkey", stranger.key()}),
       StartsWith(REFUSED)},
      {"without certificate", signedByOpenssl(bank, PAYMENT, {"-nodetach", "-nocerts"}), StartsWith(REFUSED)},
      {"detached", signedByOpenssl(bank, PAYMENT, {}), "PKCS7 is detached and we don't suport this for the moment"},
      {"plain data", data, "There are no signatures on this data "},
      {"signed data without a signer", Base64::decode("MCgGCSqGSIb3DQEHAqAbMBkCAQExADAQBgkqhkiG9w0BBwGgAwQBeDEA"),
       "There are no signatures on this data "},
      {"cut short", sound.substr(0, sound.size() - 9), StartsWith(UNREADABLE)},
      {"garbage", PAYMENT, StartsWith(UNREADABLE)},
      {"empty", "", StartsWith(UNREADABLE)},
  };
  auto verifier = this->trusting(bank.certificate());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW_TEXT(filtered(verifier, inBase64Lines(c.der), CLIENT), std::runtime_error, c.error);
    // OpenSSL keeps its errors in a queue per thread. An entry left over from one refusal could be
    // reported as the reason for a later, unrelated one.
    EXPECT_EQ(ERR_peek_error(), 0U);
  }
  // The verifier that refused all the cases above must still accept a sound message.
  EXPECT_EQ(filtered(verifier, inBase64Lines(sound), CLIENT), PAYMENT);

  // IsSigned returns false for a readable object without signatures but throws for text that is no
  // such object, so callers have to expect both.
  EXPECT_FALSE(TypeParam::IsSigned(inBase64Lines(data)));
  EXPECT_THROW_TEXT(TypeParam::IsSigned(PAYMENT), std::runtime_error, StartsWith(UNREADABLE));
}

TYPED_TEST(Pkcs7, LeavesWhatItRefusedInItsOwnOutputButNotInAChains) {
  const std::string changed =
      inBase64Lines(StringUtil::Replace(signedByOpenssl(this->m_Bank, PAYMENT), "100,00", "900,00"));
  auto verifier = this->trusting(this->m_Bank.certificate());
  FilterChain chain = chainOf({{this->IS_P7M ? FilterType::P7M : FilterType::SSL,
                                {{this->named("TrustedCertsFile"), this->m_Bank.certificate()}}}});
  // The filter on its own has already written the altered content when it throws, so its output
  // must not be used after an exception. The chain leaves the caller's buffer as it was.
  const struct {
    AbstractFilter& filter;
    const char* output;
  } cases[] = {{verifier, "<pay>EUR 900,00</pay>"}, {chain, "before"}};
  for (const auto& c : cases) {
    NameValueCollection headers;
    const auto output = bufferWith("before");
    EXPECT_THROW_TEXT(c.filter.ProcessMessage(bufferWith(changed), output, headers, CLIENT), std::runtime_error,
                      StartsWith(REFUSED));
    EXPECT_EQ(output.get()->view(), c.output);
  }
}

TYPED_TEST(Pkcs7, TrustsOnlyTheFileThatItIsGiven) {
  const std::string message = inBase64Lines(signedByOpenssl(this->m_Bank, PAYMENT));
  // The system's default trust store holds the signer, and must be left as it was for the tests after this one.
  const struct DefaultTrust {
    // OpenSSL reads this variable to find its default trust file. Pointing it at the signer makes
    // the test fail if a filter falls back on that store.
    explicit DefaultTrust(const std::string& file) { setenv("SSL_CERT_FILE", file.c_str(), 1); }
    // A copy would unset the variable when it is destroyed, while the original still relies on it.
    DefaultTrust(const DefaultTrust&) = delete;
    DefaultTrust& operator=(const DefaultTrust&) = delete;
    ~DefaultTrust() { unsetenv("SSL_CERT_FILE"); }
  } defaultTrust{this->m_Bank.certificate()};
  const TemporaryFolder folder;

  // With no file configured nobody is trusted, not even a signer in the default store.
  TypeParam withoutFile;
  EXPECT_THROW_TEXT(filtered(withoutFile, message, CLIENT), std::runtime_error, StartsWith(REFUSED));
  // The file does not exist yet, and the error has to name it. The same verifier is used to the
  // end, so each later result shows that the file is read anew for each message.
  auto verifier = this->trusting(folder / "trusted.pem");
  EXPECT_THROW_TEXT(filtered(verifier, message, CLIENT), std::runtime_error, HasSubstr("trusted.pem]"));

  const std::string other = readFile(Identity{"other"}.certificate());
  // The signer comes second in the file, so reading only the first certificate would not be
  // enough.
  folder.write("trusted.pem", other + readFile(this->m_Bank.certificate()));
  EXPECT_EQ(filtered(verifier, message, CLIENT), PAYMENT);
  folder.write("trusted.pem", other);
  EXPECT_THROW_TEXT(filtered(verifier, message, CLIENT), std::runtime_error, StartsWith(REFUSED));
}

TYPED_TEST(Pkcs7, SignsWithTheFileAndPasswordOfTheMoment) {
  const std::string file = this->m_Bank.pkcs12();
  auto signer = this->signingWith(file);
  // This first signing gives the filter the chance to hold on to the old key. Replacing the file
  // under the same name then shows that it does not.
  filtered(signer, PAYMENT, SERVER);

  const Identity successor{"successor"};
  // The replacement is also written with -legacy, so files encrypted with the older algorithms
  // must be readable too.
  std::filesystem::copy_file(successor.pkcs12({"-legacy"}), file, std::filesystem::copy_options::overwrite_existing);
  auto verifier = this->trusting(successor.certificate());
  EXPECT_EQ(filtered(verifier, filtered(signer, PAYMENT, SERVER), CLIENT), PAYMENT);

  // Adding the property again replaces its value, and the next signing must already use the wrong
  // password.
  signer.addProperty(this->named("CertPasswd"), "guess");
  EXPECT_THROW(filtered(signer, PAYMENT, SERVER), std::runtime_error);
}

TYPED_TEST(Pkcs7, SaysWhyItCannotSign) {
  const bool p7m = this->IS_P7M;
  const auto cannotOpen = StartsWith(p7m ? "Error while open file for read public key : ["
                                         : "An error occured while opening the certificate file [absent] for read : [");
  const auto cannotParse = AllOf(
      StartsWith(p7m ? "Error\twhile parse pkcs12 object  : [" : "An error occured while parsing pkcs12 object : ["),
      EndsWith(p7m ? "]" : "]. Check the password used for certificate."));
  // Takes the filter by value so that a temporary can be passed in and is still a modifiable
  // object for filtered.
  const auto sign = [](auto filter) { filtered(filter, PAYMENT, SERVER); };

  EXPECT_THROW_TEXT(sign(this->signingWith("absent")), std::runtime_error, cannotOpen);
  EXPECT_THROW_TEXT(sign(this->signingWith(this->m_Bank.pkcs12(), "guess")), std::runtime_error, cannotParse);
  // A file without a private key and, below, a plain certificate give the same error as a wrong
  // password, so the message alone does not tell these causes apart.
  EXPECT_THROW_TEXT(sign(this->signingWith(this->m_Bank.pkcs12({"-nokeys"}))), std::runtime_error, cannotParse);
  EXPECT_THROW_TEXT(sign(this->signingWith(this->m_Bank.certificate())), std::runtime_error, cannotParse);
  EXPECT_THROW(sign(TypeParam{}), std::runtime_error);
  // The file does not exist either, yet the missing password is what gets reported: parameters are
  // checked before the file is opened.
  EXPECT_THROW_TEXT(sign(configured<TypeParam>({{this->named("CertFileName"), "absent"}})), std::invalid_argument,
                    "Required parameter missing : " + this->named("CERTPASSWD"));
}

TYPED_TEST(Pkcs7, SignsADocumentAndUnpacksIntoOne) {
  auto signer = this->signingWith(this->m_Bank.pkcs12());
  auto verifier = this->trusting(this->m_Bank.certificate());
  NameValueCollection headers;
  const DocumentPtr payment = parsed(PAYMENT);
  const auto message = bufferWith();
  signer.ProcessMessage(payment.get(), message, headers, SERVER);

  const DocumentPtr target = parsed("<envelope><kept/></envelope>");
  verifier.ProcessMessage(message, target.get(), headers, CLIENT);
  const std::string encoded = Base64::encode(XmlUtil::SerializeToString(payment.get()));
  // P7MFilter adds the content to the existing document as Base64 in a TIFF element and keeps what
  // was there, while SSLFilter replaces the root with the signed document.
  EXPECT_EQ(rootOf(target), this->IS_P7M ? "<envelope><kept/><TIFF>" + encoded + "</TIFF></envelope>" : PAYMENT);

  // Signing from a document works only with SERVER and unpacking into one only with CLIENT. The
  // opposite methods are refused.
  EXPECT_THROW(signer.ProcessMessage(payment.get(), message, headers, CLIENT), FilterInvalidMethod);
  EXPECT_THROW(verifier.ProcessMessage(message, target.get(), headers, SERVER), FilterInvalidMethod);
  // The cast selects the overload that takes a document, which a bare nullptr would not do
  // clearly.
  EXPECT_THROW_TEXT(verifier.ProcessMessage(message, static_cast<xercesc::DOMDocument*>(nullptr), headers, CLIENT),
                    std::logic_error, "You must supply a valid DOMDocument to ProcessMessage");
}

TYPED_TEST(Pkcs7, CopiesWorkSideBySide) {
  auto filter = this->signingWith(this->m_Bank.pkcs12());
  filter.addProperty(this->named("TrustedCertsFile"), this->m_Bank.certificate());
  const auto signAndVerify = [](AbstractFilter& own) {
    EXPECT_EQ(filtered(own, filtered(own, PAYMENT, SERVER), CLIENT), PAYMENT);
  };
  // Using the filter before it is copied means that the threads start from copies of one that has
  // already signed and verified.
  signAndVerify(filter);
  // Declared after signAndVerify and so destroyed before it. The destructor of jthread joins,
  // which keeps the captured reference valid until the last thread has finished.
  std::vector<std::jthread> threads;
  for (int i = 0; i < 4; ++i) {
    // Each thread owns its copy. The lambda is mutable because signing needs a filter that is not
    // const.
    threads.emplace_back([&signAndVerify, copy = filter]() mutable {
      for (int n = 0; n < 10; ++n) signAndVerify(copy);
    });
  }
}

TEST(SSLFilterDeathTest, CanBeTerminatedTwice) {
  // Terminating is final, so it gets a process of its own.
  const auto shutDown = [] {
    const SSLFilter filter;
    SSLFilter::Terminate();
    SSLFilter::Terminate();
    // Ends the process without static destructors or exit handlers, so the exit code 0 shows only
    // that both calls returned.
    std::_Exit(0);
  };
  EXPECT_EXIT(shutDown(), ::testing::ExitedWithCode(0), "");
}

TEST(SSLFilter, RefusesATextThatAsksForAPasswordWithoutWaitingForOne) {
  // Were the library to ask, it would wait at the terminal or, without one, on this pipe, which never ends.
  int silent[2];
  ASSERT_EQ(pipe(silent), 0);
  // Standard input becomes the reading end while the writing end stays open, so a read would block
  // instead of seeing the end of the input.
  ASSERT_EQ(dup2(silent[0], STDIN_FILENO), STDIN_FILENO);
  // These are the PEM headers of an encrypted block, for which OpenSSL would normally ask for a
  // password. The body that follows is an ordinary sound message, so only the headers can cause
  // the refusal.
  const std::string claim = "Proc-Type: 4,ENCRYPTED\nDEK-Info: AES-128-CBC,00112233445566778899AABBCCDDEEFF\n\n";
  const Identity bank{"bank"};
  const std::string message = claim + inBase64Lines(signedByOpenssl(bank, PAYMENT));
  auto verifier = configured<SSLFilter>({{"SSLTrustedCertsFile", bank.certificate()}});
  EXPECT_THROW_TEXT(filtered(verifier, message, CLIENT), std::runtime_error, StartsWith(UNREADABLE));
  EXPECT_THROW_TEXT(SSLFilter::IsSigned(message), std::runtime_error, StartsWith(UNREADABLE));
}

TEST(SSLFilter, BreaksOneLongLineIntoPemLines) {
  const std::string line(64, 'A');
  // The 130 characters of the first text become 64, 64 and 2, and 128 get a single break with none
  // at the end. A text that already contains a line feed is left alone, even where one of its
  // lines is 128 long.
  const struct {
    std::string text, expected;
  } cases[] = {{line + line + "BB", line + "\r\n" + line + "\r\nBB"},
               {line + line, line + "\r\n" + line},
               {line, line},
               {line + "\n" + line + line, line + "\n" + line + line}};
  // Copies each case, because Hack64bLines changes the text in place.
  for (auto [text, expected] : cases) {
    SSLFilter::Hack64bLines(text);
    EXPECT_EQ(text, expected);
  }
}

}  // namespace
}  // namespace Qirvo::Testing

#include "Xslt/FunctionUrl.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "Base64.h"
#include "ChildProcess.h"
#include "Expectations.h"
#include "Loopback.h"
#include "Stylesheets.h"
#include "Waiting.h"

namespace {
std::string trustedCertificate;
}

// The function trusts only the system's authorities, so the tests step in where it obtains its handle.
extern "C" [[gnu::visibility("default")]] CURL* curl_easy_init() {
  CURL* handle = reinterpret_cast<CURL* (*)()>(::dlsym(RTLD_NEXT, "curl_easy_init"))();
  if (!trustedCertificate.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, trustedCertificate.c_str());
  return handle;
}

namespace Qirvo {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

/// Gives every request the same answer.
class WebServer {
 public:
  explicit WebServer(const std::string& statusAndHeaders, const std::string& body = {})
      : m_Answer("HTTP/1.0 " + statusAndHeaders + "\r\n\r\n" + body) {
    ::listen(m_Socket.descriptor(), SOMAXCONN);
    m_Thread = std::jthread{[this] { serve(); }};
  }
  ~WebServer() { ::shutdown(m_Socket.descriptor(), SHUT_RDWR); }

  std::string address() const { return "127.0.0.1:" + std::to_string(m_Socket.port()); }
  std::string url() const { return "http://" + address() + "/"; }

 private:
  void serve() const {
    for (int client = 0; (client = ::accept(m_Socket.descriptor(), nullptr, nullptr)) >= 0; ::close(client)) {
      std::string request;
      for (char byte = 0; !request.ends_with("\r\n\r\n") && ::read(client, &byte, 1) == 1;) request += byte;
      ::send(client, m_Answer.data(), m_Answer.size(), MSG_NOSIGNAL);
    }
  }

  Testing::LoopbackSocket m_Socket{SOCK_STREAM};
  std::string m_Answer;
  std::jthread m_Thread;
};

struct FunctionUrlTest : testing::Test, Testing::Stylesheets {
  FunctionUrlTest() { ::setenv("no_proxy", "*", 1); }
  ~FunctionUrlTest() override {
    FunctionUrl::SSLCertificateFileName = FunctionUrl::SSLCertificatePasswd = trustedCertificate = "";
  }

  std::string get(const std::string& url) { return Base64::decode(valueOf("q:url-get('" + url + "')")); }
};

TEST_F(FunctionUrlTest, GivesTheWholeBodyAfterRedirections) {
  const std::string body = std::string(100'000, '\0') + "\xFF";
  const WebServer server{"200 OK", body};
  const WebServer moved{"302 Found\r\nLocation: " + server.url(), "not this"};
  EXPECT_TRUE(get(moved.url()) == body);
  EXPECT_EQ(get(WebServer{"204 No Content"}.url()), "");
}

TEST_F(FunctionUrlTest, AnErrorStatusIsAFailureThatHidesThePassword) {
  for (const std::string status : {"400", "401", "503"}) {
    const WebServer server{status + " No", "an error page"};
    EXPECT_THROW_TEXT(
        get("http://user:secret@" + server.address()), std::runtime_error,
        AllOf(StartsWith("Failed to get [http://user:"), HasSubstr("error: " + status), Not(HasSubstr("secret"))));
  }
}

TEST_F(FunctionUrlTest, FetchesOnlyHttpAndHttps) {
  const std::string file = "file://" + folder.write("secret.txt", "secret");
  const WebServer toFile{"302 Found\r\nLocation: " + file};
  const WebServer toFtp{"302 Found\r\nLocation: ftp://127.0.0.1:1/"};
  for (const std::string& url : {file, toFile.url(), toFtp.url()}) {
    EXPECT_THROW_TEXT(get(url), std::runtime_error, StartsWith("Failed to get [" + url + "] code [1] error ["));
  }
}

TEST_F(FunctionUrlTest, ShowsItsCertificateOnlyToAServerThatVerifies) {
  Testing::outputOf({.arguments = {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                                   "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-passout",
                                   "pass:opensesame", "-keyout", "both.pem", "-out", "both.pem"},
                     .folder = folder.path()});
  const std::string port = std::to_string(Testing::reservePort());
  const std::string address = "127.0.0.1:" + port;
  const Testing::ChildProcess server{
      {.arguments = {"openssl", "s_server", "-www", "-accept", address, "-cert", "both.pem", "-pass", "pass:opensesame",
                     "-Verify", "1", "-CAfile", "both.pem"},
       .folder = folder.path()}};
  ASSERT_TRUE(Testing::eventually([&] { return server.output().find("ACCEPT") != std::string::npos; }));

  const std::string url = "https://" + address + "/";
  FunctionUrl::SSLCertificateFileName = folder / "both.pem";
  FunctionUrl::SSLCertificatePasswd = "wrong";
  EXPECT_THROW_TEXT(get(url), std::runtime_error, StartsWith("Failed to get [" + url + "] code [58]"));
  FunctionUrl::SSLCertificatePasswd = "opensesame";
  EXPECT_THROW_TEXT(get(url), std::runtime_error,
                    StartsWith("Failed to get [" + url + "] code [60] error [SSL certificate problem"));

  trustedCertificate = folder / "both.pem";
  EXPECT_THAT(get(url), HasSubstr("Subject: CN=127.0.0.1")) << "the server's page shows the client's certificate";
  EXPECT_THROW_TEXT(get("https://localhost:" + port), std::runtime_error,
                    AllOf(HasSubstr("code [60]"), HasSubstr("host name")));
}

}  // namespace
}  // namespace Qirvo

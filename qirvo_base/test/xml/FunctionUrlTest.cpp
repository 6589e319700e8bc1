/*
 * Checks the XSLT extension function that fetches a URL, against servers on the loopback
 * interface. Most of them are a minimal HTTP server with a thread of its own, while the TLS test
 * runs openssl as a child process. The function takes its time-outs and client certificate from
 * static settings, which tests change and the fixture's destructor puts back. A replacement for
 * curl_easy_init lets a test add a trusted certificate, and two helpers measure peak memory to
 * show that an oversized body is not collected.
 */
#include "Xslt/FunctionUrl.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "Base64.h"
#include "ChildProcess.h"
#include "Expectations.h"
#include "Loopback.h"
#include "ManagedBuffer.h"
#include "Stylesheets.h"
#include "Waiting.h"

namespace {
// While this is empty, handles keep libcurl's default authorities.
std::string trustedCertificate;
}

// The function trusts only the system's authorities, so the tests step in where it obtains its handle.
extern "C" [[gnu::visibility("default")]] CURL* curl_easy_init() {
  // RTLD_NEXT looks up the definition that follows this one in the search order, which is
  // libcurl's own. A plain call by name would come back here and recurse without end.
  CURL* handle = reinterpret_cast<CURL* (*)()>(::dlsym(RTLD_NEXT, "curl_easy_init"))();
  if (!trustedCertificate.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, trustedCertificate.c_str());
  return handle;
}

namespace Qirvo {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

/// Gives every request the same answer: the body, as many times as asked, for as long as the client takes it.
class WebServer {
 public:
  explicit WebServer(const std::string& statusAndHeaders, const std::string& body = {}, std::size_t times = 1)
      : m_Head("HTTP/1.0 " + statusAndHeaders + "\r\n\r\n"), m_Body(body), m_Times(times) {
    ::listen(m_Socket.descriptor(), SOMAXCONN);
    // Started last, because the thread uses the other members at once and the socket must already
    // be listening.
    m_Thread = std::jthread{[this] { serve(); }};
  }
  // On Linux the shutdown makes a blocked accept fail, which ends the serving loop. The thread is
  // the last member and so is destroyed first: it is joined while the socket and the strings still
  // exist.
  ~WebServer() { ::shutdown(m_Socket.descriptor(), SHUT_RDWR); }

  std::string address() const { return "127.0.0.1:" + std::to_string(m_Socket.port()); }
  std::string url() const { return "http://" + address() + "/"; }

 private:
  void serve() const {
    // Clients are served one after another. The loop's last clause closes the connection, and that
    // close is what marks the end of a body sent without a Content-Length.
    for (int client = 0; (client = ::accept(m_Socket.descriptor(), nullptr, nullptr)) >= 0; ::close(client)) {
      std::string request;
      // Reads up to the blank line that ends the request's headers. It also stops when the client
      // closes or the read fails.
      for (char byte = 0; !request.ends_with("\r\n\r\n") && ::read(client, &byte, 1) == 1;) request += byte;
      bool sent = send(client, m_Head);
      for (std::size_t time = 0; sent && time < m_Times; ++time) sent = send(client, m_Body);
    }
  }

  static bool send(int client, const std::string& bytes) {
    // An empty body counts as sent. MSG_NOSIGNAL turns a client that has hung up into a failed
    // call, where SIGPIPE would otherwise end the test process. A partial send also counts as
    // failure and stops the repetition.
    return bytes.empty() || ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL) == std::ssize(bytes);
  }

  Testing::LoopbackSocket m_Socket{SOCK_STREAM};
  std::string m_Head;
  std::string m_Body;
  std::size_t m_Times;
  std::jthread m_Thread;
};

/// The most memory that the process has held since it was last reset here, in bytes.
std::size_t peakMemory(bool reset) {
  // Writing 5 resets the kernel's high-water mark to the memory resident now. The temporary stream
  // closes at the end of the statement, so the reset takes effect before the status is read.
  if (reset) std::ofstream{"/proc/self/clear_refs"} << "5";
  std::ifstream status{"/proc/self/status"};
  for (std::string line; std::getline(status, line);) {
    // The kernel reports this line in units of 1024 bytes, so a figure of 2048 gives 2097152.
    if (line.starts_with("VmHWM:")) return std::stoul(line.substr(6)) * 1024;
  }
  throw std::runtime_error("The system does not tell the process's peak memory");
}

/// How far the work raises the process's peak memory, in bytes. Memory that the allocator kept from earlier work is
/// given back first, or the work could reuse it unseen.
std::size_t peakGrowth(const std::function<void()>& work) {
  ::malloc_trim(0);
  const std::size_t before = peakMemory(true);
  work();
  return peakMemory(false) - before;
}

struct FunctionUrlTest : testing::Test, Testing::Stylesheets {
  // The asterisk makes libcurl bypass a proxy set in the environment, which could not reach these
  // loopback servers.
  FunctionUrlTest() { ::setenv("no_proxy", "*", 1); }
  ~FunctionUrlTest() override {
    FunctionUrl::SSLCertificateFileName = FunctionUrl::SSLCertificatePasswd = trustedCertificate = "";
    FunctionUrl::ConnectTimeout = std::chrono::seconds{30};
    FunctionUrl::TotalTimeout = std::chrono::seconds{120};
  }

  // The function gives the body in Base64, as XML text cannot hold arbitrary bytes. The URL is
  // pasted into a quoted XPath string inside an attribute, so it must not contain quotes,
  // ampersands or angle brackets.
  std::string get(const std::string& url) { return Base64::decode(valueOf("q:url-get('" + url + "')")); }
};

TEST_F(FunctionUrlTest, GivesTheWholeBodyAfterRedirections) {
  const std::string body = std::string(100'000, '\0') + "\xFF";
  const WebServer server{"200 OK", body};
  const WebServer moved{"302 Found\r\nLocation: " + server.url(), "not this"};
  // Compared inside EXPECT_TRUE so that a failure does not print 100,001 bytes, most of them zero.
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

TEST_F(FunctionUrlTest, GivesUpOnAServerThatDoesNotAnswerInTime) {
  // The kernel completes a connection for a listening socket, and holds back the next once its queue is full.
  const Testing::LoopbackSocket silent{SOCK_STREAM};
  ::listen(silent.descriptor(), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(silent.port()) + "/";
  // Far below the connect time-out of 30 seconds, so the total one must be what ends the fetch.
  // The connection itself succeeds in the kernel, although nobody accepts it.
  FunctionUrl::TotalTimeout = std::chrono::milliseconds{1500};
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_THROW_TEXT(get(url), std::runtime_error,
                    StartsWith("Failed to get [" + url + "] code [28] error [the total time-out of 1500 ms passed: "));
  const auto waited = std::chrono::steady_clock::now() - asked;
  EXPECT_GE(waited, std::chrono::milliseconds{1400});
  EXPECT_LT(waited, std::chrono::seconds{10}) << "the fetch outlasted its total time-out";

  const Testing::LoopbackSocket first{SOCK_STREAM};
  const Testing::LoopbackSocket second{SOCK_STREAM};
  // These connections fill the queue of the silent server, so the next handshake cannot complete.
  // They are non-blocking because a connect that is held back would otherwise stall the test
  // itself.
  for (const auto* queued : {&first, &second}) {
    ::fcntl(queued->descriptor(), F_SETFL, O_NONBLOCK);
    const sockaddr_in address{.sin_family = AF_INET,
                              .sin_port = htons(static_cast<std::uint16_t>(silent.port())),
                              .sin_addr = {htonl(INADDR_LOOPBACK)},
                              .sin_zero = {}};
    ::connect(queued->descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  }
  // Now the connect time-out is the shorter one, and the message must name it although the libcurl
  // code is the same 28.
  FunctionUrl::ConnectTimeout = std::chrono::seconds{1};
  FunctionUrl::TotalTimeout = std::chrono::seconds{30};
  EXPECT_THROW_TEXT(get(url), std::runtime_error,
                    StartsWith("Failed to get [" + url + "] code [28] error [the connect time-out of 1 s passed: "));
}

TEST_F(FunctionUrlTest, StopsReceivingABodyLongerThanABufferMayHold) {
  const std::string megabyte(1 << 20, 'x');
  // Both offer 300 MiB, or 314572800 bytes, but only the second says so beforehand. The first can
  // be recognised as too long only while it arrives, within its 25th megabyte: 25 times 1048576 is
  // 26214400, five more than the maximum.
  const WebServer endless{"200 OK", megabyte, 300};
  const WebServer announced{"200 OK\r\nContent-Length: 314572800", megabyte, 300};
  const std::size_t growth = peakGrowth([&] {
    for (const WebServer* server : {&endless, &announced}) {
      EXPECT_THROW_TEXT(get(server->url()), std::runtime_error,
                        AllOf(StartsWith("Failed to get [" + server->url() + "] code ["),
                              HasSubstr("error [the body is longer than the maximum of 26214395 bytes]")));
    }
  });
  // What holding the maximum takes, sanitizers' bookkeeping included.
  static std::string held;
  const std::size_t oneBody = peakGrowth([] { held.assign(ManagedBuffer::DEFAULT_MAX_SIZE, 'x'); });
  std::string{}.swap(held);
  // Four times the maximum is about 105 million bytes, a third of what each server offers, so a
  // fetch that collected the whole body would exceed it.
  EXPECT_LT(growth, 4 * oneBody);
  EXPECT_EQ(get(WebServer{"200 OK", megabyte, 10}.url()).size(), 10 * megabyte.size());
}

TEST_F(FunctionUrlTest, FetchesOnlyHttpAndHttps) {
  const std::string file = "file://" + folder.write("secret.txt", "secret");
  const WebServer toFile{"302 Found\r\nLocation: " + file};
  const WebServer toFtp{"302 Found\r\nLocation: ftp://127.0.0.1:1/"};
  // Code 1 is libcurl's unsupported protocol. The redirections show that the restriction also
  // holds for where a server sends the client, and the message names the URL that was asked for,
  // not the target.
  for (const std::string& url : {file, toFile.url(), toFtp.url()}) {
    EXPECT_THROW_TEXT(get(url), std::runtime_error, StartsWith("Failed to get [" + url + "] code [1] error ["));
  }
}

TEST_F(FunctionUrlTest, ShowsItsCertificateOnlyToAServerThatVerifies) {
  // One self-signed certificate and its encrypted key go into a single file, which serves as the
  // server's identity, the client's identity and the authority for both.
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
  // The server prints this word once it is listening; a fetch before that could be refused.
  ASSERT_TRUE(Testing::eventually([&] { return server.output().find("ACCEPT") != std::string::npos; }));

  const std::string url = "https://" + address + "/";
  FunctionUrl::SSLCertificateFileName = folder / "both.pem";
  FunctionUrl::SSLCertificatePasswd = "wrong";
  // The steps remove one obstacle at a time. Code 58 means that the client's own certificate could
  // not be loaded, and code 60 that the server's was not accepted.
  EXPECT_THROW_TEXT(get(url), std::runtime_error, StartsWith("Failed to get [" + url + "] code [58]"));
  FunctionUrl::SSLCertificatePasswd = "opensesame";
  EXPECT_THROW_TEXT(get(url), std::runtime_error,
                    StartsWith("Failed to get [" + url + "] code [60] error [SSL certificate problem"));

  trustedCertificate = folder / "both.pem";
  EXPECT_THAT(get(url), HasSubstr("Subject: CN=127.0.0.1")) << "the server's page shows the client's certificate";
  // The authority is trusted by now, but the certificate names only the IP address, so the same
  // server under another name is still refused.
  EXPECT_THROW_TEXT(get("https://localhost:" + port), std::runtime_error,
                    AllOf(HasSubstr("code [60]"), HasSubstr("host name")));
}

}  // namespace
}  // namespace Qirvo

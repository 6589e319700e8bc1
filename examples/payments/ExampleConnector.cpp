// A connector: until SIGINT or SIGTERM, it moves the files of a folder to a queue. A ".fin" file is converted on the
// way, by a template and a stylesheet; an ".xml" file goes as it is. Whoever writes a file renames it into place once
// it is complete, and under a name of its own.
//
// No file is lost: it is removed only after the broker has committed its message. A crash between the two, or a commit
// whose answer is lost, sends it twice.

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "FileOutputter.h"
#include "FilterChain.h"
#include "Fs/FsWatcher.h"
#include "MQ/MqFilter.h"
#include "Template/TemplateTransformFilter.h"
#include "ThisThread.h"
#include "XmlUtil.h"
#include "Xslt/XSLTFilter.h"
#include "Xslt/XmlLibraries.h"

using namespace Qirvo;
namespace fs = std::filesystem;

namespace {

std::atomic<bool> stopping{false};

WorkItem<ManagedBuffer> contentsOf(const fs::path& file) {
  auto contents = std::make_unique<ManagedBuffer>();
  contents->allocate(fs::file_size(file));
  std::ifstream stream{file, std::ios::binary};
  stream.exceptions(std::ios::failbit);
  stream.read(reinterpret_cast<char*>(contents->buffer()), static_cast<std::streamsize>(contents->size()));
  return WorkItem{std::move(contents)};
}

void setAside(const fs::path& file) {
  fs::path target = file.string() + ".failed";
  while (fs::exists(target)) target += ".failed";
  fs::rename(file, target);
}

void report(const fs::path& file, const std::string& outcome) {
  std::cout << file.filename().string() << ": " << outcome << std::endl;
}

/// It has two chains because their failures mean different things: a bad file, or a broker that is away.
class Connector {
 public:
  Connector(const std::string& brokerUri, const std::string& queue, const std::string& templateFile,
            const std::string& stylesheet) {
    const NameValueCollection properties{{TemplateTransformFilter::TEMPLATE_FILE, templateFile},
                                         {XSLTFilter::XSLTFILE, stylesheet},
                                         {MqFilter::MQHELPERTYPE, "AMQ"},
                                         {MqFilter::MQURI, brokerUri},
                                         {MqFilter::MQMANAGER, ""},
                                         {MqFilter::MQQUEUE, queue}};
    m_Convert.AddFilter(FilterType::TEMPLATE, &properties);
    m_Convert.AddFilter(FilterType::XSLT, &properties);
    m_Send.AddFilter(FilterType::MQ, &properties);
  }

  /// Throws when the file cannot be removed or renamed: carrying on would send it again with every pass.
  void deliver(const fs::path& file) {
    // The watcher may have reported it again while it was being sent.
    if (!fs::exists(file)) return;
    const DocumentPtr message = readOrSetAside(file);
    if (!message || !send(file, *message)) return;
    fs::remove(file);
    report(file, "sent");
  }

 private:
  DocumentPtr read(const fs::path& file) {
    const auto contents = contentsOf(file);
    if (file.extension() == ".xml") return DocumentPtr{XmlUtil::DeserializeFromString(contents.get()->view())};
    DocumentPtr message = Dom::createDocument("root");
    NameValueCollection headers;
    m_Convert.ProcessMessage(contents, message.get(), headers, /*asClient=*/true);
    return message;
  }

  DocumentPtr readOrSetAside(const fs::path& file) {
    try {
      return read(file);
    } catch (const std::exception& error) {
      setAside(file);
      report(file, std::string{"set aside: "} + error.what());
      return nullptr;
    }
  }

  bool send(const fs::path& file, xercesc::DOMDocument& message) {
    try {
      NameValueCollection headers;
      m_Send.ProcessMessage(&message, headers, /*asClient=*/true);
      m_Send.Commit();
      return true;
    } catch (const std::exception& error) {
      m_Send.Rollback();
      report(file, std::string{"kept for the next pass: "} + error.what());
      return false;
    }
  }

  FilterChain m_Convert;
  FilterChain m_Send;
};

void watch(const std::string& folder, Connector& connector) {
  AbstractWatcher::NotificationPool found;
  FsWatcher watcher{&found, folder, R"(.*\.(fin|xml))"};
  watcher.setWatchOptions(FsWatcher::OPEN_CHECK);
  watcher.setEnableRaisingEvents(true);
  while (!stopping) {
    if (found.getSize() == 0) {
      ThisThread::Pause(std::chrono::milliseconds{50});
    } else {
      connector.deliver(found.getPoolItem().get()->getObjectId());
    }
  }
}

}  // namespace

int main(int argc, char* argv[]) try {
  if (argc != 6) {
    std::cerr << "usage: example_connector BROKER_URI QUEUE FOLDER TEMPLATE STYLESHEET\n";
    return 2;
  }
  for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, [](int) { stopping = true; });
  XmlLibraries::Initialize();
  FileOutputter::setLogPrefix("ExampleConnector");

  Connector connector{argv[1], argv[2], argv[4], argv[5]};
  watch(fs::canonical(argv[3]), connector);
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}

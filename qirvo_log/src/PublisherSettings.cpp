/*
 * Turns settings into publishers and hands them to the list. Each setting goes to apply, which
 * acts on two keys and ignores the rest; details such as path or host are looked up in the whole
 * collection, so their place in it does not matter. The value of the setting is the role: "true"
 * registers the publisher, "default" makes it the default one. A failure is reported for that
 * publisher alone, and the loop goes on with the next setting.
 */
#include "PublisherSettings.h"

#include <utility>

#include "FileLogPublisher.h"
#include "StringUtil.h"
#include "SyslogPublisher.h"
#include "Trace.h"
#include "TypeName.h"

namespace Qirvo {
namespace {

constexpr char FILE_PUBLISHER[] = "Log.PublisherToFile";
constexpr char FILE_PATH[] = "Log.PublisherToFile.Path";
constexpr char FILE_EVENT_FILTER[] = "Log.PublisherToFile.EventFilter";

class PublisherBuilder {
 public:
  using Report = std::function<void(const AppException&)>;

  PublisherBuilder(const NameValueCollection& settings, PublisherList& publishers, const Report& report)
      : m_Settings(settings), m_Publishers(publishers), m_Report(report) {}

  void apply(const std::string& key, const std::string& role) {
    try {
      if (key == FILE_PUBLISHER) addFile(role);
      if (key == SyslogPublisher::CONFIG_NAME) addSyslog(role);
    } catch (const AppException& failure) {
      QIRVO_TRACE("Unable to create publisher : " << demangle(typeid(AbstractLogPublisher*))
                                                  << ". Error is  :" << failure.getMessage());
      m_Report(failure);
    } catch (...) {
      // Exceptions other than AppException end here, such as the std::runtime_error for a syslog
      // host or port that cannot be resolved, and are reported with this general text.
      const AppException failure{"An unhandled exception has occured while loading config settings."};
      QIRVO_TRACE(failure.getMessage());
      m_Report(failure);
    }
  }

 private:
  void addFile(const std::string& role) {
    QIRVO_DEBUG("File publisher");
    const std::string* path = m_Settings.find(FILE_PATH);
    if (!path) {
      QIRVO_DEBUG("No file path");
      return m_Report(AppException{"Missing Log.PublisherToFile.Path for file publisher in config file."});
    }
    auto publisher = std::make_unique<FileLogPublisher>(*path);
    // Without this setting the publisher keeps the filter it was built with.
    if (const std::string* filter = m_Settings.find(FILE_EVENT_FILTER)) {
      publisher->setEventFilter(StringUtil::ParseInt(*filter));
      QIRVO_DEBUG("Setting file publisher event filter to [" << publisher->eventFilter() << "]");
    } else {
      QIRVO_DEBUG("Setting file publisher event filter to default [" << publisher->eventFilter() << "]");
    }
    if (role == "true") QIRVO_DEBUG("Added file publisher [" << *path << "]");
    install(std::move(publisher), role);
  }

  void addSyslog(const std::string& role) {
    const std::string* host = m_Settings.find(SyslogPublisher::CONFIG_HOST);
    if (!host) return m_Report(AppException{"Missing Log.PublisherToSyslog.Host for Syslog publisher in config file."});
    const std::string* port = m_Settings.find(SyslogPublisher::CONFIG_PORT);
    if (!port) QIRVO_TRACE("Missing Log.PublisherToSyslog.Port in config file. Assuming UDP port 514.");
    auto publisher = std::make_unique<SyslogPublisher>(*host, port ? *port : "514", "NVL");
    if (role == "true") QIRVO_DEBUG("Added Syslog publisher.");
    if (role == "default") QIRVO_DEBUG("Added Syslog publisher as default log publisher.");
    install(std::move(publisher), role);
  }

  // Any other role, such as "false", matches neither branch, and the publisher is destroyed on
  // return. It has been built by then, so a bad path or port is reported for such a role too.
  void install(PublisherList::PublisherPtr publisher, const std::string& role) {
    if (role == "true") {
      m_Publishers.add(std::move(publisher));
    } else if (role == "default") {
      m_Publishers.setDefault(std::move(publisher));
    }
  }

  const NameValueCollection& m_Settings;
  PublisherList& m_Publishers;
  // Held by reference, so the callback must outlive the builder, which lives just for one call of
  // addConfiguredPublishers.
  const Report& m_Report;
};

}  // namespace

void addConfiguredPublishers(const NameValueCollection& settings, PublisherList& publishers,
                             const std::function<void(const AppException&)>& report) {
  PublisherBuilder builder{settings, publishers, report};
  for (const auto& [key, value] : settings.getData()) builder.apply(key, value);
}

}  // namespace Qirvo

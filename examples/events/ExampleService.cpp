// A service as the events watcher sees it: it registers, sends a heartbeat and a few events, and unregisters.

#include <iostream>
#include <stdexcept>
#include <string>
#include <xercesc/util/PlatformUtils.hpp>

#include "Base64.h"
#include "Collaboration.h"
#include "FileOutputter.h"
#include "LogManager.h"
#include "TransportHelper.h"

using namespace Qirvo;

namespace {

void publishTo(const std::string& brokerUri, const std::string& queue) {
  // A real service reads these from its configuration file, with AppSettings.
  const NameValueCollection settings{{"Log.PublisherToMQ", "true"},
                                     {"Log.PublisherMQ.Type", "AMQ"},
                                     {"Log.PublisherMQ.URI", brokerUri},
                                     {"Log.PublisherMQ.QM", ""},
                                     {"Log.PublisherMQ.Q", queue}};
  LogManager::Initialize(settings, false);
  bool isDefault = false;
  AbstractLogPublisher* publisher = TransportHelper::createMqLogPublisher(settings, isDefault);
  LogManager::Register(publisher, isDefault);
  // The session id is what ties this run's events to its registration.
  LogManager::setSessionId(Collaboration::GenerateGuid());
}

void tellEventsWatcher(const std::string& message, const NameValueCollection& info = {}) {
  LogManager::Publish(AppException{message, EventType::Management, &info});
}

void handlePayments() {
  LogManager::setCorrelationId(Collaboration::GenerateGuid());
  AppException accepted{"Payment accepted", EventType::Info};
  accepted.addAdditionalInfo("Amount", "1250.00");
  accepted.addAdditionalInfo("Currency", "EUR");
  LogManager::Publish(accepted);
  LogManager::Publish("Payment is close to its cut-off time", EventType::Warning);

  LogManager::setCorrelationId(Collaboration::GenerateGuid());
  LogManager::Publish(std::invalid_argument{"Unknown BIC"}, EventType::Error, "Payment rejected");
  LogManager::setCorrelationId("");
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::cerr << "usage: example_service BROKER_URI QUEUE\n";
    return 2;
  }
  xercesc::XMLPlatformUtils::Initialize();
  FileOutputter::setLogPrefix("ExampleService");
  publishTo(argv[1], argv[2]);

  tellEventsWatcher("Register", {{"ServiceName", "ExampleService"}, {"Name", "example_service"}, {"Version", "1.0"}});
  // A service repeats this within its heartbeat interval.
  tellEventsWatcher("Performance", {{"Report", Base64::encode("<Report/>")}});
  handlePayments();
  tellEventsWatcher("Unregister");

  LogManager::Terminate();
  xercesc::XMLPlatformUtils::Terminate();
}

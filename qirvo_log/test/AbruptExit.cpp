// A careless host: it terminates the XML parser and returns from main while its events are still queued.

#include <chrono>
#include <thread>
#include <xercesc/util/PlatformUtils.hpp>

#include "LogManager.h"
#include "ScreenLogPublisher.h"

using namespace Qirvo;

struct SlowPublisher : ScreenLogPublisher {
  void Publish(const AppException& event) override {
    std::this_thread::sleep_for(std::chrono::milliseconds{20});
    ScreenLogPublisher::Publish(event);
  }
};

int main() {
  xercesc::XMLPlatformUtils::Initialize();
  LogManager::Initialize({}, true);
  LogManager::Register(new SlowPublisher);
  for (int i = 1; i <= 8; ++i) LogManager::Publish("event " + std::to_string(i));
  xercesc::XMLPlatformUtils::Terminate();
}

#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "AbstractLogPublisher.h"

namespace Qirvo {

/// The log manager's publishers. Thread-safe: one event is handed to all of them before the next begins.
class PublisherList {
 public:
  using PublisherPtr = std::unique_ptr<AbstractLogPublisher>;

  PublisherList() { ensureDefault(); }

  void add(PublisherPtr publisher);
  void setDefault(PublisherPtr publisher);
  /// Makes standard error the default publisher when there is none.
  void ensureDefault();
  void clearRegistered();
  void clearAll();

  /// Gives the event to each publisher that accepts its type, and to the default publisher when none took it.
  /// A publisher's failure is reported to the default publisher.
  void dispatch(const AppException& event);

 private:
  bool offer(AbstractLogPublisher& publisher, const AppException& event);
  void report(AppException failure, const std::string& reason, const AppException& event);
  void publishToDefault(const AppException& event);

  // Recursive, since a publisher may publish an event of its own.
  std::recursive_mutex m_Mutex;
  std::vector<PublisherPtr> m_Registered;
  PublisherPtr m_Default;
};

}  // namespace Qirvo

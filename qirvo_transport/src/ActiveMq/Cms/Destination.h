#pragma once

#include <cstdint>
#include <string>

#include "TransportExport.h"

namespace Qirvo::cms {

/// A place on the broker that messages are sent to.
struct QIRVO_TRANSPORT_API Destination {
  /// The values are the broker's type codes.
  enum Kind : std::uint8_t { QUEUE = 100, TOPIC = 101, TEMPORARY_QUEUE = 102, TEMPORARY_TOPIC = 103 };

  /// Throws InvalidDestinationException unless the broker would read the name as exactly one queue.
  static Destination queue(std::string name);

  Kind kind = QUEUE;
  std::string name;
};

}  // namespace Qirvo::cms

#pragma once

#include "WSSerializable.h"

namespace wsrm {

/// The acceptance of one item. Written as an empty element.
class QIRVO_WS_API Ack : public WSSerializable {
 public:
  Ack();
};

}  // namespace wsrm

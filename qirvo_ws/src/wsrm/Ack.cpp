#include "wsrm/Ack.h"

namespace wsrm {

// WS-ReliableMessaging has no such element, so it stands in a namespace of its own.
Ack::Ack() : WSSerializable("Ack", "nvlack", "uri") {}

}  // namespace wsrm

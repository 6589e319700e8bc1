#pragma once

#include "TransportExport.h"

namespace Qirvo {

/// The version record of the transport library. It carries no texts.
class QIRVO_TRANSPORT_API TransportVersionInfo {
  TransportVersionInfo() = default;
};

}  // namespace Qirvo

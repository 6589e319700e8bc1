// The operations of TransportHelper that know its implementations.

#include <stdexcept>

#include "NameTable.h"
#include "TransportHelper.h"

namespace Qirvo {
namespace {

constexpr Named<TransportHelper::TRANSPORT_HELPER_TYPE> TYPE_NAMES[] = {
    {TransportHelper::WMQ, "WMQ"}, {TransportHelper::AMQ, "AMQ"}, {TransportHelper::AQ, "AQ"}};

}  // namespace

TransportHelper::TRANSPORT_HELPER_TYPE TransportHelper::parseTransportType(const std::string& name) {
  if (const auto type = valueOf(TYPE_NAMES, name)) return *type;
  throw std::invalid_argument("Transport Helper tpe [" + name + "] not found.");
}

}  // namespace Qirvo

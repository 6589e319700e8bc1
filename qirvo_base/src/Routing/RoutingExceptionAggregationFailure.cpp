#include "Routing/RoutingExceptionAggregationFailure.h"

RoutingExceptionAggregationFailure::RoutingExceptionAggregationFailure(const std::string& tokenName,
                                                                       const std::string& tokenValue)
    : AppException("No aggregation records found for [" + tokenName + " = " + tokenValue + "]") {
  addAdditionalInfo("TokenName", tokenName);
  addAdditionalInfo("TokenValue", tokenValue);
}

// Defined here so that routers and plug-ins share this library's type information.
RoutingExceptionAggregationFailure::~RoutingExceptionAggregationFailure() = default;

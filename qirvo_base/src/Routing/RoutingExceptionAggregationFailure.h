#pragma once

#include <string>

#include "AppException.h"
#include "BaseExport.h"

/// No stored message or batch has this identifier. A router's batch type lookup throws it for a batch it does not know.
class QIRVO_BASE_API RoutingExceptionAggregationFailure : public Qirvo::AppException {
 public:
  RoutingExceptionAggregationFailure(const std::string& tokenName, const std::string& tokenValue);
  RoutingExceptionAggregationFailure(const RoutingExceptionAggregationFailure&) = default;
  RoutingExceptionAggregationFailure& operator=(const RoutingExceptionAggregationFailure&) = default;
  ~RoutingExceptionAggregationFailure() override;
};

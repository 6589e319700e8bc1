#pragma once

#include <map>
#include <string>

#include "BaseExport.h"
#include "BatchManager/BatchRequest.h"

namespace Qirvo {

/// The requests of one or more batch configuration files, at most one for each storage name.
class QIRVO_BASE_API BatchConfig {
 public:
  /// Adds the file's requests under the storage names that have none yet. An empty name does nothing.
  /// A faulty file throws; the requests that came before the fault stay.
  void setConfigFile(const std::string& file);

  /// The request for this message type, else the one for any ("*"). A request of the storage "*" counts for every
  /// storage. Throws std::invalid_argument when there is none.
  const BatchRequest& GetRequest(const std::string& storage, const std::string& messageType) const;

 private:
  const BatchRequest* find(const std::string& storage, const std::string& messageType) const;

  std::map<std::string, BatchRequest> m_Requests;
};

}  // namespace Qirvo

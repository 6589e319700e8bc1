#pragma once

#include <string>

#include "AbstractLogPublisher.h"
#include "LogExport.h"

namespace Qirvo {

/// Appends each event's XML to a file. The file is opened for each event, so it can be moved away at any time.
class QIRVO_LOG_API FileLogPublisher : public AbstractLogPublisher {
 public:
  /// Creates the file if it is missing. Throws AppException when it cannot be opened for appending.
  explicit FileLogPublisher(std::string fileName);

  void Publish(const AppException& event) override;

 private:
  std::string m_FileName;
};

}  // namespace Qirvo

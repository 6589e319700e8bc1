/*
 * Checks on construction that the file can be opened for appending, then opens it again for each
 * event and adds the XML and a line feed.
 */
#include "FileLogPublisher.h"

#include <fstream>
#include <utility>

#include "Trace.h"

namespace Qirvo {

FileLogPublisher::FileLogPublisher(std::string fileName) : m_FileName(std::move(fileName)) {
  if (!std::ofstream{m_FileName, std::ios::app}) {
    throw AppException("Unable to open file [" + m_FileName + "] for output. Check access rights.");
  }
}

void FileLogPublisher::Publish(const AppException& event) {
  QIRVO_DEBUG("Publish to File add info ex : " << event.getAdditionalInfo()->getCount() << " additional info");
  const auto xml = format(event);
  if (!xml) return;

  std::ofstream file{m_FileName, std::ios::app};
  file << *xml + "\n";
  // Closing writes out what is still buffered, so a full disk shows up in the check below. A
  // default publisher ignores the failure.
  file.close();
  if (!file && !isDefault()) {
    throw AppException("Unable to open/write file [" + m_FileName + "]. Check access rights and disk space.");
  }
}

}  // namespace Qirvo

#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "BaseExport.h"

/// No XPath says where a keyword is found in messages of this type.
class QIRVO_BASE_API KeywordMappingNotFound : public std::logic_error {
 public:
  KeywordMappingNotFound(std::string keyword, std::string messageType)
      : logic_error("Unable to map keyword to a message type"),
        m_Keyword(std::move(keyword)),
        m_MessageType(std::move(messageType)) {}

  const std::string& getKeyword() const { return m_Keyword; }
  const std::string& getMessageType() const { return m_MessageType; }

 private:
  std::string m_Keyword;
  std::string m_MessageType;
};

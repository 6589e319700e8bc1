/*
 * Holds the identifier and the kind of a response. The identifier is kept as a wsu::Identifier, so
 * the same member serves the string accessors and the child element that SequenceResponse writes.
 */
#pragma once

#include <string>
#include <utility>

#include "wsu/Identifier.h"

namespace wsrm {

/// Says which sequence a response is about, and what kind of response it is.
class QIRVO_WS_API SequenceType {
 public:
  enum Type : int { RESPONSE = 0, ACKNOWLEDGEMENT = 1, FAULT = 2 };

  explicit SequenceType(Type type = RESPONSE, std::string id = {}) : m_Identifier(std::move(id)), m_Type(type) {}
  SequenceType(const SequenceType&) = default;
  SequenceType& operator=(const SequenceType&) = default;
  virtual ~SequenceType() = default;

  // Set at construction and without a setter; callers can check it before casting to the concrete
  // response.
  Type getType() const { return m_Type; }
  const std::string& getIdentifier() const { return m_Identifier.getIdentifier(); }
  void setIdentifier(std::string id) { m_Identifier.setIdentifier(std::move(id)); }

 protected:
  const wsu::Identifier& identifierElement() const { return m_Identifier; }

 private:
  wsu::Identifier m_Identifier;
  Type m_Type;
};

}  // namespace wsrm

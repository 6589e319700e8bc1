/*
 * Reads the references of a clearing house's answer and finds out which batch it answers. The
 * group id and issuer from readReferences feed lookUp, which asks for the batch type in one
 * direction and remembers the outcome, be it a hit or a failure. kindOf then sorts the type into
 * the few kinds on which the derived evaluators base their decisions.
 */
#include "Common/BulkPayload.h"

#include <utility>

#include "Common/Elements.h"
#include "Dom.h"
#include "NameTable.h"
#include "Routing/RoutingExceptionAggregationFailure.h"

using namespace Qirvo;
using xercesc::DOMElement;

BulkPayload::BulkPayload(const xercesc::DOMDocument* document, EvaluatorType type, std::string rootName)
    : PayloadEvaluator(document, type), m_RootName(std::move(rootName)) {}

const DOMElement& BulkPayload::requiredSection(const std::string& name) const {
  return Elements::required(documentElement(), name, "in [" + m_RootName + "] document");
}

std::string BulkPayload::requiredValue(const DOMElement& section, const std::string& name) const {
  const std::string path = m_RootName + "/" + Dom::localName(section);
  // For Stts in GrpHdr of BlkAcc, a missing element is reported as a child of [BlkAcc/GrpHdr], and
  // missing text as a child of [BlkAcc/GrpHdr/Stts].
  return Elements::requiredText(Elements::required(section, name, "child of [" + path + "] element"),
                                path + "/" + name);
}

void BulkPayload::readReferences(const DOMElement& references) {
  m_GroupId = requiredValue(references, "Ref");
  if (const DOMElement* issuer = Elements::first(references, "RefIssr")) {
    // The issuer is optional: a missing or textless RefIssr leaves it empty, and
    // addIssuerCondition then adds nothing.
    m_Issuer = Dom::firstText(*issuer).value_or("");
  }
}

BulkPayload::BatchType BulkPayload::outgoingBatchType() { return lookUp(m_Outgoing, m_Incoming, {}); }

// Both lookups use m_GroupId and this one also m_Issuer, so readReferences must have run before
// either.
BulkPayload::BatchType BulkPayload::incomingBatchType() { return lookUp(m_Incoming, m_Outgoing, m_Issuer); }

BulkPayload::BatchType BulkPayload::originalBatchType() {
  const BatchType outgoing = outgoingBatchType();
  return outgoing ? outgoing : incomingBatchType();
}

BulkPayload::BatchType BulkPayload::lookUp(Direction& direction, const Direction& opposite, const std::string& issuer) {
  if (const auto known = m_FieldCache.find(direction.field); known != m_FieldCache.end()) return known->second;
  if (direction.batchIsUnknown || m_FieldCache.contains(opposite.field)) return std::nullopt;
  try {
    // The view is taken from the cached entry and not from the result of getBatchType, so it lasts
    // as long as that entry.
    return m_FieldCache.emplace(direction.field, getBatchType(m_GroupId, direction.table, issuer)).first->second;
  } catch (const RoutingExceptionAggregationFailure&) {
    // Only this exception means that the batch is not of this direction. Any other passes through
    // and leaves the lookup open for the next call.
    direction.batchIsUnknown = true;
    return std::nullopt;
  }
}

BulkPayload::Kind BulkPayload::kindOf(BatchType type) {
  static constexpr Named<Kind> KINDS[] = {{Kind::DIRECT_DEBIT, "urn:swift:xs:CoreBlkLrgRmtDDbt"},
                                          {Kind::INSTRUMENT, "urn:swift:xs:CoreBlkChq"},
                                          {Kind::INSTRUMENT, "urn:swift:xs:CoreBlkPrmsNt"},
                                          {Kind::INSTRUMENT, "urn:swift:xs:CoreBlkBillXch"},
                                          {Kind::DIRECT_DEBIT_REFUSAL, "urn:swift:xs:CoreBlkDDbtRfl"},
                                          {Kind::INSTRUMENT_REFUSAL, "urn:swift:xs:CoreBlkChqRfl"},
                                          {Kind::INSTRUMENT_REFUSAL, "urn:swift:xs:CoreBlkPrmsNtRfl"},
                                          {Kind::INSTRUMENT_REFUSAL, "urn:swift:xs:CoreBlkBillXchRfl"}};
  // No type, or one that is in no row, gives OTHER.
  return valueOf(KINDS, type.value_or("")).value_or(Kind::OTHER);
}

bool BulkPayload::isRefusal(BatchType type) {
  const Kind kind = kindOf(type);
  return kind == Kind::DIRECT_DEBIT_REFUSAL || kind == Kind::INSTRUMENT_REFUSAL;
}

void BulkPayload::addIssuerCondition() {
  if ((isDD() || isID()) && !m_Issuer.empty()) addCondition(AGGREGATIONTOKEN_ISSUER, m_Issuer);
}

#include "TransportReplyOptions.h"

#include "NameTable.h"
#include "StringUtil.h"
#include "Trace.h"

namespace Qirvo {
namespace {

constexpr Named<TransportReplyOptions::ReplyOption> OPTION_NAMES[] = {
    {TransportReplyOptions::NONE, "NONE"},
    {TransportReplyOptions::RO_COD, "RO_COD"},
    {TransportReplyOptions::RO_COA, "RO_COA"},
    {TransportReplyOptions::RO_NAN, "RO_NAN"},
    {TransportReplyOptions::RO_PAN, "RO_PAN"},
    {TransportReplyOptions::RO_COPY_MSG_ID_TO_CORREL_ID, "RO_COPY_MSG_ID_TO_CORREL_ID"},
    {TransportReplyOptions::RO_PASS_CORREL_ID, "RO_PASS_CORREL_ID"}};

}  // namespace

void TransportReplyOptions::Parse(const std::string& text) {
  StringUtil fields{text};
  fields.Split("+");
  std::string name = fields.NextToken();
  if (valueOf(OPTION_NAMES, name) == NONE) return addReplyOption(NONE);

  for (; !name.empty(); name = fields.NextToken()) {
    if (const ReplyOption option = valueOf(OPTION_NAMES, name).value_or(NONE); option != NONE) {
      addReplyOption(option);
    } else {
      QIRVO_DEBUG("MQ reply option [" << name << "] is not implemented");
    }
  }
}

std::string TransportReplyOptions::ToString() const {
  std::string text;
  for (const ReplyOption option : m_Options) {
    if (!text.empty()) text += '+';
    text += nameOf(OPTION_NAMES, option).value_or("");
  }
  return text;
}

}  // namespace Qirvo

#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "TransportExport.h"

namespace Qirvo {

/// The reports and the correlation that a sender asks of a transport, in order. As text, their names joined by "+".
class QIRVO_TRANSPORT_API TransportReplyOptions {
 public:
  enum ReplyOption : int {
    NONE = 0,
    RO_COD = 1,
    RO_COA = 2,
    RO_NAN = 3,
    RO_PAN = 4,
    RO_COPY_MSG_ID_TO_CORREL_ID = 5,
    RO_PASS_CORREL_ID = 6,
  };

  explicit TransportReplyOptions(const std::string& text = "NONE") { Parse(text); }

  /// Appends the options of the text, up to its first empty field. A leading "NONE" stands alone; unknown names are
  /// traced and skipped.
  void Parse(const std::string& text);
  std::string ToString() const;

  bool optionsSet() const { return !m_Options.empty() && m_Options.front() != NONE; }
  int getSize() const { return static_cast<int>(m_Options.size()); }
  /// The index must be below getSize().
  ReplyOption operator[](int index) const { return m_Options[static_cast<std::size_t>(index)]; }
  void addReplyOption(const ReplyOption& option) { m_Options.push_back(option); }

 private:
  std::vector<ReplyOption> m_Options;
};

}  // namespace Qirvo

#pragma once

#include <optional>
#include <string>
#include <xercesc/sax/InputSource.hpp>

#include "StartTagCensus.h"

namespace Qirvo {

/// Where a message first has too many attributes on one start tag, once the census has read that far.
using Excess = std::optional<StartTagCensus::Place>;

/// An input whose stream counts the attributes of each start tag before the XML library reads them. At the first start
/// tag with too many the stream ends: the library then fails on a message cut short, or stops.
///
/// The census reads the characters that the library reads: in the encoding that the caller names, else in the one that
/// the library guesses from the first bytes, which gives way after an XML declaration to the one that the library
/// takes up from it. The library reads the declaration before it asks for what follows, and the parser reports the
/// encoding that it then reads in `declaredEncoding`; the bytes beyond the declaration wait for that. The input, the
/// excess and the encoding must outlive the parse.
class CountedInput : public xercesc::InputSource {
 public:
  CountedInput(const xercesc::InputSource& input, Excess& excess,
               const std::optional<std::u16string>& declaredEncoding);

  xercesc::BinInputStream* makeStream() const override;

 private:
  const xercesc::InputSource& m_Input;
  Excess& m_Excess;
  const std::optional<std::u16string>& m_DeclaredEncoding;
};

}  // namespace Qirvo

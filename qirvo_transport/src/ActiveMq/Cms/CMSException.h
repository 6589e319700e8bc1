#pragma once

#include <stdexcept>

#include "TransportExport.h"

namespace Qirvo::cms {

/// The broker refused a request, could not be reached or stopped answering.
class QIRVO_TRANSPORT_API CMSException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class QIRVO_TRANSPORT_API IllegalStateException : public CMSException {
 public:
  using CMSException::CMSException;
};

class QIRVO_TRANSPORT_API InvalidDestinationException : public CMSException {
 public:
  using CMSException::CMSException;
};

class QIRVO_TRANSPORT_API InvalidSelectorException : public CMSException {
 public:
  using CMSException::CMSException;
};

/// A message holds something that cannot be sent, such as a header that is not UTF-8.
class QIRVO_TRANSPORT_API MessageFormatException : public CMSException {
 public:
  using CMSException::CMSException;
};

}  // namespace Qirvo::cms

#pragma once

#include "BaseExport.h"

namespace Qirvo {

/// Starts and stops the XML parser (Xerces-C) and the XSLT library (Xalan-C) for the whole process.
///
/// A host calls Initialize at the top of main, before it starts threads, and leaves Xalan's own start and stop
/// functions alone: Xalan does not count their calls. It may also initialise Xerces itself, which does count.
class QIRVO_BASE_API XmlLibraries {
 public:
  XmlLibraries() = delete;

  /// Thread-safe, and free after the first call. Whatever needs Xalan calls it too, so a program that has only
  /// initialised Xerces works. Throws std::logic_error after Terminate.
  static void Initialize();
  /// Optional, and final. Every document must have been released, and no thread may use XML any more.
  static void Terminate();

  static bool isInitialized();
};

}  // namespace Qirvo

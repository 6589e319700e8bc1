#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Dom.h"
#include "UtilsExport.h"

namespace Qirvo {

/// Turns XML text into DOM documents and back. Each thread has its own parser, so any thread may call at any time
/// between the program's initialising the XML parser library and its terminating it.
class QIRVO_UTILS_API XmlUtil {
 public:
  enum Format : int { DEFAULT_FORMAT = 0, INDENTED = 1, COMPACT = 2 };

  /// Parses a message, with the precautions of MessageParser. The caller owns the document and releases it.
  /// Throws std::runtime_error when the text is not well-formed.
  static xercesc::DOMDocument* DeserializeFromString(std::string_view text);
  static xercesc::DOMDocument* DeserializeFromString(const unsigned char* bytes, std::size_t size);
  /// Parses a file that the operator named, and so trusts it: its DTD and entities are loaded.
  static xercesc::DOMDocument* DeserializeFromFile(const std::string& path);

  /// These write UTF-8, give the empty text for null, and throw std::runtime_error on content that XML cannot hold.
  static std::string SerializeToString(const xercesc::DOMDocument* document);
  /// The whole document that the node belongs to.
  static std::string SerializeToString(const xercesc::DOMNode* node);
  /// The node alone.
  static std::string SerializeToString(const xercesc::DOMNode* node, xercesc::DOMImplementationLS* implementation,
                                       int format = DEFAULT_FORMAT);
  static std::string SerializeNodeToString(const xercesc::DOMNode* node, int format = DEFAULT_FORMAT);
  /// Writes the document to standard output.
  static void printDOM(const xercesc::DOMDocument* document);

  /// The text in UTF-8; null gives the empty text.
  static std::string XMLChtoString(const XMLCh* text);
  /// The namespace of the document element, else that of its schema type, else the empty text.
  static std::string getNamespace(const xercesc::DOMDocument* document);

  /// Frees the calling thread's parser now instead of when the thread ends. The next parse makes a new one.
  static void Terminate();
};

}  // namespace Qirvo

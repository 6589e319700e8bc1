#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>

#include "MessageParser.h"

namespace Qirvo {

/// A schema, loaded once, with a parser that knows no other. It belongs to one thread: Xerces builds parts of a
/// grammar only when they are first used, even in a locked pool.
class CompiledSchema : private xercesc::XMLEntityResolver {
 public:
  /// The calling thread's copy, loaded anew when one of its files has changed. Valid until the thread's next call.
  static CompiledSchema& current(const std::string& file, const std::string& targetNamespace,
                                 xercesc::ErrorHandler& errors);

  /// Throws std::runtime_error when the file is no usable schema for that namespace.
  CompiledSchema(const std::string& file, const std::string& targetNamespace, xercesc::ErrorHandler& errors);

  /// The handler must throw on an error.
  DocumentPtr validate(const xercesc::InputSource& message, xercesc::ErrorHandler& errors);

 private:
  /// What tells one state of a file from the next.
  struct Version {
    std::uint64_t inode;
    std::int64_t size;
    std::int64_t changedAt;  ///< nanoseconds since 1970

    bool operator==(const Version&) const = default;
  };
  struct File {
    std::string path;
    std::optional<Version> version;
  };

  /// Nothing when a later change could go unnoticed: for a URL, a missing file, and one written a moment ago.
  static std::optional<Version> versionOf(const std::string& path);

  void load(const std::string& file, const std::string& targetNamespace, xercesc::ErrorHandler& errors);
  void renewParser();
  /// Only notes the files that the schema includes and imports, before Xerces reads them.
  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override;
  void watch(const std::string& path) { m_Files.push_back({path, versionOf(path)}); }
  bool isUpToDate() const;
  bool declares(const xercesc::DOMElement& element);

  std::vector<File> m_Files;
  xercesc::XMLGrammarPoolImpl m_Grammars;
  std::optional<MessageParser> m_Parser;
};

}  // namespace Qirvo

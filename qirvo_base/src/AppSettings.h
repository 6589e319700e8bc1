#pragma once

#include <map>
#include <string>
#include <string_view>
#include <xercesc/dom/DOMElement.hpp>

#include "BaseExport.h"
#include "NameValueCollection.h"

namespace Qirvo {

/// A program's XML configuration: the settings under <appSettings> and the sections under <configSections>.
/// Filled by one thread, and after that only read.
class QIRVO_BASE_API AppSettings {
 public:
  using SectionReader = void (*)(xercesc::DOMElement*);
  using Sections = std::map<std::string, NameValueCollection>;

  enum ConfigPrefix : int { Common = 0 };
  enum ConfigSettings : int { LogPrefix = 0, LogMaxLines = 1 };

  AppSettings() = default;
  /// As loadConfig, but a failure is only traced, and the object keeps what was read before it.
  AppSettings(const std::string& file, const std::string& contents);

  /// Reads the contents or, when they are empty, the file, and adds to what is already here.
  /// Throws std::runtime_error when the configuration cannot be read to its end.
  void loadConfig(const std::string& file, const std::string& contents);
  /// Adds a connector's attributes as the section of that name, and then the sections inside it.
  void readFiltersForConnector(const xercesc::DOMNode* connector, const std::string& name);
  /// In later loads the reader gets the sections of that name, and they are not stored. The first reader stays.
  void setSectionReader(const std::string& name, SectionReader reader);

  /// The first setting with that key, or the empty text.
  std::string operator[](std::string_view key) const { return m_Settings[key]; }
  bool ContainsKey(std::string_view key) const { return m_Settings.ContainsKey(key); }
  const NameValueCollection& getSettings() const { return m_Settings; }

  /// These throw std::runtime_error when there is no such section.
  NameValueCollection& getSection(const std::string& name);
  const NameValueCollection& getSection(const std::string& name) const;
  std::string getSectionAttribute(const std::string& section, std::string_view key) const {
    return getSection(section)[key];
  }

  bool ContainsSection(const std::string& name) const { return m_Sections.contains(name); }
  const Sections& getSections() const { return m_Sections; }

  /// The key of a well-known setting, whatever the prefix; the empty text for any other.
  static std::string getName(ConfigPrefix prefix, ConfigSettings setting);
  void Dump() const { m_Settings.Dump(); }

 private:
  void readSettings(const xercesc::DOMElement& appSettings);
  void readSections(const xercesc::DOMElement& configSections);
  void readSection(xercesc::DOMElement& section);

  NameValueCollection m_Settings;
  Sections m_Sections;
  std::map<std::string, SectionReader> m_SectionReaders;
};

}  // namespace Qirvo

#include "AppSettings.h"

#include <stdexcept>

#include "ConfigFile.h"
#include "CurrentException.h"
#include "NameTable.h"
#include "Secrets.h"
#include "Trace.h"

namespace Qirvo {
namespace {

using xercesc::DOMElement;
using xercesc::DOMNode;

constexpr char INVALID_SECTION[] = "Invalid [section] declaration in app.config";

constexpr Named<AppSettings::ConfigSettings> SETTING_NAMES[] = {{AppSettings::LogPrefix, "LogPrefix"},
                                                                {AppSettings::LogMaxLines, "LogMaxLines"}};

NameValueCollection tracedAttributesOf(const DOMNode& element) {
  NameValueCollection pairs = Dom::attributes(element);
  for (const auto& [name, value] : pairs.getData()) {
    QIRVO_DEBUG("Section attribute [" << name << "] = [" << Secrets::Masked(name, value) << "]");
  }
  return pairs;
}

std::string sectionName(const DOMElement& section) {
  const auto name = Dom::attribute(section, "name");
  if (!name) throw std::runtime_error("Expected attribute [name] of node [section] not found");
  QIRVO_DEBUG("Section found : " << *name);
  return *name;
}

void callReader(AppSettings::SectionReader reader, DOMElement& section, const std::string& name) {
  try {
    reader(&section);
  } catch (...) {
    QIRVO_TRACE("Error retured by custom section reader [" << name << "]");
    throw;
  }
}

auto& sectionIn(auto& sections, const std::string& name) {
  const auto found = sections.find(name);
  if (found == sections.end()) throw std::runtime_error("Section [" + name + "] does not exist in the config file");
  return found->second;
}

}  // namespace

AppSettings::AppSettings(const std::string& file, const std::string& contents) {
  try {
    loadConfig(file, contents);
  } catch (...) {
    QIRVO_TRACE("Error occured during parsing of config file");
  }
}

void AppSettings::loadConfig(const std::string& file, const std::string& contents) {
  QIRVO_DEBUG("Reading config from file [" << file << "]");
  if (file.empty() && contents.empty()) {
    QIRVO_TRACE("Config file / contents set to empty string");
    return;
  }

  const DocumentPtr document = parseConfigFile(file, contents);
  bool sawSettings = false;
  for (const DOMElement* child : Dom::childElements(*document->getDocumentElement())) {
    const std::string name = Dom::name(*child);
    if (name == "appSettings") {
      sawSettings = true;
      readSettings(*child);
    } else if (name == "configSections") {
      readSections(*child);
    }
  }
  if (!sawSettings) throw std::runtime_error("Expecting [appSettings] as child element of [configuration]");
}

void AppSettings::readSettings(const DOMElement& appSettings) {
  for (const DOMElement* child : Dom::childElements(appSettings)) {
    if (Dom::name(*child) != "add") continue;
    const auto key = Dom::attribute(*child, "key");
    const auto value = Dom::attribute(*child, "value");
    if (!key || !value) throw std::runtime_error("Expected attribute [key/value] of node [add] not found");
    m_Settings.Add(*key, *value);
  }
}

void AppSettings::readSections(const DOMElement& configSections) {
  for (DOMElement* child : Dom::childElements(configSections)) {
    const std::string name = Dom::name(*child);
    if (name == "Fetcher" || name == "Publisher") {
      QIRVO_DEBUG("Read Filters for " << name);
      readFiltersForConnector(child, name);
    } else if (name == "section") {
      readSection(*child);
    }
  }
}

void AppSettings::readSection(DOMElement& section) {
  try {
    const std::string name = sectionName(section);
    if (const auto reader = m_SectionReaders.find(name); reader != m_SectionReaders.end()) {
      callReader(reader->second, section, name);
    } else {
      m_Sections.try_emplace(name, Dom::attributes(section));
    }
  } catch (...) {
    throw std::runtime_error(INVALID_SECTION + (" [" + currentExceptionText() + "]"));
  }
}

void AppSettings::readFiltersForConnector(const DOMNode* connector, const std::string& name) {
  QIRVO_DEBUG("Reading filters for [" << name << "]");
  if (!connector || connector->getNodeType() != DOMNode::ELEMENT_NODE) throw std::runtime_error(INVALID_SECTION);
  try {
    m_Sections.try_emplace(name, tracedAttributesOf(*connector));
    for (const DOMElement* child : Dom::childElements(*connector)) {
      if (Dom::name(*child) != "section") continue;
      const std::string filter = sectionName(*child);
      m_Sections.try_emplace(filter, tracedAttributesOf(*child));
    }
  } catch (...) {
    throw std::runtime_error(INVALID_SECTION);
  }
}

void AppSettings::setSectionReader(const std::string& name, SectionReader reader) {
  if (reader) m_SectionReaders.try_emplace(name, reader);
}

NameValueCollection& AppSettings::getSection(const std::string& name) { return sectionIn(m_Sections, name); }

const NameValueCollection& AppSettings::getSection(const std::string& name) const {
  return sectionIn(m_Sections, name);
}

std::string AppSettings::getName(ConfigPrefix /*prefix*/, ConfigSettings setting) {
  return std::string{nameOf(SETTING_NAMES, setting).value_or("")};
}

}  // namespace Qirvo

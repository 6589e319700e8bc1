/*
 * Checks how plug-in libraries are found in a folder, registered, asked for an evaluator and
 * unloaded. The registry is static, so it is shared by the tests and must be emptied after each
 * one. A scripted library is copied under different names to play a working, a null or a throwing
 * plug-in, and messages are then built to see whether the registry still understands them.
 */
#include <filesystem>

#include "Expectations.h"
#include "Router.h"
#include "Samples.h"
#include "Sandbox.h"

namespace Qirvo::Testing {
namespace {

using Evaluator = RoutingMessageEvaluator;
using testing::HasSubstr;
using testing::Not;

class PluginRegistry : public testing::Test {
 protected:
  // Runs before m_Folder is destroyed, so the plug-ins are cleaned up while the folder object
  // still exists.
  ~PluginRegistry() override { Evaluator::EvaluatorsCleanup(); }

  // The copies have identical content, so what sets "null.so", "throwing.so" and "scripted.so"
  // apart is the file name.
  std::string addScripted(const std::string& name) {
    return m_Folder.write(name, readFile(buildPath("lib/libscripted_plugin.so")));
  }

  TemporaryFolder m_Folder;
};

TEST_F(PluginRegistry, RefusesWhatIsNoFolder) {
  for (const std::string& path : {m_Folder / "missing", m_Folder.write("file", "")}) {
    EXPECT_THROW_TEXT(Evaluator::ReadEvaluators(path), std::runtime_error, "PluginLocation is not a valid directory");
  }
}

// The extension is compared without regard to case, as iso.DLL loads, and only the last one
// counts, as scripted.so.bak is passed over. A folder named like a library is skipped without a
// trace, whereas files that fail to load or are no plug-in are traced and do not stop the rest.
TEST_F(PluginRegistry, LoadsLibrariesByTheirExtensionAndSkipsWhatIsNoPlugin) {
  std::filesystem::create_symlink(pluginFolder() + "/IsoMessagePayload.so", m_Folder / "iso.DLL");
  std::filesystem::create_symlink(buildPath("lib/libqirvo_utils.so"), m_Folder / "utils.so");
  std::filesystem::create_directory(m_Folder / "folder.so");
  addScripted("scripted.so.bak");
  const std::string text = m_Folder.write("text.dll", "no library");
  const std::string null = addScripted("null.so");

  Evaluator::ReadEvaluators(m_Folder.path());

  EXPECT_TRUE(Message{paymentMessage()}.isUnderstood());
  const std::string trace = traceText();
  EXPECT_THAT(trace, HasSubstr("Registered plugin: IsoXml version: 0.1\n"));
  EXPECT_THAT(trace, HasSubstr("Cannot load plugin: " + text + "\n"));
  EXPECT_THAT(trace, HasSubstr(m_Folder / "utils.so is not a valid Qirvo plugin\n"));
  EXPECT_THAT(trace, HasSubstr(null + " is not a valid Qirvo plugin\n"));
  EXPECT_THAT(trace, Not(HasSubstr("Scripted")));
  EXPECT_THAT(trace, Not(HasSubstr("folder.so")));
}

TEST_F(PluginRegistry, APluginThatThrowsEmptiesTheRegistry) {
  // Fills the registry first, so that the check after the failure proves that plug-ins from an
  // earlier, successful read are gone too.
  Evaluator::ReadEvaluators(pluginFolder());
  const std::string throwing = addScripted("throwing.so");

  EXPECT_THROW_TEXT(Evaluator::ReadEvaluators(m_Folder.path()), std::exception, "the plug-in's own failure");

  EXPECT_FALSE(Message{paymentMessage()}.isUnderstood());
  EXPECT_THAT(traceText(), HasSubstr("Unable to load evaluator from file: " + throwing + "\n"));
}

TEST_F(PluginRegistry, GivesNoEvaluatorWhenAPluginFailsToMakeOne) {
  addScripted("scripted.so");
  Evaluator::ReadEvaluators(m_Folder.path());
  Evaluator::ReadEvaluators(pluginFolder());

  // An exception of either kind is caught and traced, and the message is merely not understood. A
  // plug-in that returns nothing ends in the same trace as a namespace that nobody claims.
  const struct {
    std::string namespaceUri, trace;
  } cases[] = {{"urn:scripted:exception", "Namespace evaluation failed : [the plug-in's own failure]"},
               {"urn:scripted:number", "Namespace evaluation failed. [unknown exception]"},
               {"urn:scripted:nothing", "No known evaluator matches this payload [urn:scripted:nothing]"},
               {"", "No known evaluator matches this payload []"}};
  for (const auto& c : cases) {
    EXPECT_FALSE(Message{R"(<Document xmlns=")" + c.namespaceUri + R"("/>)"}.isUnderstood());
    EXPECT_THAT(traceText(), HasSubstr(c.trace));
  }
  EXPECT_EQ(Evaluator::getEvaluator(nullptr), nullptr);
  // The failures above leave the other plug-ins usable.
  EXPECT_TRUE(Message{paymentMessage()}.isUnderstood());
}

TEST_F(PluginRegistry, CleansUpThroughThePluginsOwnDestructorAndLoadsAgain) {
  addScripted("scripted.so");
  Evaluator::ReadEvaluators(m_Folder.path());
  // The scripted plug-in is loaded before the loop only, so the first cleanup destroys it; the
  // later rounds show that a cleaned registry can be filled again.
  for (int round = 0; round < 3; ++round) {
    Evaluator::ReadEvaluators(pluginFolder());
    EXPECT_EQ(Message(paymentMessage())->getMessageType(), "FIToFICstmrCdtTrf");
    Evaluator::EvaluatorsCleanup();
    EXPECT_FALSE(Message{paymentMessage()}.isUnderstood());
  }
  EXPECT_THAT(traceText(), HasSubstr("Scripted plug-in destroyed"));
}

}  // namespace
}  // namespace Qirvo::Testing

// The localisation service on tables of its own and on the shipped ones: translations in the
// current language, fallback to the default language for a missing term or language (each missing
// term logged once), font terms, the language lists, the change event reaching a subscriber, and
// malformed index and table files named with the rest kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/localization/localization_service.h"
#include "engine/runtime/application.h"
#include "tests/support/data_folder_test.h"

namespace engine {
namespace {

// Exercises the static localisation service against an index and three small tables that the
// fixture writes into a test data folder. Because the service is reached through static calls, its
// current language, loaded tables and subscribers are shared state, and the data path decides
// which files it reads. A test therefore writes its files before the first call that needs them,
// and calls Reset when a changed index must be read again. Results are checked both through the
// returned texts and through the captured log. The last test points the same service at the
// shipped tables instead.
class LocalizationServiceTest : public DataFolderTest {
 protected:
  // The base set-up runs first because Data() and Write are used straight after it, and the old
  // path is saved before it is replaced so that TearDown can put it back.
  void SetUp() override {
    DataFolderTest::SetUp();
    m_OldDataPath = Application::dataPath();
    Application::SetDataPath(Data().string());
    // Names and codes differ for each entry, so a lookup by name can be told from one by code;
    // Klingon is the only disabled entry.
    Write("Localization/Languages.yaml", R"(
default: en
languages:
  - {name: English, code: en, table: English.yaml}
  - {name: Spanish, code: es-ES, table: Spanish.yaml}
  - {name: Klingon, code: tlh, table: Klingon.yaml, enabled: false}
)");
    // OnlyEnglish is left out of the other two tables, which makes it the term that drives the
    // fallback.
    Write("Localization/English.yaml", "Hello: Hello\nOnlyEnglish: Only in English\nFont-H1: Title.ttf\n");
    Write("Localization/Spanish.yaml", "Hello: Hola\nFont-H1: Titulo.ttf\n");
    Write("Localization/Klingon.yaml", "Hello: nuqneH\n");
  }
  void TearDown() override {
    Application::SetDataPath(m_OldDataPath);
    DataFolderTest::TearDown();
  }

  // Built with the fixture, before SetUp runs, so messages logged while the tables load are
  // captured too.
  LogCapture log;
  std::string m_OldDataPath;
};

TEST_F(LocalizationServiceTest, TranslatesAndFallsBackToTheDefaultLanguage) {
  using L = LocalizationService;
  EXPECT_EQ(L::GetTranslation("Hello"), "Hello");
  L::SetCurrentLanguageCode("es-ES");
  EXPECT_EQ(L::currentLanguage(), "Spanish");
  EXPECT_EQ(L::GetTranslation("Hello"), "Hola");
  EXPECT_EQ(L::GetTranslatedFont("Font-H1"), "Titulo.ttf");
  // The override takes a display name here and a code in the next check. Neither changes the
  // current language: the warning checked below still names 'es-ES'.
  EXPECT_EQ(L::GetTranslation("Hello", "English"), "Hello") << "an override by name";
  EXPECT_EQ(L::GetTranslation("Hello", "tlh"), "nuqneH") << "a disabled language still reads";

  // A term the language lacks shows the default language's text, logged once.
  EXPECT_EQ(L::GetTranslation("OnlyEnglish"), "Only in English");
  EXPECT_EQ(L::GetTranslation("OnlyEnglish"), "Only in English");
  // The count covers the whole test so far: two reads of the missing term give one warning, and
  // the lookups before them give none.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("Localisation term 'OnlyEnglish' has no text in 'es-ES'"));

  // A term no language has: none, and the caller keeps its own text.
  std::string shown = "Missing";
  EXPECT_FALSE(L::TryGetTranslation("Missing", shown));
  EXPECT_EQ(shown, "Missing");
  EXPECT_FALSE(L::HasTerm("Missing"));
  // True while Spanish is current, although only the English table holds the term: the default
  // language counts as well.
  EXPECT_TRUE(L::HasTerm("OnlyEnglish"));

  // A language no table has reads the default one.
  L::SetCurrentLanguageCode("ja");
  // An unknown code does not leave the previous choice, Spanish, in place.
  EXPECT_EQ(L::currentLanguage(), "English");
  EXPECT_EQ(L::GetTranslation("Hello"), "Hello");

  // Languages come in index order, without the disabled one unless false is passed, as in the next
  // check. Terms come sorted and once each, though Hello stands in all three tables.
  EXPECT_EQ(L::GetAllLanguages(), (std::vector<std::string>{"English", "Spanish"}));
  EXPECT_EQ(L::GetAllLanguagesCode(false), (std::vector<std::string>{"en", "es-ES", "tlh"}));
  EXPECT_EQ(L::GetTermsList(), (std::vector<std::string>{"Font-H1", "Hello", "OnlyEnglish"}));
}

TEST_F(LocalizationServiceTest, TheChangeEventReachesItsSubscriberOnlyOnAChange) {
  std::vector<std::string> seen;
  // The subscriber translates inside the event, so the recorded text proves that the new language
  // is already current when it is called.
  LocalizationService::onLanguageChanged.Add([&] { seen.push_back(LocalizationService::GetTranslation("Hello")); });
  // English is already current, so this raises nothing, and neither does the second es-ES below:
  // four calls leave two entries.
  LocalizationService::SetCurrentLanguageCode("en");
  LocalizationService::SetCurrentLanguageCode("es-ES");
  LocalizationService::SetCurrentLanguageCode("es-ES");
  LocalizationService::SetCurrentLanguageCode("en");
  EXPECT_EQ(seen, (std::vector<std::string>{"Hola", "Hello"}));
  // Reset must drop the subscriber, since the lambda refers to the local 'seen', which is gone
  // once the test ends.
  LocalizationService::Reset();
  EXPECT_EQ(LocalizationService::currentLanguageCode(), "en");
  EXPECT_EQ(LocalizationService::onLanguageChanged.Count(), 0u);
}

TEST_F(LocalizationServiceTest, BadFilesAreNamedAndTheRestIsKept) {
  Write("Localization/Spanish.yaml", "Hello: [not, a, text]\nBye: Adios\n");
  // A list at the top level rejects the whole table, whereas the bad Spanish entry costs only
  // itself.
  Write("Localization/Klingon.yaml", "- a list\n");
  LocalizationService::SetCurrentLanguageCode("es-ES");
  EXPECT_EQ(LocalizationService::GetTranslation("Bye"), "Adios");
  EXPECT_EQ(LocalizationService::GetTranslation("Hello"), "Hello") << "the bad entry falls back";
  EXPECT_TRUE(log.Contains("Terms 'Localization/Spanish.yaml': the text of 'Hello' is not a text; skipped"));
  // The error appears although the test never selects Klingon and the index disables it.
  EXPECT_TRUE(log.Contains("Terms 'Localization/Klingon.yaml' not loaded", LogLevel::Error));

  struct Case {
    const char* text;
    const char* message;
  };
  const Case indexes[] = {
      {"languages: 3", "not loaded: expected a map with a list of 'languages'"},
      {"languages:\n  - {name: X}\n  - {code: en, table: E.yaml}\n", "language 0 needs a code and a table"},
      {"default: fr\nlanguages:\n  - {code: en, table: E.yaml}\n", "the default language is not one of the list"},
      {"languages:\n  - {code: en, table: E.yaml}\n  - {code: en, table: F.yaml}\n", "listed twice"},
  };
  for (const Case& c : indexes) {
    std::vector<LanguageData> languages;
    std::string code, error;
    std::vector<std::string> warnings;
    const bool ok = LocalizationService::ParseIndex(c.text, "L.yaml", languages, code, error, warnings);
    // A parse that succeeds reports through its warnings and one that fails through error, so a
    // case need not say which of the two it expects.
    const std::string said = ok && !warnings.empty() ? warnings[0] : error;
    EXPECT_NE(said.find(c.message), std::string::npos) << c.text << " said " << said;
    EXPECT_NE(said.find("'L.yaml'"), std::string::npos) << said;
    // In every case that lists a usable language its code is en, so a successful parse must end
    // there, even where the index asks for 'fr'.
    if (ok) {
      EXPECT_EQ(code, "en");
    }
  }

  // A table named by the index must stay inside the data folder.
  std::filesystem::create_directories(Data().parent_path() / "outside");
  // The file really exists and holds a valid term, so the term can be absent only because the path
  // was refused. From Localization, two steps up lead to the parent of the data folder, where
  // 'outside' lies.
  std::ofstream(Data().parent_path() / "outside" / "Terms.yaml") << "Hello: Outside\n";
  Write("Localization/Languages.yaml", "languages:\n  - {code: en, table: ../../outside/Terms.yaml}\n");
  LocalizationService::Reset();
  EXPECT_FALSE(LocalizationService::HasTerm("Hello")) << "the table outside is not read";
  EXPECT_TRUE(
      log.Contains("Terms 'Localization/../../outside/Terms.yaml' of 'en' not loaded: "
                   "'Localization/../../outside/Terms.yaml' is not a path inside the data folder",
                   LogLevel::Error));

  // Without an index every text shows its term.
  std::filesystem::remove(Data() / "Localization" / "Languages.yaml");
  LocalizationService::Reset();
  EXPECT_FALSE(LocalizationService::HasTerm("Hello"));
  EXPECT_TRUE(log.Contains("Languages 'Localization/Languages.yaml' not loaded", LogLevel::Error));
}

// The shipped tables: every term of the default language is translated in every language, and
// switching language changes what a term reads.
TEST(ShippedLocalizationTest, EveryLanguageHasEveryTerm) {
  LogCapture log;
  const std::string old = Application::dataPath();
  Application::SetDataPath(PF_TEST_DATA_DIR);
  // Makes the service drop what it read from an earlier data path before the shipped terms are
  // listed.
  LocalizationService::Reset();
  const std::vector<std::string> terms = LocalizationService::GetTermsList();
  EXPECT_FALSE(terms.empty());
  for (const char* term : {"Font-H1", "Font-Regular", "Font-Dialogue", "LanguageName", "Split Characters"})
    EXPECT_NE(std::find(terms.begin(), terms.end(), term), terms.end()) << term;
  const std::vector<std::string> codes = LocalizationService::GetAllLanguagesCode();
  EXPECT_GE(codes.size(), 2u);
  for (const std::string& code : codes) {
    LocalizationService::SetCurrentLanguageCode(code);
    // A non-empty text alone proves little, since a missing term would show the default language's
    // text; the warning count after the loop is what exposes such a fallback.
    for (const std::string& term : terms) EXPECT_FALSE(LocalizationService::GetTranslation(term).empty());
  }
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "a term missing in a shipped language";
  LocalizationService::SetCurrentLanguageCode("fr");
  EXPECT_EQ(LocalizationService::GetTranslation("LanguageName"), "Français");
  LocalizationService::SetCurrentLanguageCode("en");
  EXPECT_EQ(LocalizationService::GetTranslation("LanguageName"), "English");
  LocalizationService::Reset();
  Application::SetDataPath(old);
}

}  // namespace
}  // namespace engine

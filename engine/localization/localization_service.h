#pragma once
// LocalizationService: the game's texts by term, in every language it ships. The languages are
// listed in "Localization/Languages.yaml" under the data folder, each with its own table of terms:
//
//   default: en                                  # the language a missing term or language falls back to
//   languages:                                   # in the order menus list them
//     - {name: English, code: en, table: English.yaml}
//     - {name: French, code: fr, table: French.yaml, enabled: true}
//
// and a table ("Localization/English.yaml") maps each term to its text:
//
//   Font-Regular: DejaVuSans.ttf                 # font terms name the font of the language
//   Demo/FoldHint: "Hold {action:Interact} and drag a corner or an edge to fold"
//
// The current language is a code ("en", "pt-BR"); a code no table has reads the default language.
// A term missing in the current language reads the default language's text; one missing there too
// has none. Each missing term is logged once per language. Changing the language raises
// onLanguageChanged. The files are read on first use; a bad index or table is one error naming the
// file, and the rest is kept (a bad entry is one warning naming the file and the term).

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/event.h"

namespace engine {

struct LanguageData {
  std::string name;  // "English"
  std::string code;  // "en"
  std::string table;  // file name beside the index
  bool enabled = true;
  std::unordered_map<std::string, std::string> terms;
};

class LocalizationService {
 public:
  static constexpr const char* kIndexPath = "Localization/Languages.yaml";

  static const std::string& currentLanguageCode() { return s_CurrentLanguageCode; }
  // The name of the current language ("English"); the default one's when no table has the code.
  static std::string currentLanguage();
  // Raises onLanguageChanged when the code differs from the current one.
  static void SetCurrentLanguageCode(const std::string& code);

  // The text of a term in the current language, or in `overrideLanguage` (a code or a name) when
  // given, falling back to the default language. False, with `out` untouched, when there is none.
  static bool TryGetTranslation(std::string_view term, std::string& out, std::string_view overrideLanguage = {});
  // Whether the term is in the current or the default language's table (nothing is logged).
  static bool HasTerm(std::string_view term);
  // The text, or the empty text when there is none.
  static std::string GetTranslation(std::string_view term, std::string_view overrideLanguage = {});
  // The font a font term ("Font-H1", "Font-Regular", "Font-Dialogue") names in that language; the
  // default language's when the term is missing; empty when no language has it.
  static std::string GetTranslatedFont(std::string_view fontTerm, std::string_view overrideLanguage = {});

  // The languages in the index's order (disabled ones left out unless asked for).
  static std::vector<std::string> GetAllLanguages(bool skipDisabled = true);
  static std::vector<std::string> GetAllLanguagesCode(bool skipDisabled = true);
  // Every term of the default language's table, sorted.
  static std::vector<std::string> GetTermsList();
  static const std::string& defaultLanguageCode();

  // Reads the index and its tables from the data folder now (they are read on first use otherwise).
  static void Load();
  // Readers of one file's text, for the loader, tools and fuzzing: false with the reason in `error`
  // when the file is not an index (a table); bad entries are skipped with a line in `warnings`.
  static bool ParseIndex(const std::string& text, const std::string& file, std::vector<LanguageData>& languages,
                         std::string& defaultCode, std::string& error, std::vector<std::string>& warnings);
  static bool ParseTable(const std::string& text, const std::string& file,
                         std::unordered_map<std::string, std::string>& terms, std::string& error,
                         std::vector<std::string>& warnings);

  static inline Event<> onLanguageChanged;

  // Back to English with no listeners and nothing read (tests, and the start of a run).
  static void Reset();

 private:
  static void EnsureLoaded();
  static const LanguageData* FindLanguage(std::string_view codeOrName);
  static const LanguageData* DefaultLanguage();
  static void ReportMissing(std::string_view term, const std::string& language);

  static inline std::string s_CurrentLanguageCode = "en";
  static inline bool s_Loaded = false;
  static inline std::vector<LanguageData> s_Languages;
  static inline std::string s_DefaultCode = "en";
  static inline std::vector<std::string> s_Missing;  // "code\nterm" already reported
};

}  // namespace engine

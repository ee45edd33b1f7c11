/*
 * Reads a YAML index of languages and one YAML table of terms per language into static storage,
 * then answers text lookups from it. Lookups reach EnsureLoaded directly or through FindLanguage,
 * so the first one triggers Load. Load hands each file's text to ParseIndex or ParseTable, which
 * touch no shared state and give their problems back for Load to log. A lookup tries the requested
 * or current language first and the default language second. Pointers from FindLanguage point into
 * s_Languages, so they hold only until the next Load or Reset.
 */
#include "engine/localization/localization_service.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/runtime/application.h"
#include "engine/serialize/data_path.h"
#include "engine/serialize/reflect.h"
#include "engine/serialize/scene_io.h"

namespace engine {

namespace {

// Keeps the trailing slash so a file name can be appended directly: "Localization/Languages.yaml"
// gives "Localization/", and a path without a slash gives an empty string.
std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool LocalizationService::ParseIndex(const std::string& text, const std::string& file,
                                     std::vector<LanguageData>& languages, std::string& defaultCode, std::string& error,
                                     std::vector<std::string>& warnings) {
  YAML::Node root;
  std::string why;
  if (!ParseYaml(text, file, root, why)) {
    error = Format("Languages '{0}' not loaded: {1}", file, why);
    return false;
  }
  if (!root.IsMap() || !root["languages"] || !root["languages"].IsSequence()) {
    error = Format("Languages '{0}' not loaded: expected a map with a list of 'languages'", file);
    return false;
  }
  // Cleared only once the root has the right shape, so a false return leaves the caller's list and
  // default code as they were.
  languages.clear();
  const YAML::Node list = root["languages"];
  for (size_t i = 0; i < list.size(); ++i) {
    const YAML::Node n = list[i];
    LanguageData l;
    // The order of these tests matters: the map check comes before any key is looked up, and each
    // key is known to exist before it is read. The index in the warning counts from 0.
    if (!n.IsMap() || !n["code"] || !ReadScalar(n["code"], l.code) || l.code.empty() || !n["table"] ||
        !ReadScalar(n["table"], l.table) || l.table.empty()) {
      warnings.push_back(Format("Languages '{0}': language {1} needs a code and a table; skipped", file, i));
      continue;
    }
    // The name falls back to the code before the duplicate check below, which compares names too.
    // An entry with only code fr and a table is therefore listed as "fr".
    if (!n["name"] || !ReadScalar(n["name"], l.name) || l.name.empty()) l.name = l.code;
    if (n["enabled"] && !ReadScalar(n["enabled"], l.enabled)) {
      warnings.push_back(
          Format("Languages '{0}': 'enabled' of '{1}' is not true or false; taken as true", file, l.code));
      l.enabled = true;
    }
    // Either a repeated code or a repeated name drops the later entry, because FindLanguage
    // accepts both and stops at the first match.
    const bool twice = std::any_of(languages.begin(), languages.end(),
                                   [&](const LanguageData& o) { return o.code == l.code || o.name == l.name; });
    if (twice) {
      warnings.push_back(Format("Languages '{0}': language '{1}' is listed twice; the first is kept", file, l.code));
      continue;
    }
    languages.push_back(std::move(l));
  }
  // The first kept language is the default until the file names a valid one. With fr and en listed
  // and "default: de", the default stays fr and a warning is added. The value must match a code; a
  // language's name is not accepted here.
  defaultCode = languages.empty() ? "en" : languages.front().code;
  if (root["default"]) {
    std::string code;
    if (ReadScalar(root["default"], code) &&
        std::any_of(languages.begin(), languages.end(), [&](const LanguageData& l) { return l.code == code; }))
      defaultCode = code;
    else
      warnings.push_back(Format("Languages '{0}': the default language is not one of the list; '{1}' is the default",
                                file, defaultCode));
  }
  return true;
}

// Adds to `terms` without clearing it, so entries already there stay unless the file has the same
// term, whose text then replaces the old one.
bool LocalizationService::ParseTable(const std::string& text, const std::string& file,
                                     std::unordered_map<std::string, std::string>& terms, std::string& error,
                                     std::vector<std::string>& warnings) {
  YAML::Node root;
  std::string why;
  if (!ParseYaml(text, file, root, why)) {
    error = Format("Terms '{0}' not loaded: {1}", file, why);
    return false;
  }
  // An empty document is a valid table with no terms, not an error.
  if (root.IsNull()) return true;
  if (!root.IsMap()) {
    error = Format("Terms '{0}' not loaded: expected a map of terms to their texts", file);
    return false;
  }
  for (const auto& kv : root) {
    std::string term, value;
    if (!kv.first.IsScalar() || !ReadScalar(kv.first, term) || term.empty()) {
      warnings.push_back(Format("Terms '{0}': a term that is not a text; skipped", file));
      continue;
    }
    // A list, a map or a term with nothing after its colon is not a scalar, so only that term is
    // skipped.
    if (!kv.second.IsScalar() || !ReadScalar(kv.second, value)) {
      warnings.push_back(Format("Terms '{0}': the text of '{1}' is not a text; skipped", file, term));
      continue;
    }
    terms[term] = std::move(value);
  }
  return true;
}

void LocalizationService::Load() {
  // Set before anything is read, so a failed load is not retried, with its errors logged again, on
  // every lookup. Calling Load directly or after Reset reads the files again.
  s_Loaded = true;
  s_Languages.clear();
  s_DefaultCode = "en";
  const std::string& root = Application::dataPath();
  // An empty data path leaves the index path relative, with no leading slash that would make it
  // absolute.
  const std::string index = (root.empty() ? std::string() : root + "/") + kIndexPath;
  std::string text, why;
  if (!ReadRegularFile(index, kDataFileMaxBytes, text, why)) {
    Log::Error("Languages '{0}' not loaded: {1}; texts show their terms", kIndexPath, why);
    return;
  }
  std::string error;
  std::vector<std::string> warnings;
  if (!ParseIndex(text, kIndexPath, s_Languages, s_DefaultCode, error, warnings)) Log::Error("{0}", error);
  for (const std::string& w : warnings) Log::Warning("{0}", w);
  for (LanguageData& l : s_Languages) {
    // The table is named by data: it must stay inside the data folder like every other name.
    const std::string shown = Folder(kIndexPath) + l.table;
    std::string file, tableText;
    if (!ResolveDataFile(root, shown, file, why) || !ReadRegularFile(file, kDataFileMaxBytes, tableText, why)) {
      Log::Error("Terms '{0}' of '{1}' not loaded: {2}", shown, l.code, why);
      // The language stays listed with no terms, so menus still show it and its lookups fall
      // through to the default language.
      continue;
    }
    std::vector<std::string> tableWarnings;
    if (!ParseTable(tableText, shown, l.terms, error, tableWarnings)) Log::Error("{0}", error);
    for (const std::string& w : tableWarnings) Log::Warning("{0}", w);
  }
}

void LocalizationService::EnsureLoaded() {
  if (!s_Loaded) Load();
}

const LanguageData* LocalizationService::FindLanguage(std::string_view codeOrName) {
  EnsureLoaded();
  for (const LanguageData& l : s_Languages)
    if (l.code == codeOrName || l.name == codeOrName) return &l;
  return nullptr;
}

// Null when the list is empty, as after a failed load, so callers check the result.
const LanguageData* LocalizationService::DefaultLanguage() { return FindLanguage(s_DefaultCode); }

const std::string& LocalizationService::defaultLanguageCode() {
  EnsureLoaded();
  return s_DefaultCode;
}

std::string LocalizationService::currentLanguage() {
  if (const LanguageData* l = FindLanguage(s_CurrentLanguageCode)) return l->name;
  const LanguageData* d = DefaultLanguage();
  return d ? d->name : std::string();
}

void LocalizationService::SetCurrentLanguageCode(const std::string& code) {
  if (code == s_CurrentLanguageCode) return;
  // Stored before the event is raised, so listeners that ask for texts already get the new
  // language. The code is not checked against the list; an unknown one makes lookups use the
  // default language.
  s_CurrentLanguageCode = code;
  onLanguageChanged.Raise();
}

// Remembers each language and term pair, so a text requested every frame logs one warning instead
// of flooding the log.
void LocalizationService::ReportMissing(std::string_view term, const std::string& language) {
  std::string key = language + "\n" + std::string(term);
  if (std::find(s_Missing.begin(), s_Missing.end(), key) != s_Missing.end()) return;
  s_Missing.push_back(std::move(key));
  Log::Warning("Localisation term '{0}' has no text in '{1}'", term, language);
}

bool LocalizationService::TryGetTranslation(std::string_view term, std::string& out,
                                            std::string_view overrideLanguage) {
  EnsureLoaded();
  const std::string_view wanted = overrideLanguage.empty() ? std::string_view(s_CurrentLanguageCode) : overrideLanguage;
  const LanguageData* language = FindLanguage(wanted);
  const std::string key(term);
  // An unknown language is skipped without a report, since there is no table the term could be
  // missing from.
  if (language) {
    if (auto it = language->terms.find(key); it != language->terms.end()) {
      out = it->second;
      return true;
    }
    ReportMissing(term, language->code);
  }
  const LanguageData* fallback = DefaultLanguage();
  // When the first language is itself the default, its table was already searched, so a second
  // pass would find nothing new. With fr current and en the default, a term found only in en is
  // reported for fr and still returns true.
  if (fallback && fallback != language) {
    if (auto it = fallback->terms.find(key); it != fallback->terms.end()) {
      out = it->second;
      return true;
    }
    ReportMissing(term, fallback->code);
  }
  return false;
}

bool LocalizationService::HasTerm(std::string_view term) {
  const std::string key(term);
  // Either pointer can be null, and both can be the same language; the second search is then
  // redundant but harmless.
  for (const LanguageData* l : {FindLanguage(s_CurrentLanguageCode), DefaultLanguage()})
    if (l && l->terms.count(key)) return true;
  return false;
}

std::string LocalizationService::GetTranslation(std::string_view term, std::string_view overrideLanguage) {
  std::string out;
  TryGetTranslation(term, out, overrideLanguage);
  return out;
}

std::string LocalizationService::GetTranslatedFont(std::string_view fontTerm, std::string_view overrideLanguage) {
  return GetTranslation(fontTerm, overrideLanguage);
}

std::vector<std::string> LocalizationService::GetAllLanguages(bool skipDisabled) {
  EnsureLoaded();
  std::vector<std::string> out;
  for (const LanguageData& l : s_Languages)
    if (l.enabled || !skipDisabled) out.push_back(l.name);
  return out;
}

// Uses the same filter and order as GetAllLanguages, so for equal arguments entry i of both lists
// is the same language.
std::vector<std::string> LocalizationService::GetAllLanguagesCode(bool skipDisabled) {
  EnsureLoaded();
  std::vector<std::string> out;
  for (const LanguageData& l : s_Languages)
    if (l.enabled || !skipDisabled) out.push_back(l.code);
  return out;
}

std::vector<std::string> LocalizationService::GetTermsList() {
  std::vector<std::string> out;
  if (const LanguageData* d = DefaultLanguage())
    for (const auto& [term, text] : d->terms) out.push_back(term);
  // The map has no defined order, so sorting is what makes the list stable between runs.
  std::sort(out.begin(), out.end());
  return out;
}

// The code is assigned directly, so no change event is raised. Forgetting the reported terms lets
// their warnings appear again.
void LocalizationService::Reset() {
  s_CurrentLanguageCode = "en";
  onLanguageChanged.Clear();
  s_Loaded = false;
  s_Languages.clear();
  s_DefaultCode = "en";
  s_Missing.clear();
}

}  // namespace engine

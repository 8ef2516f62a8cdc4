#pragma once
// Language files: every translatable caption of every window can be replaced by the texts of
// "<Name>.ini" in the program folder (one section per window, one key per component).
#include <string>
#include <vector>

namespace qv {

class Form;

// The language files of the program folder and the windows they translate.
struct LanguageFiles {
  std::string ProgramFolder;           // with its trailing "/"
  const std::vector<Form*>* Windows;   // every window, in creation order
  std::string CurrentLanguage;         // the language applied last
};

// The default handed to every lookup; getting it back means the key is not in the file.
inline constexpr const char* kMissingKey = "#&@";
// Ends each item text in a radio group's value.
inline constexpr const char* kItemEnd = "#@";

// False for a name that could reach outside the program folder (a folder separator or ".."):
// such a language is treated as a missing file.
bool IsSafeLanguageName(const std::string& name);

// The item texts a radio group of oldCount items gets from a language value. The group never
// ends with fewer items than before: missing texts become empty items, extra texts extra items.
std::vector<std::string> RadioItemsFromValue(std::string value, int oldCount);

// Applies the language file of Name to every window, then remembers Name as the current
// language (also when the file is missing or matches nothing).
void LoadLanguage(LanguageFiles& languages, const std::string& name);

// Writes the current captions of every window into lang.ini in the program folder. Empty
// captions (but those of speed buttons) become a single blank first, on the window too.
void CreateLanguageTemplate(const LanguageFiles& languages);

// Stores Name as the language loaded at the next start.
void SaveLanguageChoice(const LanguageFiles& languages, const std::string& name);

// The languages offered: the key names of section Languages of languages.ini, in file order.
std::vector<std::string> OfferedLanguages(const LanguageFiles& languages);

}  // namespace qv

#pragma once
// Utility functions the program's subsystems share: folders of the user and
// of the data root, language file names, folder removal.
#include <string>

// The user's application-data folder ($XDG_DATA_HOME, else ~/.local/share);
// false when neither can be found.
bool GetAppDataDirPath(std::string& out);

// Hands the data root over once at start-up, before any GetLangFileName.
void SetLanIniPath(const std::string& dataRoot);
const std::string& GetLanIniPath();

// Fills the pattern's one "%s" with the file code of that language (the
// "ICON%d" entry of the language list, numbered from language index + 1).
// A pattern without "%s" is copied; an unknown language gives an empty code.
void GetLangFileName(const std::string& pattern, std::string& out, int languageIndex);

// Deletes the folder and everything it holds; false when something stayed.
bool DeleteDirectoryWithR(const std::string& folder);

// The folder that keeps copies of submitted answer files, created when
// missing: "AnsweredPaper" in the user data folder.
bool GetAnsweredPaperDirPath(std::string& out);

#pragma once
// CIniFile: a document of sections and keys bound to one file.
//
// Text form: "[SECTION]" lines and "KEY=VALUE" lines, CRLF or LF, an
// optional UTF-8 byte-order mark, ";" and "#" lines are comments. Section and
// key names compare without regard to ASCII case. The packed ".dat" form is
// described in platform/README.md; ReadFile reads both forms.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Color.h"

class CIniFile {
 public:
  CIniFile() = default;
  explicit CIniFile(std::string path) : m_path(std::move(path)) {}

  void SetPath(const std::string& path) { m_path = path; }
  const std::string& GetPath() const { return m_path; }
  void Reset() { m_sections.clear(); }

  // Loads the bound file, text or packed form; false (and an empty
  // document) when it is missing, unreadable or a damaged packed file.
  bool ReadFile();
  // Loads a document from bytes in either form.
  bool ReadFromBytes(std::string_view bytes);

  // The text form to the bound path.
  bool WriteFile() const;
  // The packed form to the bound path with its extension replaced by ".dat".
  bool WriteFileB() const;
  std::string ToText() const;
  std::string ToPacked() const;
  static std::string PackedPathFor(const std::string& path);

  // Data values: the text after "=", blanks trimmed.
  std::string GetValue(std::string_view section, std::string_view key) const;
  // Shown texts: as GetValue, with one pair of enclosing quote marks removed.
  std::string GetValueNoMark(std::string_view section, std::string_view key) const;
  // 0 for a missing key or a text without a leading number.
  int GetValueI(std::string_view section, std::string_view key) const;
  // "R,G,B" (blanks and "RGB(...)" accepted); 0 when missing.
  COLORREF GetValueRGB(std::string_view section, std::string_view key) const;

  bool SetValue(std::string_view section, std::string_view key, std::string_view value, bool create = true);
  bool SetValueI(std::string_view section, std::string_view key, int value, bool create = true);
  bool SetValueRGB(std::string_view section, std::string_view key, COLORREF value, bool create = true);

  // Removes a whole section.
  bool DeleteKey(std::string_view section);
  bool DeleteValue(std::string_view section, std::string_view key);
  // Index of the section, negative when missing.
  int FindKey(std::string_view section) const;
  // Index of the key in its section, negative when either is missing.
  int FindValue(std::string_view section, std::string_view key) const;
  bool HasValue(std::string_view section, std::string_view key) const { return FindValue(section, key) >= 0; }

  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  void ParseText(std::string_view text);
  const Entry* Find(std::string_view section, std::string_view key) const;

  std::string m_path;
  std::vector<Section> m_sections;
};

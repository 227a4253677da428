#pragma once
// CIniFile: a document of sections and keys bound to one file.
//
// Text form: "[SECTION]" lines and "KEY=VALUE" lines, CRLF or LF, an
// optional UTF-8 byte-order mark, ";" and "#" lines are comments. Section and
// key names compare without regard to ASCII case. The packed ".dat" form is
// described in platform/README.md; ReadFile reads both forms.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Color.h"

class CIniFile {
 public:
  CIniFile() = default;
  explicit CIniFile(std::string path) : m_path(std::move(path)) {}

  void SetPath(const std::string& path) { m_path = path; }
  const std::string& GetPath() const { return m_path; }
  void Reset() {
    m_sections.clear();
    m_sectionIndex.clear();
  }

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
  // "R,G,B" (blanks and "RGB(...)" accepted): true and the colour in out
  // for three whole numbers 0..255 and nothing else; false, out unchanged,
  // when the key is missing or its value is not such a triple.
  bool GetValueRGB(std::string_view section, std::string_view key, COLORREF& out) const;
  // As above; 0 when missing or malformed.
  COLORREF GetValueRGB(std::string_view section, std::string_view key) const;

  // Setters refuse (false, document unchanged) what would not read back as
  // written: a line break in any part, "=" or a leading "[", ";" or "#" in a
  // key, "]" in a section name.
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
  // Case-insensitive hashing and comparison of ASCII names, usable with
  // string_view look-ups.
  struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const;
  };
  struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  using NameIndex = std::unordered_map<std::string, size_t, NoCaseHash, NoCaseEqual>;

  struct Entry {
    std::string key;
    std::string value;
  };
  // Keys in file order with an index from name to place.
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    NameIndex index;
    void Set(std::string_view key, std::string_view value);
    void Reindex();
  };
  void ParseText(std::string_view text);
  Section* FindSection(std::string_view section);
  const Section* FindSection(std::string_view section) const;
  Section& AddSection(std::string_view section);
  const Entry* Find(std::string_view section, std::string_view key) const;

  std::string m_path;
  std::vector<Section> m_sections;
  NameIndex m_sectionIndex;
};

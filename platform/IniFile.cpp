/*
 * Holds an INI document in memory and converts it from and to text or packed bytes. ReadFromBytes
 * tells the two forms apart by the magic, unpacks if needed and passes the text to ParseText,
 * which fills the sections through the same Section::Set the setters use. Sections and entries sit
 * in vectors in file order, with indexes from name to position beside them, so erasing from a
 * vector must be followed by a rebuild of its index. Writing starts from ToText; comments and
 * lines without "=" are not stored, so reading and then writing a file drops them.
 */
#include "platform/IniFile.h"

#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/Paths.h"

namespace {

// Packed form: magic, then little-endian u32 text length and CRC-32 of the
// text, then the text compressed with zlib.
constexpr char kMagic[8] = {'Q', 'M', 'I', 'N', 'I', 'D', 'A', 'T'};
// 8 bytes of magic, 4 of length and 4 of CRC: the compressed data starts at byte 16.
constexpr size_t kHeader = sizeof kMagic + 8;
// Checked before the text buffer is allocated, so a damaged length field cannot ask for up to 4
// GiB.
constexpr uint32_t kMaxText = 256u * 1024u * 1024u;
constexpr std::string_view kBom = "\xEF\xBB\xBF";  // UTF-8 byte-order mark

// Shifting makes the byte order the same on every machine: 0x01020304 is written as 04 03 02 01.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The caller makes sure that four bytes follow at. The cast through unsigned char keeps a byte
// such as 0xFF from spreading its sign into the higher bits.
uint32_t GetU32(std::string_view in, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

std::string_view Trim(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  size_t e = s.size();
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return s.substr(b, e - b);
}

bool IsPacked(std::string_view bytes) {
  return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

bool Unpack(std::string_view bytes, std::string& text) {
  if (bytes.size() < kHeader) return false;
  uint32_t length = GetU32(bytes, sizeof kMagic);
  uint32_t crc = GetU32(bytes, sizeof kMagic + 4);
  if (length > kMaxText) return false;
  // At least one byte is kept so that zlib has room to write to even for an empty text; got must
  // then still come back as 0.
  text.assign(length ? length : 1, '\0');
  uLongf got = static_cast<uLongf>(text.size());
  const Bytef* src = reinterpret_cast<const Bytef*>(bytes.data() + kHeader);
  int rc = uncompress(reinterpret_cast<Bytef*>(text.data()), &got, src, static_cast<uLong>(bytes.size() - kHeader));
  // A stream longer than the stated length runs out of buffer and fails in zlib; a shorter one
  // succeeds but leaves got below length.
  if (rc != Z_OK || got != length) return false;
  text.resize(length);
  uint32_t actual = static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), length));
  return actual == crc;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// A name the text form gives back as it was set: no line break and none of
// the characters that end it.
bool IsWritableName(std::string_view name, const char* enders) {
  return !HasLineBreak(name) && name.find_first_of(enders) == std::string_view::npos;
}

// A key that would read as a section or a comment.
bool IsLineStart(std::string_view key) {
  // The reader trims a line before it looks at the first character, so the key is trimmed here
  // too: "  ;x" would come back as a comment.
  std::string_view t = Trim(key);
  return !t.empty() && (t.front() == '[' || t.front() == ';' || t.front() == '#');
}

// A whole number 0..255 at the front of s, which it leaves after it.
std::optional<int> TakeComponent(std::string_view& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars reads "-0" as 0, so the sign is refused separately. The earlier tests have already
  // returned for an empty view, which front() needs.
  if (ec != std::errc() || end == s.data() || s.front() == '-' || v > 255) return std::nullopt;
  s.remove_prefix(static_cast<size_t>(end - s.data()));
  return v;
}

// "R,G,B", "R G B" or "RGB(R,G,B)", blanks allowed around every part.
std::optional<COLORREF> ParseRgb(std::string_view s) {
  s = Trim(s);
  // s is trimmed, so its last character is not blank; with four or more characters something is
  // left after "RGB" for front() to look at.
  bool call = s.size() >= 4 && qm::EqualsNoCase(s.substr(0, 3), "RGB") && Trim(s.substr(3)).front() == '(';
  if (call) {
    if (s.back() != ')') return std::nullopt;
    s = Trim(s.substr(3));
    s = Trim(s.substr(1, s.size() - 2));
  }
  int parts[3];
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      // After the first number of "10 , 20" s is " , 20", and the comma with its blanks is
      // skipped. In "10 20" trimming shortens s, which shows that a blank stood there; "10x20" has
      // neither and is refused.
      std::string_view rest = Trim(s);
      bool comma = !rest.empty() && rest.front() == ',';
      if (!comma && rest.size() == s.size()) return std::nullopt;  // no separator
      s = comma ? Trim(rest.substr(1)) : rest;
    }
    std::optional<int> v = TakeComponent(s);
    if (!v) return std::nullopt;
    parts[i] = *v;
  }
  // Text left after the third number, as in "1,2,3,4", makes the whole value invalid.
  if (!s.empty()) return std::nullopt;
  return RGB(parts[0], parts[1], parts[2]);
}

}  // namespace

// Adds to what the document already holds, so ReadFromBytes resets it first.
void CIniFile::ParseText(std::string_view text) {
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  Section* current = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = Trim(text.substr(pos, nl - pos));
    pos = nl + 1;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // A heading without "]" takes the rest of the line as its name, and text after "]" is
      // ignored. A section that appears twice is continued, not duplicated.
      size_t close = line.find(']');
      std::string_view name =
          Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      current = FindSection(name);
      if (!current) current = &AddSection(name);
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    // Keys before the first heading go into a section with an empty name.
    if (!current) current = &AddSection("");
    // The split is at the first "=", so "a=b=c" gives the key "a" and the value "b=c".
    current->Set(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));  // a repeated key: the later one holds
  }
}

bool CIniFile::ReadFromBytes(std::string_view bytes) {
  // The old content goes before the bytes are checked, so a failed unpack leaves an empty
  // document.
  Reset();
  if (IsPacked(bytes)) {
    std::string text;
    if (!Unpack(bytes, text)) return false;
    ParseText(text);
    return true;
  }
  ParseText(bytes);
  return true;
}

bool CIniFile::ReadFile() {
  Reset();
  if (m_path.empty()) return false;
  std::string bytes;
  std::string resolved = qm::ResolvePath(m_path);
  if (qm::IsDirectory(resolved) || !qm::ReadWholeFile(resolved, bytes)) return false;
  return ReadFromBytes(bytes);
}

std::string CIniFile::ToText() const {
  std::string out;
  for (const Section& s : m_sections) {
    // The unnamed section needs no heading at the very start, where the reader puts loose keys
    // into it. Further down it gets "[]", or its keys would join the section above.
    if (!s.name.empty() || !out.empty()) out += "[" + s.name + "]\n";
    for (const Entry& e : s.entries) out += e.key + "=" + e.value + "\n";
    out += "\n";
  }
  // A first key that starts with the byte-order mark would lose it to the
  // reader, which takes a leading mark for the file's: the text gets one of
  // its own.
  if (out.starts_with(kBom)) out.insert(0, kBom);
  return out;
}

std::string CIniFile::ToPacked() const {
  std::string text = ToText();
  uLongf bound = compressBound(static_cast<uLong>(text.size()));
  std::string packed(kMagic, sizeof kMagic);
  PutU32(packed, static_cast<uint32_t>(text.size()));
  PutU32(packed,
         static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()))));
  // bound is the worst-case size going in and the real compressed size coming out, to which the
  // body is then cut.
  std::string body(bound, '\0');
  if (compress2(reinterpret_cast<Bytef*>(body.data()), &bound, reinterpret_cast<const Bytef*>(text.data()),
                static_cast<uLong>(text.size()), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  body.resize(bound);
  return packed + body;
}

// A dot counts only after the last slash: "x/lang.ini" gives "x/lang.dat", but "a.b/c" gives
// "a.b/c.dat".
std::string CIniFile::PackedPathFor(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".dat";
  return path.substr(0, dot) + ".dat";
}

bool CIniFile::WriteFile() const {
  if (m_path.empty()) return false;
  return qm::WriteWholeFileAtomic(m_path, ToText());
}

bool CIniFile::WriteFileB() const {
  if (m_path.empty()) return false;
  std::string packed = ToPacked();
  // Packed bytes always carry the header, so empty means that compression failed; returning here
  // leaves the existing file alone.
  if (packed.empty()) return false;
  return qm::WriteWholeFileAtomic(PackedPathFor(m_path), packed);
}

// Must fold letters exactly as EqualsNoCase does: names that compare equal have to hash equal, or
// look-ups would miss them.
size_t CIniFile::NoCaseHash::operator()(std::string_view s) const {
  size_t h = 14695981039346656037ull;
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') u = static_cast<unsigned char>(u - 'A' + 'a');
    h = (h ^ u) * 1099511628211ull;
  }
  return h;
}

bool CIniFile::NoCaseEqual::operator()(std::string_view a, std::string_view b) const { return qm::EqualsNoCase(a, b); }

void CIniFile::Section::Set(std::string_view key, std::string_view value) {
  // entries.size() is the position a new entry is about to take. For a known key the place and the
  // first spelling stay and only the value changes.
  auto [it, added] = index.try_emplace(std::string(key), entries.size());
  if (added)
    entries.push_back(Entry{std::string(key), std::string(value)});
  else
    entries[it->second].value = std::string(value);
}

void CIniFile::Section::Reindex() {
  index.clear();
  for (size_t i = 0; i < entries.size(); ++i) index.emplace(entries[i].key, i);
}

// The pointer leads into m_sections and holds only until a section is added or removed.
CIniFile::Section* CIniFile::FindSection(std::string_view section) {
  auto it = m_sectionIndex.find(section);
  return it == m_sectionIndex.end() ? nullptr : &m_sections[it->second];
}

const CIniFile::Section* CIniFile::FindSection(std::string_view section) const {
  auto it = m_sectionIndex.find(section);
  return it == m_sectionIndex.end() ? nullptr : &m_sections[it->second];
}

// Look for the name first: for a known one the index would keep the old position while a second
// section was appended.
CIniFile::Section& CIniFile::AddSection(std::string_view section) {
  m_sectionIndex.emplace(std::string(section), m_sections.size());
  m_sections.push_back(Section{std::string(section), {}, {}});
  return m_sections.back();
}

int CIniFile::FindKey(std::string_view section) const {
  auto it = m_sectionIndex.find(section);
  return it == m_sectionIndex.end() ? -1 : static_cast<int>(it->second);
}

int CIniFile::FindValue(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return -1;
  auto it = s->index.find(key);
  return it == s->index.end() ? -1 : static_cast<int>(it->second);
}

const CIniFile::Entry* CIniFile::Find(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return nullptr;
  auto it = s->index.find(key);
  return it == s->index.end() ? nullptr : &s->entries[it->second];
}

std::string CIniFile::GetValue(std::string_view section, std::string_view key) const {
  const Entry* e = Find(section, key);
  return e ? e->value : std::string();
}

std::string CIniFile::GetValueNoMark(std::string_view section, std::string_view key) const {
  std::string v = GetValue(section, key);
  // The size test keeps a lone quote mark from counting as both the opening and the closing one.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
  return v;
}

int CIniFile::GetValueI(std::string_view section, std::string_view key) const {
  std::string v = GetValue(section, key);
  // Read in 64 bits and then clamped: "12px" gives 12 and "3000000000" gives 2147483647.
  long long n = std::strtoll(v.c_str(), nullptr, 10);
  if (n > INT32_MAX) return INT32_MAX;
  if (n < INT32_MIN) return INT32_MIN;
  return static_cast<int>(n);
}

bool CIniFile::GetValueRGB(std::string_view section, std::string_view key, COLORREF& out) const {
  const Entry* e = Find(section, key);
  if (!e) return false;
  std::optional<COLORREF> colour = ParseRgb(e->value);
  if (!colour) return false;
  out = *colour;
  return true;
}

COLORREF CIniFile::GetValueRGB(std::string_view section, std::string_view key) const {
  // Stays 0 when the other overload fails, so a missing colour looks the same as a stored "0,0,0";
  // use that overload to tell them apart.
  COLORREF colour = 0;
  GetValueRGB(section, key, colour);
  return colour;
}

bool CIniFile::SetValue(std::string_view section, std::string_view key, std::string_view value, bool create) {
  // Tested before a section can be added, so a refused call leaves no empty section behind.
  if (!IsWritableName(section, "]") || !IsWritableName(key, "=") || IsLineStart(key) || HasLineBreak(value))
    return false;
  Section* s = FindSection(section);
  if (!s) {
    if (!create) return false;
    s = &AddSection(section);
  }
  // Without create only an existing key is overwritten.
  if (!create && s->index.find(key) == s->index.end()) return false;
  s->Set(key, value);
  return true;
}

bool CIniFile::SetValueI(std::string_view section, std::string_view key, int value, bool create) {
  return SetValue(section, key, std::to_string(value), create);
}

bool CIniFile::SetValueRGB(std::string_view section, std::string_view key, COLORREF value, bool create) {
  std::string text = std::to_string(GetRValue(value)) + "," + std::to_string(GetGValue(value)) + "," +
                     std::to_string(GetBValue(value));
  return SetValue(section, key, text, create);
}

bool CIniFile::DeleteKey(std::string_view section) {
  int s = FindKey(section);
  if (s < 0) return false;
  m_sections.erase(m_sections.begin() + s);
  // Sections behind the erased one have moved down by one, so positions taken from FindKey earlier
  // no longer hold.
  m_sectionIndex.clear();
  for (size_t i = 0; i < m_sections.size(); ++i) m_sectionIndex.emplace(m_sections[i].name, i);
  return true;
}

bool CIniFile::DeleteValue(std::string_view section, std::string_view key) {
  Section* s = FindSection(section);
  int v = FindValue(section, key);
  // A position of 0 or more also proves that the section exists, so s is not null below.
  if (v < 0) return false;
  s->entries.erase(s->entries.begin() + v);
  s->Reindex();
  return true;
}

std::vector<std::string> CIniFile::SectionNames() const {
  std::vector<std::string> out;
  for (const Section& s : m_sections) out.push_back(s.name);
  return out;
}

std::vector<std::string> CIniFile::KeyNames(std::string_view section) const {
  // A missing section gives the same empty list as one without keys.
  std::vector<std::string> out;
  if (const Section* s = FindSection(section))
    for (const Entry& e : s->entries) out.push_back(e.key);
  return out;
}

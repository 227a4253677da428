#include "platform/IniFile.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/Paths.h"

namespace {

// Packed form: magic, then little-endian u32 text length and CRC-32 of the
// text, then the text compressed with zlib.
constexpr char kMagic[8] = {'Q', 'M', 'I', 'N', 'I', 'D', 'A', 'T'};
constexpr size_t kHeader = sizeof kMagic + 8;
constexpr uint32_t kMaxText = 256u * 1024u * 1024u;

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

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
  text.assign(length ? length : 1, '\0');
  uLongf got = static_cast<uLongf>(text.size());
  const Bytef* src = reinterpret_cast<const Bytef*>(bytes.data() + kHeader);
  int rc = uncompress(reinterpret_cast<Bytef*>(text.data()), &got, src, static_cast<uLong>(bytes.size() - kHeader));
  if (rc != Z_OK || got != length) return false;
  text.resize(length);
  uint32_t actual = static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), length));
  return actual == crc;
}

}  // namespace

void CIniFile::ParseText(std::string_view text) {
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF)
    text.remove_prefix(3);
  Section* current = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = Trim(text.substr(pos, nl - pos));
    pos = nl + 1;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      std::string name(Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
      int idx = FindKey(name);
      if (idx < 0) {
        m_sections.push_back(Section{name, {}});
        current = &m_sections.back();
      } else {
        current = &m_sections[static_cast<size_t>(idx)];
      }
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (!current) {
      m_sections.push_back(Section{"", {}});
      current = &m_sections.back();
    }
    std::string key(Trim(line.substr(0, eq)));
    std::string value(Trim(line.substr(eq + 1)));
    bool replaced = false;
    for (Entry& e : current->entries) {
      if (qm::EqualsNoCase(e.key, key)) {
        e.value = value;  // a repeated key: the later one holds
        replaced = true;
        break;
      }
    }
    if (!replaced) current->entries.push_back(Entry{std::move(key), std::move(value)});
  }
}

bool CIniFile::ReadFromBytes(std::string_view bytes) {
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
    if (!s.name.empty() || !out.empty()) out += "[" + s.name + "]\n";
    for (const Entry& e : s.entries) out += e.key + "=" + e.value + "\n";
    out += "\n";
  }
  return out;
}

std::string CIniFile::ToPacked() const {
  std::string text = ToText();
  uLongf bound = compressBound(static_cast<uLong>(text.size()));
  std::string packed(kMagic, sizeof kMagic);
  PutU32(packed, static_cast<uint32_t>(text.size()));
  PutU32(packed,
         static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()))));
  std::string body(bound, '\0');
  if (compress2(reinterpret_cast<Bytef*>(body.data()), &bound, reinterpret_cast<const Bytef*>(text.data()),
                static_cast<uLong>(text.size()), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  body.resize(bound);
  return packed + body;
}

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
  if (packed.empty()) return false;
  return qm::WriteWholeFileAtomic(PackedPathFor(m_path), packed);
}

int CIniFile::FindKey(std::string_view section) const {
  for (size_t i = 0; i < m_sections.size(); ++i)
    if (qm::EqualsNoCase(m_sections[i].name, section)) return static_cast<int>(i);
  return -1;
}

int CIniFile::FindValue(std::string_view section, std::string_view key) const {
  int s = FindKey(section);
  if (s < 0) return -1;
  const auto& entries = m_sections[static_cast<size_t>(s)].entries;
  for (size_t i = 0; i < entries.size(); ++i)
    if (qm::EqualsNoCase(entries[i].key, key)) return static_cast<int>(i);
  return -1;
}

const CIniFile::Entry* CIniFile::Find(std::string_view section, std::string_view key) const {
  int v = FindValue(section, key);
  if (v < 0) return nullptr;
  return &m_sections[static_cast<size_t>(FindKey(section))].entries[static_cast<size_t>(v)];
}

std::string CIniFile::GetValue(std::string_view section, std::string_view key) const {
  const Entry* e = Find(section, key);
  return e ? e->value : std::string();
}

std::string CIniFile::GetValueNoMark(std::string_view section, std::string_view key) const {
  std::string v = GetValue(section, key);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
  return v;
}

int CIniFile::GetValueI(std::string_view section, std::string_view key) const {
  std::string v = GetValue(section, key);
  long long n = std::strtoll(v.c_str(), nullptr, 10);
  if (n > INT32_MAX) return INT32_MAX;
  if (n < INT32_MIN) return INT32_MIN;
  return static_cast<int>(n);
}

COLORREF CIniFile::GetValueRGB(std::string_view section, std::string_view key) const {
  std::string v = GetValue(section, key);
  int parts[3] = {0, 0, 0};
  int n = 0;
  const char* p = v.c_str();
  while (*p && n < 3) {
    if ((*p >= '0' && *p <= '9') || *p == '-') {
      char* end = nullptr;
      long x = std::strtol(p, &end, 10);
      parts[n++] = static_cast<int>(x < 0 ? 0 : (x > 255 ? 255 : x));
      p = end;
    } else {
      ++p;
    }
  }
  return RGB(parts[0], parts[1], parts[2]);
}

bool CIniFile::SetValue(std::string_view section, std::string_view key, std::string_view value, bool create) {
  int s = FindKey(section);
  if (s < 0) {
    if (!create) return false;
    m_sections.push_back(Section{std::string(section), {}});
    s = static_cast<int>(m_sections.size() - 1);
  }
  auto& entries = m_sections[static_cast<size_t>(s)].entries;
  for (Entry& e : entries) {
    if (qm::EqualsNoCase(e.key, key)) {
      e.value = std::string(value);
      return true;
    }
  }
  if (!create) return false;
  entries.push_back(Entry{std::string(key), std::string(value)});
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
  return true;
}

bool CIniFile::DeleteValue(std::string_view section, std::string_view key) {
  int s = FindKey(section);
  int v = FindValue(section, key);
  if (v < 0) return false;
  auto& entries = m_sections[static_cast<size_t>(s)].entries;
  entries.erase(entries.begin() + v);
  return true;
}

std::vector<std::string> CIniFile::SectionNames() const {
  std::vector<std::string> out;
  for (const Section& s : m_sections) out.push_back(s.name);
  return out;
}

std::vector<std::string> CIniFile::KeyNames(std::string_view section) const {
  std::vector<std::string> out;
  int s = FindKey(section);
  if (s < 0) return out;
  for (const Entry& e : m_sections[static_cast<size_t>(s)].entries) out.push_back(e.key);
  return out;
}

// The key-file reader on any bytes: as the file's bytes (text, or packed
// when they start with the packed form's magic), and the same bytes as the
// text inside a well-formed packed document. Whatever is read is looked up
// key by key and written back in both forms, and what is written must read
// back with the same keys and values (a text that starts with the packed
// form's magic is a damaged packed file, not text).
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IniFile.h"

namespace {

constexpr std::string_view kPackedMagic = "QMINIDAT";

void PutLe32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The packed form around a text: magic, length, CRC-32, zlib stream.
std::string Packed(std::string_view text) {
  uLongf size = compressBound(text.size());
  std::string z(size, '\0');
  if (compress(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size()) !=
      Z_OK)
    return {};
  z.resize(size);
  std::string out(kPackedMagic);
  PutLe32(out, static_cast<std::uint32_t>(text.size()));
  PutLe32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()), text.size())));
  return out + z;
}

// Every key of every section of one is in the other with the same value
// (sections without keys do not count).
bool SameKeys(const CIniFile& a, const CIniFile& b) {
  for (const std::string& section : a.SectionNames()) {
    const std::vector<std::string> keys = a.KeyNames(section);
    if (!keys.empty() && b.KeyNames(section).size() != keys.size()) return false;
    for (const std::string& key : keys)
      if (!b.HasValue(section, key) || b.GetValue(section, key) != a.GetValue(section, key)) return false;
  }
  return true;
}

void Exercise(const CIniFile& ini) {
  for (const std::string& section : ini.SectionNames()) {
    ini.FindKey(section);
    for (const std::string& key : ini.KeyNames(section)) {
      ini.GetValue(section, key);
      ini.GetValueNoMark(section, key);
      ini.GetValueI(section, key);
      COLORREF colour = 0;
      ini.GetValueRGB(section, key, colour);
    }
  }
  const std::string text = ini.ToText();
  CIniFile again;
  if (text.rfind(kPackedMagic, 0) != 0 &&
      (!again.ReadFromBytes(text) || !SameKeys(ini, again) || !SameKeys(again, ini)))
    __builtin_trap();
  CIniFile unpacked;
  if (!unpacked.ReadFromBytes(ini.ToPacked()) || !SameKeys(ini, unpacked) || !SameKeys(unpacked, ini)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CIniFile ini;
  if (ini.ReadFromBytes(bytes)) Exercise(ini);
  CIniFile packed;
  if (packed.ReadFromBytes(Packed(bytes))) Exercise(packed);
  return 0;
}

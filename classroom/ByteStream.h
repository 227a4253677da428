#pragma once
// Little-endian binary fields of the exam files, without padding. The reader
// never reads beyond its data: a field that does not fit fails and leaves
// its target as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace classroom {

class ByteReader {
 public:
  explicit ByteReader(std::string_view data) : m_data(data) {}

  bool Int32(std::int32_t& value);
  bool Uint16(std::uint16_t& value);
  bool Double(double& value);
  bool Byte(std::uint8_t& value);
  // Exactly count bytes.
  bool Bytes(std::size_t count, std::string& out);
  // A 32-bit length and that many bytes; a length of 0 or below is an empty
  // text and reads no bytes. length tells the stored length.
  bool Text(std::string& out, std::int32_t* length = nullptr);
  std::size_t Left() const { return m_data.size() - m_pos; }

 private:
  std::string_view m_data;
  std::size_t m_pos = 0;
};

class ByteWriter {
 public:
  void Int32(std::int32_t value);
  void Uint16(std::uint16_t value);
  void Double(double value);
  void Byte(std::uint8_t value) { m_out.push_back(static_cast<char>(value)); }
  void Bytes(std::string_view bytes) { m_out.append(bytes); }
  // The text up to its first zero byte, after its length.
  void Text(std::string_view text);
  const std::string& Data() const { return m_out; }

 private:
  std::string m_out;
};

}  // namespace classroom

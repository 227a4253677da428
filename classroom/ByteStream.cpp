#include "classroom/ByteStream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace classroom {

namespace {

std::uint64_t LoadLe(const char* p, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return value;
}

void StoreLe(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool ByteReader::Int32(std::int32_t& value) {
  if (Left() < 4) return false;
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(LoadLe(m_data.data() + m_pos, 4)));
  m_pos += 4;
  return true;
}

bool ByteReader::Uint16(std::uint16_t& value) {
  if (Left() < 2) return false;
  value = static_cast<std::uint16_t>(LoadLe(m_data.data() + m_pos, 2));
  m_pos += 2;
  return true;
}

bool ByteReader::Double(double& value) {
  if (Left() < 8) return false;
  value = std::bit_cast<double>(LoadLe(m_data.data() + m_pos, 8));
  m_pos += 8;
  return true;
}

bool ByteReader::Byte(std::uint8_t& value) {
  if (Left() < 1) return false;
  value = static_cast<std::uint8_t>(m_data[m_pos++]);
  return true;
}

bool ByteReader::Bytes(std::size_t count, std::string& out) {
  if (Left() < count) return false;
  out.assign(m_data.substr(m_pos, count));
  m_pos += count;
  return true;
}

bool ByteReader::Text(std::string& out, std::int32_t* length) {
  std::int32_t n = 0;
  const std::size_t start = m_pos;
  if (!Int32(n)) return false;
  if (length) *length = n;
  if (n <= 0) {
    out.clear();
    return true;
  }
  if (!Bytes(static_cast<std::size_t>(n), out)) {
    m_pos = start;
    return false;
  }
  return true;
}

void ByteWriter::Int32(std::int32_t value) { StoreLe(m_out, static_cast<std::uint32_t>(value), 4); }

void ByteWriter::Uint16(std::uint16_t value) { StoreLe(m_out, value, 2); }

void ByteWriter::Double(double value) { StoreLe(m_out, std::bit_cast<std::uint64_t>(value), 8); }

void ByteWriter::Text(std::string_view text) {
  text = text.substr(0, std::min(text.find('\0'), text.size()));
  Int32(static_cast<std::int32_t>(text.size()));
  m_out.append(text);
}

}  // namespace classroom

// The formatter on any format text and arguments. The input is the format,
// a zero byte, then the arguments, each a tag byte and its value: 0 a signed
// and 1 an unsigned 64-bit integer, 2 a double (8 raw bytes, so infinities,
// NaNs and huge values come up), 3 a text of a length byte's size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/Format.h"

namespace {

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool Done() const { return m_pos >= m_size; }
  std::uint8_t Byte() { return Done() ? 0 : m_data[m_pos++]; }
  template <class T>
  T Raw() {
    unsigned char bytes[sizeof(T)] = {};
    for (unsigned char& b : bytes) b = Byte();
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }
  std::string Text(std::size_t n) {
    std::string out;
    while (n-- > 0 && !Done()) out.push_back(static_cast<char>(Byte()));
    return out;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t* end = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t formatSize = end ? static_cast<std::size_t>(end - data) : size;
  const std::string_view format(reinterpret_cast<const char*>(data), formatSize);
  qm::FormatArgs args;
  if (end) {
    Reader in(end + 1, size - formatSize - 1);
    while (!in.Done() && args.size() < 32) {
      switch (in.Byte() % 4) {
        case 0:
          args.emplace_back(in.Raw<long long>());
          break;
        case 1:
          args.emplace_back(in.Raw<unsigned long long>());
          break;
        case 2:
          args.emplace_back(in.Raw<double>());
          break;
        default:
          args.emplace_back(in.Text(in.Byte()));
          break;
      }
    }
  }
  qm::FormatTextV(format, args);
  return 0;
}

// The relay message reader and the classroom frame decoder on any bytes:
// the input is split into relay messages (fed in pieces of varying size),
// and every message body and the whole input are decoded as frames.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "classroom/Frames.h"
#include "platform/net/RelayCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  classroom::DecodeFrame(bytes);
  qm::relay::MessageReader reader;
  for (std::size_t at = 0, step = 1; at < bytes.size(); at += step, step = step * 3 % 17 + 1) {
    reader.Feed(bytes.substr(at, step));
    while (auto message = reader.Next()) {
      qm::relay::DecodeConnectResponse(message->body);
      if (!message->body.empty()) classroom::DecodeFrame(std::string_view(message->body).substr(1));
    }
  }
  return 0;
}

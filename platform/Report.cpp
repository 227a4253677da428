/*
 * Routes failure messages to one process-wide handler and falls back to standard error while that
 * handler is empty.
 */
#include "platform/Report.h"

#include <cstdio>

namespace qm {
namespace {
SystemMessageHandler& Handler() {
  static SystemMessageHandler handler;
  return handler;
}
}  // namespace

void ShowSystemMessage(const std::string& text) {
  if (Handler())
    Handler()(text);
  else
    std::fprintf(stderr, "qmasm: %s\n", text.c_str());
}

SystemMessageHandler SetSystemMessageHandler(SystemMessageHandler handler) {
  SystemMessageHandler old = std::move(Handler());
  // Storing an empty handler brings the standard error output back.
  Handler() = std::move(handler);
  return old;
}

}  // namespace qm

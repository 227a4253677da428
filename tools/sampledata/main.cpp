// Generates the sample data root: qm_sampledata <data root folder>.
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Standard_Failure.hxx>

#include <cstdio>
#include <exception>

#include "tools/sampledata/Writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <data root folder>\n", argv[0]);
    return 2;
  }
  // The STEP translator reports every transfer; only failures matter here.
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
  try {
    sample::WriteDataRoot(argv[1]);
  } catch (const Standard_Failure& e) {
    std::fprintf(stderr, "qm_sampledata: %s: %s\n", e.DynamicType()->Name(), e.GetMessageString());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qm_sampledata: %s\n", e.what());
    return 1;
  }
  return 0;
}

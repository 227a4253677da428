// Generates the pictures of the sample data root:
// qm_samplepictures <data root folder>. Needs an X display; exits with 3
// when there is none it can use, 1 on any other failure.
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Standard_Failure.hxx>

#include <cstdio>
#include <exception>

#include "tools/sampledata/Pictures.h"
#include "tools/sampledata/Render.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <data root folder>\n", argv[0]);
    return 2;
  }
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
  try {
    sample::WritePictures(argv[1]);
  } catch (const sample::NoDisplay& e) {
    std::fprintf(stderr, "qm_samplepictures: %s\n", e.what());
    return 3;
  } catch (const Standard_Failure& e) {
    std::fprintf(stderr, "qm_samplepictures: %s: %s\n", e.DynamicType()->Name(), e.GetMessageString());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qm_samplepictures: %s\n", e.what());
    return 1;
  }
  return 0;
}

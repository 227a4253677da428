// CPU time per second of the event loop while a 1,000-part model is shown:
// the program's 3-D window against a bare Open CASCADE view of the same
// parts (drawn once) with the program's window hidden. The target is the
// absolute figure: under 0.02 CPU-seconds per second.
#include <sys/resource.h>
#include <Graphic3d_GraphicDriver.hxx>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/ModelScene.h"
#include "platform/Format.h"

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds per wall second of `ms` milliseconds of the event loop.
double IdleLoad(HWND frame, unsigned ms) {
  const double cpu = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  qmbench::RunEventLoop(frame, ms);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return (CpuSeconds() - cpu) / wall;
}

unsigned MillisecondsFromArgs(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--seconds") == 0) {
      // "1.5" whatever the locale.
      double seconds = 0;
      const char* text = argv[i + 1];
      std::from_chars(text, text + std::strlen(text), seconds);
      return static_cast<unsigned>(seconds * 1000);
    }
  return 5000;
}

// One row: the model shown in a 3-D window of that kind, idle, against the
// bare view with the program's window hidden.
bool IdleRow(const std::string& name, qmbench::ProgramScene::ViewKind kind, const qmbench::ModelPackage& package,
             int pairs, unsigned ms) {
  qmbench::ProgramScene program(kind);
  qmbench::BareScene bare(program.Doc());
  if (!program.LoadAndShow()) {
    std::fprintf(stderr, "%s: the package did not load\n", name.c_str());
    return false;
  }
  bare.LoadAndShow(package);
  qmbench::RunEventLoop(program.Frame(), 500);  // the windows are mapped and exposed
  const int paintsBefore = program.Paints();
  double idleSeconds = 0;
  qmbench::CompareMeasured(
      name, pairs,
      [&] {
        ShowWindow(program.Frame(), SW_SHOW);
        qmbench::RunEventLoop(program.Frame(), 300);
        idleSeconds += ms / 1000.0;
        return IdleLoad(program.Frame(), ms);
      },
      [&] {
        ShowWindow(program.Frame(), SW_HIDE);
        bare.Redraw();
        return IdleLoad(program.Frame(), ms);
      },
      "CPU-s/s");
  // Showing the window again after each anchor run exposes it once.
  std::fputs(qm::FormatText("%s: the 3-D window painted %d times in %.0f s of event loop (%d shows)\n", name,
                            program.Paints() - paintsBefore, idleSeconds, pairs)
                 .c_str(),
             stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qmbench::StartOnDisplay(argc, argv);
  const int pairs = qmbench::PairsFromArgs(argc, argv);
  const unsigned ms = MillisecondsFromArgs(argc, argv);
  qmbench::ModelPackage package(1000);
  using Kind = qmbench::ProgramScene::ViewKind;
  const bool ok = IdleRow("idle_cpu", Kind::kBase, package, pairs, ms) &&
                  IdleRow("idle_cpu main view", Kind::kMainView, package, pairs, ms);
  return ok ? 0 : 1;
}

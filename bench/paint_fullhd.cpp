// One full repaint of a 1920x1080 skin window whose style draws a
// full-window translucent picture, to the screen, against one full-buffer
// alpha blend of the same picture plus one flipped show of the buffer in a
// plain Qt widget. Run it on a screen of at least 1920x1080.
#include <zip.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "bench/Bench.h"
#include "platform/image/Image.h"
#include "platform/win/Application.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinApi.h"
#include "skin/WindowManager.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// The translucent picture as PNG bytes: a colour ramp whose alpha runs
// from 40 to 215 across the window.
std::string GlassPng() {
  QImage glass(kWidth, kHeight, QImage::Format_ARGB32);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      glass.setPixel(x, y, qRgba(x * 255 / kWidth, y * 255 / kHeight, 128, 40 + x * 175 / kWidth));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  glass.save(&buffer, "PNG");
  return bytes.toStdString();
}

std::string Description() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ruriveri><theme>"
         "<dsimage><image name=\"img_glass\" value=\"glass.png\" /></dsimage>"
         "<dsstyle><style name=\"style_glass\">"
         "<rect fillcolor=\"RGB(40,60,90)\" bborder=\"false\" state=\"all\" />"
         "<image picfile=\"img_glass\" paintmode=\"normal\" state=\"all\" /></style></dsstyle></theme>"
         "<dsplugin><plugin type=\"duwindow\" dll=\"qmasm\" proc=\"duCreateObject\" /></dsplugin>"
         "<ducontrol><duwindow name=\"glass_window\" style=\"style_glass\" width=\"1920\" height=\"1080\" "
         "maxwidth=\"4096\" maxheight=\"4096\" /></ducontrol></ruriveri>";
}

bool WriteArchive(const std::string& path, const std::string& png) {
  zipFile z = zipOpen64(path.c_str(), 0);
  if (!z) return false;
  for (const auto& [name, bytes] :
       {std::pair<std::string, std::string>{"config.xml", Description()}, {"glass.png", png}}) {
    zip_fileinfo info{};
    if (zipOpenNewFileInZip64(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0) != ZIP_OK)
      return false;
    zipWriteInFileInZip(z, bytes.data(), static_cast<unsigned>(bytes.size()));
    zipCloseFileInZip(z);
  }
  return zipClose(z, nullptr) == ZIP_OK;
}

// A plain widget showing a bottom-up 24-bit buffer the right way up.
class BufferWidget : public QWidget {
 public:
  BufferWidget(const std::uint8_t* bits, int stride) : m_bits(bits), m_stride(stride) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(kWidth, kHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, QImage(m_bits, kWidth, kHeight, m_stride, QImage::Format_BGR888).mirrored());
  }

 private:
  const std::uint8_t* m_bits;
  int m_stride;
};

}  // namespace

int main(int argc, char** argv) {
  qm::win::StartApplication(argc, argv);
  const int pairs = qmbench::PairsFromArgs(argc, argv);
  duWindowManager::SetMessageFunction(qmbench::PrintSkinMessage);
  qmbench::TempFolder folder;
  const std::string png = GlassPng();
  const std::string archive = folder.Path() + "/glass.dll";
  if (!WriteArchive(archive, png) || !duWindowManager::Instance()->duOpenSkin(archive.c_str())) {
    std::fprintf(stderr, "paint_fullhd: the skin did not open\n");
    return 1;
  }
  WNDCLASSEX wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "QmBenchSkinHost";
  RegisterClassEx(&wc);
  HWND host = CreateWindowEx(0, "QmBenchSkinHost", "glass", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr,
                             nullptr);
  if (!host || !duWindowManager::Instance()->duAttach(host, "glass_window")) {
    std::fprintf(stderr, "paint_fullhd: the skin window did not attach\n");
    return 1;
  }
  SetWindowPos(host, nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
  qm::win::PumpMessages();

  // The anchor: the picture decoded once, blended into a buffer of the
  // window's size and shown flipped.
  qm::Image picture;
  picture.Decode(png, 0);
  const int stride = ((kWidth * 3 + 3) / 4) * 4;
  std::vector<std::uint8_t> buffer(std::size_t(stride) * kHeight, 90);
  BufferWidget widget(buffer.data(), stride);
  widget.move(0, 0);
  widget.show();
  qm::win::PumpMessages();

  qmbench::Compare(
      "paint_fullhd", pairs,
      [&] {
        InvalidateRect(host, nullptr, FALSE);
        UpdateWindow(host);
        qm::win::PumpMessages();
      },
      [&] {
        const std::uint8_t* alpha = picture.GetAlpha();
        for (int y = 0; y < kHeight; ++y) {
          const std::uint8_t* s = picture.GetRow(y);
          const std::uint8_t* a = alpha + std::size_t(y) * kWidth;
          std::uint8_t* d = buffer.data() + std::size_t(y) * stride;
          for (int x = 0; x < kWidth; ++x, s += 3, d += 3)
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((s[c] * a[x] + d[c] * (255 - a[x])) >> 8);
        }
        widget.repaint();
      });
  // The window must have shown the skin's drawing (the background under the
  // glass), or the figure measured nothing.
  HDC dc = GetDC(host);
  const COLORREF corner = GetPixel(dc, 2, 2);
  ReleaseDC(host, dc);
  DestroyWindow(host);
  duWindowManager::DestroyInstance();
  if (corner == 0 || corner == CLR_INVALID) {
    std::fprintf(stderr, "paint_fullhd: the skin window shows nothing\n");
    return 1;
  }
  return 0;
}

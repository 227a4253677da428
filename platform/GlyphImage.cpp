/*
 * Draws one line of text with Qt and hands back its coverage as texture rows. Font metrics fix the
 * image size before painting starts. An empty text, a missing QGuiApplication or a text wider than
 * 8192 pixels returns the result still at zero size.
 */
#include "platform/GlyphImage.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace qm {

GlyphImage RenderGlyphImage(const std::string& text, const GlyphFont& font) {
  GlyphImage out;
  if (text.empty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return out;
  QFont qfont(QString::fromStdString(font.family));
  qfont.setPixelSize(std::clamp(font.pixelHeight, 1, 512));
  qfont.setBold(font.bold);
  qfont.setStyleStrategy(QFont::PreferAntialias);
  const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QFontMetrics metrics(qfont);
  const int width = std::max(1, metrics.horizontalAdvance(qtext));
  const int height = std::max(1, metrics.height());
  if (width > 8192) return out;

  QImage image(width, height, QImage::Format_RGBA8888);
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixels are read, so its drawing is finished by
    // then.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(qfont);
    painter.setPen(Qt::white);
    painter.drawText(0, metrics.ascent(), qtext);
  }
  out.width = width;
  out.height = height;
  out.ascent = metrics.ascent();
  out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  // Un-premultiplied white with coverage alpha, bottom row first.
  for (int y = 0; y < height; ++y) {
    // Qt keeps the top row first: with a height of 10, output row 0 comes from image row 9.
    const unsigned char* src = image.constScanLine(height - 1 - y);
    unsigned char* dst = out.rgba.data() + static_cast<std::size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      dst[4 * x + 0] = 255;
      dst[4 * x + 1] = 255;
      dst[4 * x + 2] = 255;
      dst[4 * x + 3] = src[4 * x + 3];
    }
  }
  return out;
}

}  // namespace qm

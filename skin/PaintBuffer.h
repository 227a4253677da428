#pragma once
// A window's off-screen paint buffer: a 24-bit bottom-up bitmap kept from
// one paint to the next while the window keeps its size, cleared to black
// before each paint as a new one would be.
#include <cstdint>
#include <cstring>

#include "platform/win/Gdi.h"

class duPaintBuffer {
 public:
  duPaintBuffer() = default;
  ~duPaintBuffer() { Release(); }
  duPaintBuffer(const duPaintBuffer&) = delete;
  duPaintBuffer& operator=(const duPaintBuffer&) = delete;

  // The bitmap for a client area of width x height, all black; null when
  // it cannot be made. Its bytes are at Bits().
  HBITMAP Prepare(HDC dc, int width, int height) {
    if (m_bitmap && width == m_width && height == m_height) {
      std::memset(m_bits, 0, qm::DibOf(m_bitmap)->SizeBytes());
      return m_bitmap;
    }
    Release();
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp || !bits) {
      if (bmp) DeleteObject(bmp);
      return nullptr;
    }
    m_bitmap = bmp;
    m_bits = static_cast<std::uint8_t*>(bits);
    m_width = width;
    m_height = height;
    return m_bitmap;
  }
  std::uint8_t* Bits() const { return m_bits; }
  // A paint that starts while another one draws (a control updating a
  // window from inside its drawing) takes a buffer of its own.
  bool InUse() const { return m_inUse; }
  void SetInUse(bool inUse) { m_inUse = inUse; }

 private:
  void Release() {
    if (m_bitmap) DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_bits = nullptr;
    m_width = m_height = 0;
  }

  HBITMAP m_bitmap = nullptr;
  std::uint8_t* m_bits = nullptr;
  int m_width = 0, m_height = 0;
  bool m_inUse = false;
};

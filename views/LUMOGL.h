#pragma once
// Small OpenGL helpers of the in-view overlay: overlay bitmaps as RGBA
// textures, and the quad strips of the axis triad's cylinders.
#include <string>
#include <vector>

class CLUMOGL {
 public:
  virtual ~CLUMOGL() = default;

  // Largest overlay bitmap side accepted, and largest pixel count.
  static constexpr int kMaxSide = 8192;
  static constexpr long long kMaxPixels = 16LL * 1024 * 1024;

  // Reads a 24-bit uncompressed Windows bitmap (rows bottom-up, padded to 4
  // bytes) and returns its pixels as red, green, blue, alpha bytes in the
  // file's row order (bottom row first); magenta (255, 0, 255) gets alpha
  // 0, every other colour 255. An unusable file gives an empty buffer.
  static std::vector<unsigned char> LoadBmp(const std::string& path, int& width, int& height);

  // The bitmap as a 2-D texture with mipmaps in the current OpenGL
  // context; 0 when the file is unusable.
  static unsigned int MakeTexture(const std::string& path);

  // A 12-sided quad strip along the y axis from 0 to length.
  static void DrawCylinder(double length, double radius);
  // A 12-sided quad strip along the x axis from 0 to length.
  static void DrawTube(double length, double radius);
};

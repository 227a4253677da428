#pragma once
// The theme's named resources: fonts, cursors, images, regions and style
// groups, kept by type and name by the resource manager.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/image/Image.h"
#include "platform/win/Gdi.h"
#include "skin/Dispatch.h"

class duStyleBase;

class duResBase : public duIDispatchImpl {
 public:
  ~duResBase() override = default;
  const char* get_name() const { return m_name.c_str(); }
  void put_name(const char* name) { m_name = du::CutText(name ? name : ""); }
  virtual int GetType() const = 0;
  virtual bool LoadFromXml(TiXmlElement* element) = 0;
  const duDispTable* GetDispTable() const override;
  // Whether a resource manager owns the resource (it can join only one).
  bool IsOwned() const { return m_owned; }
  void SetOwned() { m_owned = true; }

 protected:
  std::string m_name;

 private:
  bool m_owned = false;
};

class duFont : public duResBase {
 public:
  ~duFont() override;
  int GetType() const override { return DU_RES_FONT; }
  const duDispTable* GetDispTable() const override;
  bool LoadFromXml(TiXmlElement* element) override;

  int get_height() const { return m_height; }
  void put_height(int v) { m_height = v; }
  int get_weight() const { return m_weight; }
  void put_weight(int v) { m_weight = v; }
  BOOL get_italic() const { return m_italic; }
  void put_italic(BOOL v) { m_italic = v ? 1 : 0; }
  BOOL get_underline() const { return m_underline; }
  void put_underline(BOOL v) { m_underline = v ? 1 : 0; }
  BOOL get_strikeout() const { return m_strikeout; }
  void put_strikeout(BOOL v) { m_strikeout = v ? 1 : 0; }
  const char* get_font() const { return m_face.c_str(); }
  void put_font(const char* face) { m_face = du::CutText(face ? face : ""); }
  HFONT get_hFont() const { return m_hFont; }
  // Takes ownership of the handle; the previous one is destroyed.
  void put_hFont(HFONT f);
  // Destroys the previous handle and creates one from the fields.
  HFONT CreateFont();

 private:
  int m_height = 12;
  int m_weight = 400;
  int m_italic = 0;
  int m_underline = 0;
  int m_strikeout = 0;
  std::string m_face;
  HFONT m_hFont = nullptr;
};

class duImage : public duResBase {
 public:
  ~duImage() override = default;
  int GetType() const override { return DU_RES_IMAGE; }
  const duDispTable* GetDispTable() const override;
  bool LoadFromXml(TiXmlElement* element) override;

  const char* get_value() const { return m_value.c_str(); }
  // Decodes the archive entry of that name (the image stays empty when it
  // is missing).
  void put_value(const char* value);
  int GetWidth() const { return m_image.GetWidth(); }
  int GetHeight() const { return m_image.GetHeight(); }
  int GetFormat() const;
  BOOL LoadFile(const char* path);
  BOOL LoadBitmap(HBITMAP bitmap);
  BOOL LoadIcon(HICON icon);
  // The paint modes: destination and source rectangles (source in picture
  // coordinates, top row first) into a 24-bit bottom-up buffer whose extent
  // is the device context's clip box.
  void DrawNormal(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* dst, const RECT* src);
  void DrawTile(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* dst, const RECT* src);
  void DrawStretch(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* dst, const RECT* src);
  void DrawStretchVert(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* dst, const RECT* src, int topPart,
                       int bottomPart);
  void DrawStretchHorz(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* dst, const RECT* src, int leftPart,
                       int rightPart);
  void DrawStretchPartAll(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* dst, const RECT* src, int leftPart,
                          int topPart, int rightPart, int bottomPart);
  std::uint8_t* GetRowBits(int row);
  std::size_t GetImageSize() const { return m_image.GetImageSize(); }
  std::uint8_t* GetAlphaData() { return m_image.GetAlpha(); }
  // A grey copy under a random name, not registered anywhere.
  duImage* CloneImage() const;
  // Hue, lightness and saturation (0..255 each) of the first decoded
  // colours, kept once; AdjustHLS rebuilds the pixels from them with
  // offsets (never cumulatively); FreeHLS drops them.
  BOOL ToHLS();
  BOOL AdjustHLS(int hue, int saturation, int lightness);
  void FreeHLS() { m_hls.clear(); }
  bool HasHLS() const { return !m_hls.empty(); }

  qm::Image& GetImage() { return m_image; }
  const qm::Image& GetImage() const { return m_image; }

 private:
  // Nearest-neighbour copy of `src` onto `dst` (both already checked).
  void Blit(const RECT& clip, std::uint8_t* bits, int stride, const RECT& dst, const RECT& src, bool stretch);

  std::string m_value;
  qm::Image m_image;
  std::vector<std::uint16_t> m_hls;  // hue, saturation, lightness per pixel, in stored order
};

// The integer HLS model on a 0..255 scale (c0 taken as red, c2 as blue).
void duRgbToHls(int c0, int c1, int c2, int& hue, int& saturation, int& lightness);
void duHlsToRgb(int hue, int saturation, int lightness, int& c0, int& c1, int& c2);

class duCursor : public duResBase {
 public:
  ~duCursor() override;
  int GetType() const override { return DU_RES_CURSOR; }
  const duDispTable* GetDispTable() const override;
  bool LoadFromXml(TiXmlElement* element) override;
  const char* get_value() const { return m_value.c_str(); }
  void put_value(const char* v) { m_value = du::CutText(v ? v : ""); }
  HCURSOR get_hCursor() const { return m_cursor; }
  void put_hCursor(HCURSOR c);
  HCURSOR LoadCursor(const char* path);

 private:
  std::string m_value;
  HCURSOR m_cursor = nullptr;
};

class duRgn : public duResBase {
 public:
  int GetType() const override { return DU_RES_RGN; }
  const duDispTable* GetDispTable() const override;
  bool LoadFromXml(TiXmlElement* element) override;
  const char* get_type() const { return m_type.c_str(); }
  void put_type(const char* v) { m_type = du::CutText(v ? v : ""); }
  int get_roundx() const { return m_roundX; }
  void put_roundx(int v) { m_roundX = v; }
  int get_roundy() const { return m_roundY; }
  void put_roundy(int v) { m_roundY = v; }
  // A new region for the rectangle (the caller owns it), or null.
  HRGN GetHRgn(int left, int top, int right, int bottom) const;

 private:
  std::string m_type;
  int m_roundX = 0;
  int m_roundY = 0;
};

class duStyleGroup : public duResBase {
 public:
  ~duStyleGroup() override;
  int GetType() const override { return DU_RES_STYLEGROUP; }
  const duDispTable* GetDispTable() const override;
  bool LoadFromXml(TiXmlElement* element) override;
  // Lets every style whose state mask shares a bit with the state draw.
  void Draw(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* rect, int state, const char* text);
  int GetStyleCount() const { return static_cast<int>(m_styles.size()); }
  // Takes ownership.
  BOOL AddStyle(duStyleBase* style);
  BOOL RemoveStyle(int index);
  duStyleBase* GetStyle(int index) const;
  BOOL GetTextExtent(int state, const char* text, int* width, int* height) const;

 private:
  std::vector<std::unique_ptr<duStyleBase>> m_styles;
};

class duResManager : public duIDispatchImpl {
 public:
  duResManager() = default;
  ~duResManager() override;
  duResManager(const duResManager&) = delete;
  duResManager& operator=(const duResManager&) = delete;

  // Takes ownership when it succeeds.
  BOOL duAddResObj(duResBase* res);
  BOOL duDeleteResObj(const char* name, int type);
  duResBase* duGetResObj(const char* name, int type) const;
  // A new, unregistered resource of types 1 to 5, or null.
  duResBase* duCreateResObj(const char* name, int type) const;
  duStyleBase* duCreateStyle(int styleType) const;
  int duGetResObjCount(int type) const;
  duResBase* duGetResObjByIndex(int type, int index) const;

  bool LoadTheme(TiXmlElement* theme);
  const duDispTable* GetDispTable() const override;

 private:
  std::map<int, std::map<std::string, std::unique_ptr<duResBase>>> m_res;
};

// A random resource name: 100 letters and digits.
std::string RandomResourceName();

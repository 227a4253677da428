#pragma once
// Device contexts and drawing objects: the subset of GDI the program's
// windows use, drawn with QPainter. A window's device context draws into the
// window's backing image (shown by the window); a memory device context
// draws into the bitmap selected into it. Bitmaps made by CreateDIBSection
// (and every bitmap of this layer) are qm::DibBuffer pictures: 24-bit BGR,
// bottom-up, rows padded to 4 bytes, unless asked for 32 bits or top-down.
//
// Coordinates are logical = device pixels plus the viewport origin. Text is
// UTF-8; a length of -1 means up to the terminating zero.
#include "platform/win/DibBuffer.h"
#include "platform/win/WinApi.h"

struct HDC__;
using HDC = HDC__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HFONT__;
using HFONT = HFONT__*;
struct HPEN__;
using HPEN = HPEN__*;
using HGDIOBJ = void*;  // any of HBITMAP, HFONT, HPEN, HBRUSH, HRGN

// ---------------------------------------------------------------------------
// Device contexts
// The window's client area; ReleaseDC shows what was drawn. GetDC(nullptr) is
// the screen: drawing on it does nothing, blits from it copy the screen.
HDC GetDC(HWND hwnd);
// The whole window (same as GetDC: windows of this layer have no frame).
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;
  RECT rcPaint;
  BOOL fRestore = FALSE;
  BOOL fIncUpdate = FALSE;
  BYTE rgbReserved[32] = {};
};
// Sends WM_ERASEBKGND when the invalidation asked for it (DefWindowProc fills
// the class background brush), validates the window and returns a context
// clipped to the invalid area. EndPaint shows the painted area.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// A memory context; a 1 x 1 bitmap is selected until another is.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HWND WindowFromDC(HDC dc);
// Drawing of this layer is done when a call returns: nothing is pending.
BOOL GdiFlush();
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);  // -1: the last saved state

// ---------------------------------------------------------------------------
// Objects
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;
// Stock objects are shared; DeleteObject ignores them.
HGDIOBJ GetStockObject(int index);
// Selecting a bitmap into a window context fails (null).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
// Frees the object; an object selected into a context stays alive until it
// is deselected or the context is deleted.
BOOL DeleteObject(HGDIOBJ obj);
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;
constexpr UINT OBJ_REGION = 8;
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
DWORD GetObjectType(HGDIOBJ obj);  // 0 for an unknown handle

struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 0;
  void* bmBits = nullptr;
};
constexpr int LF_FACESIZE = 32;
struct LOGFONT {
  LONG lfHeight = 0;  // < 0: character height; > 0: cell height; 0: default
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;  // 0: normal
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};  // UTF-8, cut at 31 bytes
};
// Fills BITMAP (bitmaps) or LOGFONT (fonts); returns the bytes written.
int GetObject(HGDIOBJ obj, int size, void* out);

// ---------------------------------------------------------------------------
// Bitmaps
// 24- or 32-bit DIB; *bits receives the pixel memory (bottom-up for a
// positive biHeight). The bitmap owns the memory.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset);
// A 24-bit bottom-up bitmap of the size (the paint buffer type).
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A bitmap from given pixels: 1 bit per pixel (rows padded to 16 bits, set
// bits white, as the system's monochrome bitmaps), or 24/32 bits (rows
// padded to 4 bytes, top row first). Stored as a 24-bit DIB.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Pictures from files: IMAGE_BITMAP (BMP, PNG, JPEG, GIF through the
// program's decoders) as a 24-bit DIB, IMAGE_CURSOR as a cursor. Only
// LR_LOADFROMFILE names are supported (the name is a path).
using HANDLE = void*;
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
HANDLE LoadImage(HINSTANCE instance, const char* name, UINT type, int cx, int cy, UINT flags);

// Device capabilities of the screen (and of every context).
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
int GetDeviceCaps(HDC dc, int index);

// Cursors and icons from a colour bitmap and an AND mask bitmap: mask
// pixels that are not black are transparent (and keep the screen), the
// others show the colour bitmap's pixel. Without a colour bitmap the mask is
// taken as AND over XOR halves of double height, as the system does.
struct ICONINFO {
  BOOL fIcon = FALSE;
  DWORD xHotspot = 0;
  DWORD yHotspot = 0;
  HBITMAP hbmMask = nullptr;
  HBITMAP hbmColor = nullptr;
};
HICON CreateIconIndirect(const ICONINFO* info);
BOOL DestroyIcon(HICON icon);

namespace qm {
// The picture of a bitmap of this layer; null for anything else.
DibBuffer* DibOf(HBITMAP bitmap);
// A bitmap that owns a copy of the buffer.
HBITMAP CreateBitmapFromDib(const DibBuffer& dib);
}  // namespace qm

// ---------------------------------------------------------------------------
// Colours, modes, origin
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
COLORREF SetTextColor(HDC dc, COLORREF color);  // returns the previous one
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_COPYPEN = 13;
int SetROP2(HDC dc, int mode);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC dc, POINT* out);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
int SetStretchBltMode(HDC dc, int mode);

// ---------------------------------------------------------------------------
// Brushes and pens
HBRUSH CreateSolidBrush(COLORREF color);
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;  // upper left to lower right
constexpr int HS_BDIAGONAL = 3;  // lower left to upper right
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;
// Hatch lines in the colour over the context's background (OPAQUE mode).
HBRUSH CreateHatchBrush(int style, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);  // copies the bitmap
HBRUSH GetSysColorBrush(int index);         // shared, never deleted
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;
HPEN CreatePen(int style, int width, COLORREF color);

// ---------------------------------------------------------------------------
// Drawing (right and bottom edges of rectangles are outside, as in GDI)
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL LineTo(HDC dc, int x, int y);  // the end point is not drawn
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);  // pen outline, brush inside
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);  // one pixel wide
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int width, int height);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);  // CLR_INVALID outside

// Raster operations of the blits
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
// PATCOPY, PATINVERT (the brush xor the target), DSTINVERT, BLACKNESS, WHITENESS.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// SRCCOPY, SRCPAINT, SRCAND, SRCINVERT between two contexts (window or memory).
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh, DWORD rop);
// Pixels of a DIB in memory to a context (bottom-up when biHeight > 0).
int StretchDIBits(HDC dst, int x, int y, int width, int height, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC dst, int x, int y, DWORD width, DWORD height, int sx, int sy, UINT startScan, UINT scanLines,
                      const void* bits, const BITMAPINFO* info, UINT usage);
// Reads a bitmap's rows into a caller's buffer in the header's layout
// (24 or 32 bits, bottom-up for biHeight > 0). Returns the rows copied.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info, UINT usage);

struct BLENDFUNCTION {
  BYTE BlendOp = 0;  // AC_SRC_OVER
  BYTE BlendFlags = 0;
  BYTE SourceConstantAlpha = 255;
  BYTE AlphaFormat = 0;  // AC_SRC_ALPHA: the source has premultiplied alpha (32 bits)
};
constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;
// result = src * a + dst * (1 - a), a = constant alpha (times the source's
// own alpha with AC_SRC_ALPHA, source premultiplied); stretches when sizes differ.
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend);
// Copies every source pixel except those of the key colour.
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                    UINT keyColor);

// ---------------------------------------------------------------------------
// Regions (device pixels, right and bottom edges outside)
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
// From rectangles (for example one per run of a scan line).
struct RGNDATAHEADER {
  DWORD dwSize = 32;
  DWORD iType = 1;  // RDH_RECTANGLES
  DWORD nCount = 0;
  DWORD nRgnSize = 0;
  RECT rcBound;
};
struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];  // nCount RECTs follow the header
};
HRGN ExtCreateRegion(const void* xform, DWORD size, const RGNDATA* data);
namespace qm {
HRGN CreateRegionFromRects(const RECT* rects, int count);
}  // namespace qm
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);  // dst may be a or b
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rect);
int GetRgnBox(HRGN rgn, RECT* box);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
// Clip regions of contexts: the region is copied; null removes the clip.
int SelectClipRgn(HDC dc, HRGN rgn);
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, RECT* box);

// ---------------------------------------------------------------------------
// Fonts and text
constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
// Face names of the Windows fonts fall back through fontconfig; height > 0
// is the cell height (ascent + descent), < 0 the character height (cell
// minus internal leading), 0 the default GUI font's size.
HFONT CreateFontIndirect(const LOGFONT* lf);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, const char* face);

struct TEXTMETRIC {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
};
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm);
// Width of the text on one line and the font's cell height.
BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* size);
BOOL TextOut(HDC dc, int x, int y, const char* text, int length);  // (x, y) the top left

constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;  // with DT_SINGLELINE
constexpr UINT DT_BOTTOM = 0x00000008;   // with DT_SINGLELINE
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
// Draws in the text colour (background OPAQUE: the background colour behind
// the lines). Lines break at '\n' (and "\r\n") unless DT_SINGLELINE, and at
// word boundaries with DT_WORDBREAK; an ellipsis flag cuts lines that do
// not fit with "...". Clipped to the rectangle unless DT_NOCLIP.
// DT_CALCRECT draws nothing and sets the rectangle's right and bottom.
// '&' is drawn as is (the program's texts carry no mnemonics). Returns the
// height of the text.
int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format);

/*
 * Keeps each image list as a vector of equal-sized QImages behind an HIMAGELIST, which is the
 * address of the list object. The functions that take a handle look it up with Data in one shared
 * set of live lists, so null or a destroyed list gives a failure result and is not dereferenced.
 * Adding cuts a bitmap strip into images and stores its transparent pixels with alpha 0; drawing
 * turns one image back into a bitmap and blends it by that alpha. CImageList holds one handle at a
 * time and destroys its list at the end.
 */
#include "platform/ui/ImageList.h"

#include <set>
#include <vector>

#include "platform/ui/ControlsImageList.h"
#include "platform/ui/ResourceLoader.h"

namespace {

class ImageListData : public _IMAGELIST {
 public:
  ImageListData(int cx, int cy, bool masked) : cx_(cx), cy_(cy), masked_(masked) {}
  int ImageCount() const override { return static_cast<int>(images_.size()); }
  SIZE ImageSize() const override { return {cx_, cy_}; }
  QImage Image(int index) const override {
    return index >= 0 && index < ImageCount() ? images_[static_cast<size_t>(index)] : QImage();
  }

  bool Masked() const { return masked_; }
  // Cuts the strip; clear(x, y) says which pixels of it are transparent.
  template <typename Clear>
  int AddStrip(const qm::DibBuffer& strip, Clear clear) {
    // Whole images only: a strip 50 wide cut at 16 gives 3, and the last 2 columns are dropped. A
    // strip narrower than one image gives 0 and so -1.
    const int n = cx_ > 0 ? strip.Width() / cx_ : 0;
    if (n <= 0) return -1;
    const int first = ImageCount();
    for (int i = 0; i < n; ++i) {
      QImage img(cx_, cy_, QImage::Format_ARGB32);
      // Starting transparent covers both the pixels skipped by clear and the rows missing when the
      // strip is lower than cy_.
      img.fill(Qt::transparent);
      for (int y = 0; y < cy_ && y < strip.Height(); ++y)
        for (int x = 0; x < cx_; ++x) {
          // Image i starts at column i * cx_, so image 2 of a 16-wide list starts at column 32.
          const int sx = i * cx_ + x;
          if (clear(sx, y)) continue;
          const std::uint32_t c = strip.GetPixel(sx, y);
          // COLORREF and QRgb order red and blue differently, so the colour is rebuilt by channel.
          // qRgb sets alpha to 255, which makes each copied pixel opaque.
          img.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
      images_.push_back(img);
    }
    return first;
  }
  // The index is not checked against the end here; ImageList_Remove does that. Removing one image
  // moves the later ones down by one, so indexes kept by callers shift.
  void Remove(int index) {
    if (index < 0)
      images_.clear();
    else
      images_.erase(images_.begin() + index);
  }

 private:
  int cx_;
  int cy_;
  bool masked_;
  std::vector<QImage> images_;
};

std::set<const _IMAGELIST*>& Lists() {
  static std::set<const _IMAGELIST*> lists;
  return lists;
}

// Only the pointer's value is compared until it is found. The downcast holds because
// ImageList_Create puts nothing but ImageListData objects into the set.
ImageListData* Data(HIMAGELIST h) { return Lists().count(h) ? static_cast<ImageListData*>(h) : nullptr; }

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0) return nullptr;
  // Only ILC_MASK is looked at; the colour depth flags have no effect, as images are stored as
  // ARGB32.
  auto* d = new ImageListData(cx, cy, flags & ILC_MASK);
  Lists().insert(d);
  return d;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  ImageListData* d = Data(list);
  if (!d) return FALSE;
  // Taken out of the set before the delete, so that Data cannot return a dead list.
  Lists().erase(d);
  delete d;
  return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  ImageListData* d = Data(list);
  const qm::DibBuffer* dib = qm::DibOf(image);
  if (!d || !dib) return -1;
  const qm::DibBuffer* m = mask ? qm::DibOf(mask) : nullptr;
  // The mask is read at the strip's own coordinates and so needs the same layout. It applies
  // whether or not the list has ILC_MASK, unlike the mask colour in ImageList_AddMasked.
  return d->AddStrip(*dib, [m](int x, int y) { return m && (m->GetPixel(x, y) & 0xFFFFFF) != 0; });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
  ImageListData* d = Data(list);
  const qm::DibBuffer* dib = qm::DibOf(image);
  if (!d || !dib) return -1;
  const bool masked = d->Masked();
  return d->AddStrip(*dib, [&](int x, int y) { return masked && dib->GetPixel(x, y) == (maskColor & 0xFFFFFF); });
}

int ImageList_GetImageCount(HIMAGELIST list) {
  ImageListData* d = Data(list);
  return d ? d->ImageCount() : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  ImageListData* d = Data(list);
  if (!d) return FALSE;
  if (cx) *cx = d->ImageSize().cx;
  if (cy) *cy = d->ImageSize().cy;
  return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  ImageListData* d = Data(list);
  // -1 passes even for an empty list, while index 0 of an empty list is refused.
  if (!d || index >= d->ImageCount() || index < -1) return FALSE;
  d->Remove(index);
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT) {
  ImageListData* d = Data(list);
  if (!d || index < 0 || index >= d->ImageCount()) return FALSE;
  // AlphaBlend with AC_SRC_ALPHA expects colours already multiplied by their alpha.
  const QImage img = d->Image(index).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  qm::DibBuffer dib(img.width(), img.height(), 32, false);
  for (int row = 0; row < img.height(); ++row) {
    const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(row));
    std::uint8_t* dst = dib.Row(row);
    for (int col = 0; col < img.width(); ++col) {
      // A 32-bit DIB pixel lies in memory as blue, green, red, alpha.
      dst[col * 4 + 0] = static_cast<std::uint8_t>(qBlue(src[col]));
      dst[col * 4 + 1] = static_cast<std::uint8_t>(qGreen(src[col]));
      dst[col * 4 + 2] = static_cast<std::uint8_t>(qRed(src[col]));
      dst[col * 4 + 3] = static_cast<std::uint8_t>(qAlpha(src[col]));
    }
  }
  HBITMAP bmp = qm::CreateBitmapFromDib(dib);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  BLENDFUNCTION blend;
  blend.AlphaFormat = AC_SRC_ALPHA;
  const BOOL ok = AlphaBlend(dc, x, y, img.width(), img.height(), mem, 0, 0, img.width(), img.height(), blend);
  // The bitmap must be selected out of the DC before it can be deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
  return ok;
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF maskColor) {
  HBITMAP bmp = qm::ui::LoadResourceBitmap(static_cast<int>(bitmapId));
  const qm::DibBuffer* dib = qm::DibOf(bmp);
  BOOL ok = dib && Create(cx, dib->Height(), ILC_COLOR24 | ILC_MASK, 0, grow) &&
            ImageList_AddMasked(m_hImageList, bmp, maskColor) >= 0;
  // AddStrip has copied the pixels, so the bitmap can go whether or not the list was made.
  if (bmp) DeleteObject(bmp);
  return ok;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  // Detached first, so m_hImageList is already null when the list is destroyed and the destructor
  // finds nothing to do.
  return ImageList_Destroy(Detach());
}

BOOL CImageList::Attach(HIMAGELIST list) {
  if (m_hImageList || !Data(list)) return FALSE;
  m_hImageList = list;
  return TRUE;
}

// Ownership goes to the caller, who must now destroy the list.
HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  m_hImageList = nullptr;
  return h;
}

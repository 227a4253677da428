#pragma once
// The in-view overlay: after Open CASCADE has drawn a view, a callback
// draws logo, axis triad, bars and progress with fixed-function OpenGL in
// window pixels. The callback runs inside an OpenGl_Element of an object in
// the top on-screen layer (Graphic3d_ZLayerId_TopOSD); the element hands it
// a clean fixed-function state and restores Open CASCADE's state after it.
//
// Colours: the overlay writes colour values unconverted (the framebuffer's
// sRGB encoding is switched off meanwhile), so a colour given as 0-255 or
// 0-1 comes out on screen and in ToPixMap as given, and textures show their
// bytes as stored.
#include <AIS_InteractiveContext.hxx>
#include <AIS_InteractiveObject.hxx>
#include <V3d_View.hxx>

#include <functional>
#include <memory>
#include <string>

namespace qm {

class OverlayTextures;

// What a callback gets for one pass.
class OverlayPass {
 public:
  int width = 0;  // viewport in pixels
  int height = 0;
  // The view's orientation (world to eye) as a column-major 4 x 4 matrix.
  float orientation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  // A texture of this OpenGL context, made by `make` on the first request
  // of `key` in the context and deleted with the context. 0 when `make`
  // gave 0, which is kept too: `make` runs once per key and context.
  unsigned int Texture(const std::string& key, const std::function<unsigned int()>& make) const;
  // The texture of an overlay bitmap file (CLUMOGL::MakeTexture).
  unsigned int BitmapTexture(const std::string& path) const;

  // The pass that is running on this thread, or null outside a pass.
  static const OverlayPass* Current();

  OverlayTextures* textures = nullptr;
};

using OverlayCallback = std::function<void(const OverlayPass&)>;

// The object that carries the overlay element of one view.
class ViewOverlay : public AIS_InteractiveObject {
  DEFINE_STANDARD_RTTI_INLINE(ViewOverlay, AIS_InteractiveObject)
 public:
  ViewOverlay(const Handle(V3d_View) & view, OverlayCallback callback);

  // Replaces the callback; the next redraw uses it.
  void SetCallback(OverlayCallback callback);

  // Displays the overlay of `view` in the context (shown in that view only).
  static Handle(ViewOverlay)
      Attach(const Handle(AIS_InteractiveContext) & context, const Handle(V3d_View) & view, OverlayCallback callback);
  // Displays an overlay made by Attach again, after its context removed it
  // (AIS_InteractiveContext::RemoveAll).
  static void Show(const Handle(AIS_InteractiveContext) & context, const Handle(ViewOverlay) & overlay);
  // Removes it again.
  static void Detach(const Handle(AIS_InteractiveContext) & context, const Handle(ViewOverlay) & overlay);

  struct Shared;

 private:
  void Compute(const Handle(PrsMgr_PresentationManager) & manager, const Handle(Prs3d_Presentation) & prs,
               const Standard_Integer mode) override;
  void ComputeSelection(const Handle(SelectMgr_Selection) &, const Standard_Integer) override {}
  bool AcceptDisplayMode(const Standard_Integer mode) const override { return mode == 0; }

  std::shared_ptr<Shared> m_shared;
};

}  // namespace qm

/*
 * Runs a caller's drawing callback inside Open CASCADE's own rendering of a view. Compute puts an
 * OverlayElement into the presentation's group, and the element's Render fills an OverlayPass,
 * saves the OpenGL state, calls the callback and restores the state. The object and its elements
 * share one Shared block, so SetCallback takes effect without recomputing the presentation.
 * Textures requested through the pass are cached by key in a resource held by the OpenGL context.
 */
#include "views/ViewOverlay.h"

#include "views/LUMOGL.h"

#include <Graphic3d_Camera.hxx>
#include <OpenGl_ArbSamplerObject.hxx>
#include <OpenGl_Context.hxx>
#include <OpenGl_Element.hxx>
#include <OpenGl_GlCore11.hxx>
#include <OpenGl_Group.hxx>
#include <OpenGl_Resource.hxx>
#include <OpenGl_ShaderProgram.hxx>
#include <OpenGl_View.hxx>
#include <OpenGl_Workspace.hxx>
#include <Prs3d_Presentation.hxx>

#include <map>

namespace qm {

// Held jointly by the object and its elements, so an element can still read it after the object is
// gone. The view pointer is only compared, never dereferenced.
struct ViewOverlay::Shared {
  const Graphic3d_CView* view = nullptr;
  OverlayCallback callback;
};

// The overlay textures of one OpenGL context, kept as a shared resource of
// the context so that they go with it.
class OverlayTextures : public OpenGl_Resource {
  DEFINE_STANDARD_RTTI_INLINE(OverlayTextures, OpenGl_Resource)
 public:
  ~OverlayTextures() override = default;
  // Names are deleted only while the context is valid, but the map is emptied in either case. A
  // kept 0 stands for a failed load and has nothing to delete.
  void Release(OpenGl_Context* context) override {
    if (context != nullptr && context->IsValid()) {
      for (const auto& [key, name] : m_names) {
        const GLuint n = name;
        if (n != 0) glDeleteTextures(1, &n);
      }
    }
    m_names.clear();
  }
  Standard_Size EstimatedDataSize() const override { return 0; }
  std::map<std::string, unsigned int> m_names;
};

namespace {

thread_local const OverlayPass* t_currentPass = nullptr;

const TCollection_AsciiString kResourceKey("qm.overlay.textures");

// The plain pointer stays usable after the local handle ends because the context's resource table
// holds its own reference.
OverlayTextures* TexturesOf(const Handle(OpenGl_Context) & context) {
  Handle(OverlayTextures) textures;
  if (!context->GetResource(kResourceKey, textures)) {
    textures = new OverlayTextures();
    context->ShareResource(kResourceKey, textures);
  }
  return textures.get();
}

class OverlayElement : public OpenGl_Element {
 public:
  explicit OverlayElement(std::shared_ptr<ViewOverlay::Shared> shared) : m_shared(std::move(shared)) {}

  void Render(const Handle(OpenGl_Workspace) & workspace) const override {
    OpenGl_View* view = workspace->View();
    // Other views of the same viewer may render this element too, so the pointer comparison limits
    // drawing to one view. The callback is tested because calling an empty std::function throws.
    if (view == nullptr || static_cast<const Graphic3d_CView*>(view) != m_shared->view || !m_shared->callback) return;
    const Handle(OpenGl_Context)& context = workspace->GetGlContext();
    if (context.IsNull() || context->core11ffp == nullptr) return;  // no fixed-function

    OverlayPass pass;
    pass.width = context->Viewport()[2];
    pass.height = context->Viewport()[3];
    const Graphic3d_Mat4 orientation = view->Camera()->OrientationMatrixF();
    for (int i = 0; i < 16; ++i) pass.orientation[i] = orientation.GetData()[i];
    pass.textures = TexturesOf(context);

    context->BindProgram(Handle(OpenGl_ShaderProgram)());
    GLint sampler = 0;
    // A bound sampler object would override the filter and wrap settings of the callback's
    // textures.
    if (context->arbSamplerObject != nullptr) {
      glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
      context->arbSamplerObject->glBindSampler(0, 0);
    }
    // Read before unit 0 is selected: glPushAttrib below records unit 0 as active, so glPopAttrib
    // cannot bring the earlier unit back.
    GLint activeTexture = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    // The attribute stack does not cover matrix contents, so each of the three matrices is pushed
    // on its own stack.
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // A plain fixed-function start: values written as given.
    if (context->HasSRGB()) glDisable(GL_FRAMEBUFFER_SRGB);
    glViewport(0, 0, pass.width, pass.height);
    glDisable(GL_DEPTH_TEST);
    // With the depth test off nothing is written to depth, but a callback that turns the test on
    // or clears the depth buffer needs this mask.
    glDepthMask(GL_TRUE);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_COLOR_MATERIAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Pixel rows are read as padded to 4 bytes: a row of five 3-byte pixels takes 16 bytes, not
    // 15.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glColor4f(1, 1, 1, 1);

    // The pass lives on this stack frame, so neither the callback nor users of Current may keep
    // its address.
    t_currentPass = &pass;
    m_shared->callback(pass);
    t_currentPass = nullptr;

    // These pops run before glPopAttrib, so the callback must leave unit 0 active and every matrix
    // stack at the depth it found.
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
    glActiveTexture(static_cast<GLenum>(activeTexture));
    if (context->arbSamplerObject != nullptr) context->arbSamplerObject->glBindSampler(0, static_cast<GLuint>(sampler));
    while (glGetError() != GL_NO_ERROR) {
    }
  }

  void Release(OpenGl_Context*) override {}

 private:
  std::shared_ptr<ViewOverlay::Shared> m_shared;
};

}  // namespace

unsigned int OverlayPass::Texture(const std::string& key, const std::function<unsigned int()>& make) const {
  // A pass not filled by Render has no cache; make is then not run.
  if (textures == nullptr) return 0;
  auto it = textures->m_names.find(key);
  if (it != textures->m_names.end()) return it->second;
  // A failure is kept as well: a file that does not load is not read again
  // on every frame.
  const unsigned int name = make ? make() : 0;
  textures->m_names.emplace(key, name);
  return name;
}

unsigned int OverlayPass::BitmapTexture(const std::string& path) const {
  // The prefix keeps file paths apart from other keys given to Texture.
  return Texture("bmp:" + path, [&path] { return CLUMOGL::MakeTexture(path); });
}

const OverlayPass* OverlayPass::Current() { return t_currentPass; }

ViewOverlay::ViewOverlay(const Handle(V3d_View) & view, OverlayCallback callback)
    : m_shared(std::make_shared<Shared>()) {
  m_shared->view = view.IsNull() ? nullptr : view->View().get();
  m_shared->callback = std::move(callback);
  // Keeps the overlay out of the bounds used to fit the view.
  SetInfiniteState(true);
  SetZLayer(Graphic3d_ZLayerId_TopOSD);
  SetAutoHilight(false);
}

void ViewOverlay::SetCallback(OverlayCallback callback) { m_shared->callback = std::move(callback); }

void ViewOverlay::Compute(const Handle(PrsMgr_PresentationManager) &, const Handle(Prs3d_Presentation) & prs,
                          const Standard_Integer) {
  Handle(OpenGl_Group) group = Handle(OpenGl_Group)::DownCast(prs->NewGroup());
  // The cast gives null when the graphic driver is not the OpenGL one, and the presentation then
  // stays empty.
  if (!group.IsNull()) group->AddElement(new OverlayElement(m_shared));
}

Handle(ViewOverlay) ViewOverlay::Attach(const Handle(AIS_InteractiveContext) & context, const Handle(V3d_View) & view,
                                        OverlayCallback callback) {
  Handle(ViewOverlay) overlay = new ViewOverlay(view, std::move(callback));
  Show(context, overlay);
  return overlay;
}

void ViewOverlay::Show(const Handle(AIS_InteractiveContext) & context, const Handle(ViewOverlay) & overlay) {
  // Display mode 0, no selection mode (-1) and no viewer update: the caller has to redraw.
  context->Display(overlay, 0, -1, false);
}

void ViewOverlay::Detach(const Handle(AIS_InteractiveContext) & context, const Handle(ViewOverlay) & overlay) {
  if (!context.IsNull() && !overlay.IsNull()) context->Remove(overlay, false);
}

}  // namespace qm

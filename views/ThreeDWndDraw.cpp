// The logo of an empty 3-D window: 128 x 128 pixels at the bottom left.
#include <AIS_ListOfInteractive.hxx>

#include "platform/Paths.h"
#include "platform/Utility.h"
#include "views/LogoDraw.h"
#include "views/ThreeDWnd.h"

void C3DWnd::DrawLogo(const qm::OverlayPass& pass) {
  AIS_ListOfInteractive shown;
  m_context->DisplayedObjects(shown);
  for (const Handle(AIS_InteractiveObject) & object : shown)
    if (!object->IsKind(STANDARD_TYPE(qm::ViewOverlay))) return;
  const unsigned int texture =
      pass.BitmapTexture(qm::ResolvePath(qm::JoinPath(GetLanIniPath(), "pic/previewicon.bmp")));
  qm::DrawLogoQuad(texture, pass.width, pass.height, 0, 0, kLogoSize);
}

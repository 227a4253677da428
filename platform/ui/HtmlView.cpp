/*
 * Drives the HTML view control by messages and turns its reflected WM_NOTIFY notifications into
 * virtual calls.
 */
#include "platform/ui/HtmlView.h"

#include <vector>

BOOL CHtmlView::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  qm::ui::RegisterControlClasses();
  return CreateEx(0, WC_HTMLVIEW, "", style, rect, parent, id);
}

BOOL CHtmlView::Navigate2(const char* url) {
  return static_cast<BOOL>(SendMessage(HVM_NAVIGATE, 0, reinterpret_cast<LPARAM>(url ? url : "")));
}

std::string CHtmlView::GetLocationURL() const {
  // Zero-filled, so an unanswered request reads as an empty string.
  std::vector<char> buf(4096, '\0');
  SendMessage(HVM_GETLOCATION, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
  return buf.data();
}

BOOL CHtmlView::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Other messages leave nm null, as their lParam need not be a pointer.
  const auto* nm = message == WM_NOTIFY ? reinterpret_cast<const NMHTMLVIEW*>(lParam) : nullptr;
  if (nm && nm->hdr.code == HVN_BEFORENAVIGATE) {
    BOOL cancel = FALSE;
    OnBeforeNavigate2(nm->url, &cancel);
    // cancel starts FALSE, so navigation proceeds unless an override sets it.
    if (result) *result = cancel;
    return TRUE;
  }
  if (nm && nm->hdr.code == HVN_NAVIGATECOMPLETE) {
    OnNavigateComplete2(nm->url);
    if (result) *result = 0;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

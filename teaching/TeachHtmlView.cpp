/*
 * Swallows right clicks on the page and cancels http and https navigations, handing them to the
 * opener or the desktop's browser; other addresses load in the view.
 */
#include "teaching/TeachHtmlView.h"

#include "teaching/TeachTreeView.h"

BOOL CTeachHtmlView::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_RBUTTONDOWN || msg->message == WM_RBUTTONDBLCLK) return TRUE;
  return CHtmlView::PreTranslateMessage(msg);
}

void CTeachHtmlView::OnBeforeNavigate2(const char* url, BOOL* cancel) {
  std::string address = url ? url : "";
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return;
  *cancel = TRUE;
  if (m_opener)
    m_opener(address);
  else
    OpenInDesktopBrowser(address);
}

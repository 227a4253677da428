#pragma once
// The framework's HTML view: a window of the HTML view class (see
// HtmlViewApi.h) with the navigation calls and the overridable
// notifications of a browser view.
#include <string>

#include "platform/ui/HtmlViewApi.h"
#include "platform/ui/Wnd.h"

class CHtmlView : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Shows the page (a file path or file: URL); false when it is no local
  // file that can be read.
  BOOL Navigate2(const char* url);
  std::string GetLocationURL() const;

  // A link was clicked: set *cancel to keep the page.
  virtual void OnBeforeNavigate2(const char* url, BOOL* cancel) {}
  // A page is shown.
  virtual void OnNavigateComplete2(const char* url) {}

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

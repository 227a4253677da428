#pragma once
// The teaching page's HTML view: the selected course item's page, with no
// context menu; links to the internet open in the desktop's browser.
#include <functional>
#include <string>

#include "platform/ui/HtmlView.h"

class CTeachHtmlView : public CHtmlView {
 public:
  static constexpr UINT kViewId = 136;
  using Opener = std::function<void(const std::string& url)>;

  // The desktop's browser unless set.
  void SetOpener(Opener opener) { m_opener = std::move(opener); }

  BOOL PreTranslateMessage(MSG* msg) override;
  void OnBeforeNavigate2(const char* url, BOOL* cancel) override;

 private:
  Opener m_opener;
};

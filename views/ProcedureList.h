#pragma once
// The procedure list of the main view in automatic mode: a translucent
// one-line popup (dialog template 3000) with one drop-down list of the
// model's procedures. A change of selection is reported to the callback.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

class CProcedureListPopup : public CDialog {
 public:
  static constexpr UINT IDD = 3000;
  static constexpr int kListId = 3001;
  static constexpr int kOpacity = 178;

  // The modeless popup, hidden until shown.
  BOOL Create(CWnd* parent);
  // Every entry replaced by the texts, in order.
  void SetItems(const std::vector<std::string>& items);
  int GetCount() const;
  int GetSelection() const;
  void SetSelection(int index);
  void SetCallback(std::function<void(int)> selected) { m_selected = std::move(selected); }

  BOOL OnInitDialog() override;
  void OnSelectionChange();

 private:
  LRESULT List(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  std::function<void(int)> m_selected;
  DECLARE_MESSAGE_MAP()
};

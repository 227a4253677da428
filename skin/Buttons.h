#pragma once
// The clickable controls: push button, check box and radio button. They share
// their attributes (icon, sizing to the text, grey look when disabled) and
// their painting; they differ in how a click changes the state and in the
// event they fire.
#include <string>

#include "skin/Plugin.h"

// The control states as the signed values the state fields hold.
namespace du::state {
constexpr int kNormal = qm::kStateNormal;
constexpr int kOver = qm::kStateOver;
constexpr int kPress = qm::kStatePress;
constexpr int kDisable = qm::kStateDisable;
constexpr int kChecked = qm::kStateChecked;
constexpr int kCheckedOver = qm::kStateCheckedOver;
constexpr int kCheckedPress = qm::kStateCheckedPress;
}  // namespace du::state

// Where an icon of `width` by `height` lands in `rect`: at (x, y) from the
// top left, or centred on an axis whose offset is -1.
RECT duIconRect(const RECT& rect, int x, int y, int width, int height);

// Sets the control's width to the text's measure in its style group (for its
// current state) plus the fixed margins, moving the right edge; nothing
// without a style group.
void duResizeToText(duPlugin* control, int fixLeft, int fixRight, const char* text);

class duButton : public duPlugin {
 public:
  duButton() = default;
  const duDispTable* GetDispTable() const override;
  void RegisterControlProperty() override;
  void OnCreate() override;
  void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) override;
  void OnMouseIn(POINT pt) override;
  void OnMouseLeave(POINT pt) override;
  void OnMouseLDown(POINT pt) override;
  void OnMouseLUp(POINT pt) override;
  void OnMouseDbClick(POINT pt) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  // With autosize on, sizes the control to the new text first.
  void put_text(const char* text) override;

  BOOL get_autosize() const { return m_autosize; }
  void put_autosize(BOOL v) { m_autosize = v ? 1 : 0; }
  int get_fixleft() const { return m_fixLeft; }
  void put_fixleft(int v) { m_fixLeft = v; }
  int get_fixright() const { return m_fixRight; }
  void put_fixright(int v) { m_fixRight = v; }
  int get_iconx() const { return m_iconX; }
  void put_iconx(int v) { m_iconX = v; }
  int get_icony() const { return m_iconY; }
  void put_icony(int v) { m_iconY = v; }
  int get_iconwidth() const { return m_iconWidth; }
  void put_iconwidth(int v) { m_iconWidth = v; }
  int get_iconheight() const { return m_iconHeight; }
  void put_iconheight(int v) { m_iconHeight = v; }
  const char* get_icon() const { return m_icon.c_str(); }
  void put_icon(const char* v) { m_icon = du::CutText(v ? v : ""); }
  BOOL get_graydisable() const { return m_grayDisable; }
  void put_graydisable(BOOL v) { m_grayDisable = v ? 1 : 0; }
  void ResizeByText(const char* text);

 protected:
  // The states shown while the pointer is over, away or pressing: the
  // unchecked value or the checked one, by the current check.
  void ShowOver();
  void ShowAway();
  void ShowPress();
  // Check boxes and radio buttons show checked states; a push button never.
  explicit duButton(bool checkable) : m_checkable(checkable) {}
  bool IsChecked() const;

 private:
  bool m_checkable = false;
  std::string m_icon;
  int m_autosize = 0;
  int m_fixLeft = 0;
  int m_fixRight = 0;
  int m_iconX = 0;
  int m_iconY = 0;
  int m_iconWidth = 0;
  int m_iconHeight = 0;
  int m_grayDisable = 0;
};

// Event ids.
constexpr int DU_EVENT_BTNCLICK = 1;
constexpr int DU_EVENT_BTNDBCLICK = 2;
constexpr int DU_EVENT_CKCLICK = 1;
constexpr int DU_EVENT_RADIOCLICK = 1;

class duCheckBox : public duButton {
 public:
  duCheckBox() : duButton(true) {}
  const duDispTable* GetDispTable() const override;
  void RegisterControlProperty() override;
  void OnMouseLUp(POINT pt) override;
  void OnMouseDbClick(POINT pt) override {}
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

  BOOL get_checked() const { return IsChecked() ? TRUE : FALSE; }
  // Sets checked or normal, without a redraw or an event.
  void put_checked(BOOL checked);
};

class duRadio : public duButton {
 public:
  duRadio() : duButton(true) {}
  const duDispTable* GetDispTable() const override;
  void RegisterControlProperty() override;
  void OnMouseLUp(POINT pt) override;
  void OnMouseDbClick(POINT pt) override {}
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override {}

  int get_groupid() const { return m_groupId; }
  void put_groupid(int v) { m_groupId = v; }
  BOOL get_checked() const { return IsChecked() ? TRUE : FALSE; }
  // Clears the radios of the group under the same parent, then sets this
  // one; without a redraw or an event. A radio without a parent is kept.
  void put_checked(BOOL checked);

 private:
  int m_groupId = 0;
};

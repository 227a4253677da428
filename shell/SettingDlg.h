#pragma once
// The settings window: a modal dialog whose whole face is the skin layout
// "setting_window". It edits the preferences of config.ini: the four
// animation speeds, four switches, the 3-D view's background gradient and
// the three message colours. OK writes them into the settings object and
// config.ini and applies the background to the main 3-D view; Cancel and
// the caption's close button change neither, also after the default button
// (which changes only the window's controls).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/Dialog.h"
#include "skin/HostEvents.h"

class duPlugin;
class duWindow;
class CIniFile;

class CSettingDlg : public CDialog {
 public:
  static constexpr UINT IDD = 134;
  static constexpr int kSliderMax = 10;
  static constexpr int kDefaultSpeed = 5;

  // Asks the user for a colour starting at `color`; true and the chosen
  // colour when confirmed. The system's colour chooser unless replaced.
  using ColorChooser = std::function<bool(COLORREF& color)>;
  // Applies the settings object's background colours to the main 3-D view,
  // redrawing it at once when asked; the main 3-D view's unless replaced.
  using BackgroundSink = std::function<void(bool redraw)>;

  explicit CSettingDlg(CWnd* parent = nullptr);
  ~CSettingDlg() override;

  void SetColorChooser(ColorChooser chooser) { m_chooseColor = std::move(chooser); }
  void SetBackgroundSink(BackgroundSink sink) { m_applyBackground = std::move(sink); }

  // The colours being edited.
  COLORREF TopColor() const { return m_bgUp; }
  COLORREF BottomColor() const { return m_bgDown; }

  void OnCancel() override;

  // The skin's event handlers (public for the event table).
  void OnDefaultClicked(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void OnOkClicked(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void OnCancelClicked(duPlugin* source, std::intptr_t first, std::intptr_t second);

 protected:
  DECLARE_MESSAGE_MAP()
  int OnCreate(CREATESTRUCT* cs);
  void OnDestroy();
  LRESULT OnSkinNotify(WPARAM wParam, LPARAM lParam);

 private:
  void LoadSettingsIntoControls();
  void UpdateBackgroundPreview();
  void ApplySettingTexts();
  void SaveSettings();
  void RestoreDefaultSettings();
  void PickBackgroundColor(duPlugin* button);
  void PickMessageColor(duPlugin* button, const char* group);
  // Puts back the message colours the window opened with (a cancelled
  // window leaves the shared skin styles as it found them).
  void RestoreOpeningColors();

  duWindow* SkinWindow() const;
  duPlugin* Control(const char* name) const;

  ColorChooser m_chooseColor;
  BackgroundSink m_applyBackground;
  COLORREF m_bgUp = 0;
  COLORREF m_bgDown = 0;
  COLORREF m_openingColors[3] = {0, 0, 0};
  bool m_haveOpeningColors[3] = {false, false, false};
  static const duEventRow<CSettingDlg> kEvents[];
};

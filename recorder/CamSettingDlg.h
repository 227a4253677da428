#pragma once
// The recording settings dialog: the fixed-size rectangle's width and
// height, play after save and flash while recording. Its pick button lets
// the trainee drag a region whose size becomes the width and height. OK
// checks the size against the screen and the settings' range and stores the
// values in the recorder state and in the settings (section CAM).
#include <optional>
#include <string>

#include "platform/ui/Dialog.h"
#include "recorder/RecorderState.h"
#include "recorder/WindowFinder.h"

class CGlobalInfor;

namespace recorder {

class CRegionWnd;

constexpr int kMinRecordSize = 2;
constexpr int kMaxRecordSize = 2000;

// Why a recording size cannot be taken, checked in order (width first), or
// nothing when it can.
std::optional<std::string> CheckRecordSize(int width, int height, int screenWidth, int screenHeight);

class CKtCamSettingDlg : public CDialog {
 public:
  static constexpr UINT IDD = 404;
  CKtCamSettingDlg(RecorderState& state, CGlobalInfor& settings, CRegionWnd& region, CWnd* parent);
  ~CKtCamSettingDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnPickRegion();
  LRESULT OnRegionPicked(WPARAM wParam, LPARAM lParam);
  // The finder: pressed over its spot, dragged over windows. The spot shows
  // the target, and an empty spot while the target is dragged.
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void TrackFinderTool(POINT point);
  HWND MarkedWindow() const { return marked_; }
  const CFinderTip& FinderTip() const { return tip_; }

  int m_width = 0;
  int m_height = 0;
  int m_playAfterSave = 0;
  int m_flash = 0;

 private:
  RecorderState& state_;
  CGlobalInfor& settings_;
  CRegionWnd& region_;
  CFinderTip tip_;
  bool dragging_ = false;
  HWND marked_ = nullptr;
  HCURSOR restoreCursor_ = nullptr;
  HBITMAP finderIdle_ = nullptr;
  HBITMAP finderDragging_ = nullptr;
  void Unmark();
  void ShowFinderBitmap(HBITMAP bitmap);
  DECLARE_MESSAGE_MAP()
};

}  // namespace recorder

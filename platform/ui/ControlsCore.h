#pragma once
// Inside the standard controls: the object behind each control window, the
// class procedure that routes the window's messages to it, notifications
// to the parent and the helpers the controls share.
#include <QBrush>
#include <QColor>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <deque>
#include <memory>
#include <string>

#include "platform/ui/ControlsApi.h"

namespace qm::ui::detail {

QString ToQ(const char* utf8);
std::string ToUtf8(const QString& s);
// Copies the text as UTF-8 into buffer (size bytes, zero-terminated, never
// cutting a character); returns the bytes copied.
int CopyText(const QString& s, char* buffer, int size);
// A picture of a bitmap handle (null image for a bad handle).
QImage ImageOfBitmap(HBITMAP bitmap);
QBrush BrushOf(HBRUSH brush);
QColor ColorOf(COLORREF c);

// Colours a control asks its parent for (WM_CTLCOLOREDIT/STATIC/...).
struct ControlColors {
  QColor text;
  QBrush background;
  bool backgroundGiven = false;
};

// One control window. The object lives as a child of the window's widget,
// so it outlasts the window until the layer frees the widget; after any
// message sent to another window the control checks Alive() before it
// touches its state again.
class Control : public QObject {
 public:
  explicit Control(HWND hwnd);
  ~Control() override;
  HWND hwnd() const { return hwnd_; }
  bool Alive() const { return IsWindow(hwnd_) && !retired_; }
  // The window is gone: no more notifications, no more input.
  virtual void Retire();
  // The window procedure of the control.
  virtual LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);

 protected:
  // Places the widget over the client area; the window's focus goes to it.
  void Adopt(QWidget* inner);
  virtual void Layout();
  virtual void OnFocus(bool gained) {}
  virtual void OnTextSet() {}
  virtual void OnFontSet(const QFont& f);

  DWORD Style() const;
  void SetStyleBits(DWORD bits, bool on);
  HWND Parent() const;
  int Id() const;
  QString WindowText() const;
  // The stored window text (the layer's own) is set without any notification.
  void StoreText(const QString& s);

  // WM_COMMAND to the parent; false when this control died meanwhile.
  bool Command(WORD code);
  // WM_NOTIFY to the parent with hdr filled in; *alive tells whether this
  // control survived the call.
  LRESULT Notify(NMHDR* hdr, UINT code, bool* alive);
  // LVN_KEYDOWN or TVN_KEYDOWN (one structure) for a key press; false when
  // this control died meanwhile.
  bool NotifyKey(const QKeyEvent* e, UINT code);
  // Asks the parent for colours (msg: WM_CTLCOLOR*); false when the control
  // died meanwhile.
  bool AskColors(UINT msg, ControlColors* out);

  // Keys typed into the widget go through the message queue as WM_KEYDOWN
  // and WM_KEYUP of this window (so the loop's pre-translation and
  // subclassed procedures see them) and reach the widget when the window's
  // procedure gets them; a key message sent by the program reaches it too.
  void RouteKeys(QWidget* w);
  // Button presses, releases and double clicks in the widget are sent to
  // this window as mouse messages first; the widget gets them only when
  // they reach the control's own procedure (a subclass may keep them).
  // While the window has the capture, all mouse input goes to it through
  // the layer's queue.
  void RouteMouse(QWidget* w);
  // Pointer moves over the widget are told to this window too (as mouse
  // move messages, for hover and leave tracking); the widget handles them
  // either way.
  void ReportMoves(QWidget* w);
  // The key event reaches the widget now (it is not about to go round the
  // message queue first).
  bool KeyArrives(QObject* watched) const { return watched == keyWidget_ && (replaying_ || !Routed()); }

  bool eventFilter(QObject* watched, QEvent* e) override;

  HWND hwnd_;
  QPointer<QWidget> inner_;
  bool retired_ = false;

 private:
  bool KeyMessage(UINT msg, WPARAM vk);
  bool MouseFilter(QMouseEvent* e);
  bool ReportMove(QMouseEvent* e);
  QPointer<QWidget> mouseWidget_;
  QPointer<QWidget> movesWidget_;
  bool mouseDefault_ = false;  // the last routed mouse message reached the control's procedure
  bool Routed() const { return keyWidget_ && Alive() && GetFocus() == hwnd_; }
  QPointer<QWidget> keyWidget_;
  std::deque<std::unique_ptr<QKeyEvent>> keys_;  // typed, waiting for their messages
  bool replaying_ = false;
};

// Registers a window class whose windows are Control objects of type T,
// made from the CREATESTRUCT at WM_NCCREATE.
using ControlFactory = Control* (*)(HWND, const CREATESTRUCT&);
void RegisterControlClass(const char* name, ControlFactory make, UINT classStyle = CS_DBLCLKS);
template <class T>
Control* Make(HWND h, const CREATESTRUCT& cs) {
  return new T(h, cs);
}
// The object of a control window of this module (null for other windows).
Control* ControlOf(HWND h);

void RegisterEditClass();
void RegisterButtonClasses();  // Button, Static
void RegisterListClasses();    // ComboBox, ListBox
void RegisterRangeClasses();   // ScrollBar, up-down, trackbar, progress bar
void RegisterToolTipClass();
void RegisterHeaderClass();
void RegisterListViewClass();
void RegisterTreeViewClass();
void RegisterHtmlViewClass();

}  // namespace qm::ui::detail

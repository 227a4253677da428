#pragma once
// CAssemblyFrame: everything the core reports to the user interface goes
// through these eleven operations, which the main frame implements. The core
// never touches a window itself.
#include <string>
#include <string_view>

#include "platform/Format.h"

class CAssemblyFrame {
 public:
  virtual ~CAssemblyFrame() = default;

  // 1, 2: a warning (type 2) or normal (type 1) row of the message list with
  // the format filled from the arguments by the safe formatter. A caller
  // holding a finished text passes "%s" and the text.
  virtual void AddWarningMessage(std::string_view format, const qm::FormatArgs& args) = 0;
  virtual void AddNormalMessage(std::string_view format, const qm::FormatArgs& args) = 0;
  // 3: the part-list row of that name shows the object assembled (1) or not (0).
  virtual void SetPartAssembled(const std::string& name, int assembled) = 0;
  // 4: one element of that id leaves the library bar: 1; 0 when none is left.
  virtual int TakeLibraryElement(const std::string& id) = 0;
  // 5: one element comes back, never above its total; 1 when the id is known.
  virtual int ReturnLibraryElement(const std::string& id) = 0;
  // 6: an empty text changes nothing; with the flag ", " and the text are
  // appended to the newest row, otherwise the text becomes a normal row.
  virtual void AppendToLastMessage(const std::string& text, int toNewest) = 0;
  // 7: the element becomes available again with count 1.
  virtual void ReleaseLibraryElement(const std::string& id) = 0;
  // 8: every library count and flag drops to 0.
  virtual void ExhaustLibrary() = 0;
  // 9: the remaining count of that element.
  virtual int GetLibraryElementCount(const std::string& id) = 0;
  // 10: 0 on entering the automatic (playback) mode, 1 on leaving it.
  virtual void ViewStateChanged(int flag) = 0;
  // 11: the main window's caption.
  virtual void SetCaptionText(const std::string& text) = 0;

  // printf-style conveniences over 1 and 2.
  template <class... A>
  void Warning(std::string_view format, const A&... args) {
    AddWarningMessage(format, qm::MakeFormatArgs(args...));
  }
  template <class... A>
  void Normal(std::string_view format, const A&... args) {
    AddNormalMessage(format, qm::MakeFormatArgs(args...));
  }
};

// The main frame as frame interface, set once it exists (and by tests).
extern CAssemblyFrame* g_pAssemblyFrame;

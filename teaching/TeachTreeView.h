#pragma once
// The teaching page's tree window: runs the model's teaching package, reads
// the course from the teaching folder it leaves, and on a selection shows
// the item's page and hands its parts to the main frame.
#include <functional>
#include <string>

#include "platform/ui/ImageList.h"
#include "platform/ui/Wnd.h"
#include "teaching/EditTreeCtrlEx.h"
#include "teaching/PageAddress.h"
#include "teaching/TeachingPackage.h"

class CHtmlView;

class CTeachTreeView : public CWnd, public ITeachTreeOwner {
 public:
  static constexpr UINT kTreeId = 135;
  static constexpr UINT kMsgPackageEnded = WM_APP + 0x135;
  static constexpr UINT_PTR kWaitTimer = 1;
  static constexpr UINT kWaitStep = 500;  // ms
  static constexpr int kWaitSteps = 6;

  // The main frame's part of the teaching page.
  struct Host {
    std::function<void(const std::string& partList)> showTeachingParts;
    std::function<void(const std::string& url)> openInBrowser;  // the desktop's browser unless set
    std::function<void(const std::string& text)> report;        // a warning for the message list
  };

  CTeachTreeView() = default;
  ~CTeachTreeView() override;

  BOOL Create(CWnd* parent, const RECT& rect, UINT id);
  void SetHost(Host host) { m_host = std::move(host); }
  void SetHtmlView(CHtmlView* view) { m_html = view; }
  // Data root and language of the pages; the teaching folder comes from the
  // package run (or is set here by tests).
  void SetFolders(const qm::teaching::PageFolders& folders) { m_folders = folders; }
  const qm::teaching::PageFolders& Folders() const { return m_folders; }

  // Deletes the previous teaching folder (only below `tmpRoot`), records the
  // package's folder and starts the package; the tree reloads when it has
  // ended. False when nothing was started (empty folder, no program).
  bool RunTeachingPackage(const qm::teaching::TeachingPackage& package, const std::string& tmpRoot,
                          std::chrono::milliseconds limit = qm::teaching::PackageProcess::kDefaultLimit);
  // From the start of a package until the window has taken up its end.
  bool PackageRunning() const { return m_packagePending; }

  void InitTree();
  void ReloadMenuTree();
  // True while the tree waits for menutree.xml to appear.
  bool WaitingForMenuTree() const { return m_waitSteps > 0; }

  void Navigate(const std::string& address) override;
  void ShowPartList(const std::string& partList) override;
  const qm::teaching::PageAddress& LastPage() const { return m_lastPage; }

  CEditTreeCtrlEx& Tree() { return m_tree; }

 protected:
  int OnCreate(CREATESTRUCT* cs);
  void OnSize(UINT type, int cx, int cy);
  void OnTimer(UINT_PTR id);
  LRESULT OnPackageEnded(WPARAM end, LPARAM status);

  DECLARE_MESSAGE_MAP()

 private:
  std::string MenuTreePath() const;
  void LoadAndExpand();
  void ExpandAll(HTREEITEM first);

  Host m_host;
  CHtmlView* m_html = nullptr;
  CEditTreeCtrlEx m_tree;
  CImageList m_images;
  qm::teaching::PageFolders m_folders;
  qm::teaching::PageAddress m_lastPage;
  qm::teaching::PackageProcess m_package;
  int m_waitSteps = 0;
  bool m_packagePending = false;
};

// Opens an http or https address in the desktop's browser (xdg-open).
bool OpenInDesktopBrowser(const std::string& url);

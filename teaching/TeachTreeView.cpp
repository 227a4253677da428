/*
 * Runs the teaching package and fills the tree from the menutree.xml it leaves. RunTeachingPackage
 * records the folder and starts the process; its end arrives as a posted message, and
 * OnPackageEnded carries on through InitTree and ReloadMenuTree. If the file is not there yet, a
 * timer looks again before LoadAndExpand. The tree has this window as its owner, so selections
 * come back through Navigate, which resolves the address against m_folders, and ShowPartList,
 * which passes the parts to the host.
 */
#include "teaching/TeachTreeView.h"

#include <sys/wait.h>

#include <thread>

#include "core/LanguageTexts.h"
#include "platform/Paths.h"
#include "platform/ui/HtmlView.h"

using qm::teaching::PackageEnd;
using qm::teaching::PageAddress;

namespace {

constexpr UINT kStripBitmap = 131;

}  // namespace

bool OpenInDesktopBrowser(const std::string& url) {
  // SpawnProgram does no PATH search, hence the full path. A true result means xdg-open was
  // started, not that a page opened.
  pid_t pid = qm::teaching::SpawnProgram({"/usr/bin/xdg-open", url});
  if (pid < 0) return false;
  // xdg-open hands the address over and ends; reap it off the main thread.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

BEGIN_MESSAGE_MAP(CTeachTreeView, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_TIMER()
ON_MESSAGE(CTeachTreeView::kMsgPackageEnded, OnPackageEnded)
END_MESSAGE_MAP()

CTeachTreeView::~CTeachTreeView() {
  // The window goes while m_tree and the other members still exist; they are destroyed after this
  // body.
  if (m_hWnd) DestroyWindow();
}

BOOL CTeachTreeView::Create(CWnd* parent, const RECT& rect, UINT id) {
  return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, parent, id);
}

int CTeachTreeView::OnCreate(CREATESTRUCT* cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  RECT none{0, 0, 0, 0};
  const DWORD style =
      WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS;
  if (!m_tree.Create(style, none, this, kTreeId)) return -1;
  m_tree.SetOwner(this);
  return 0;
}

void CTeachTreeView::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (m_tree.m_hWnd) m_tree.MoveWindow(0, 0, cx, cy);
}

bool CTeachTreeView::RunTeachingPackage(const qm::teaching::TeachingPackage& package, const std::string& tmpRoot,
                                        std::chrono::milliseconds limit) {
  // Stays set until the end message is handled, even if the process is already gone, so a late
  // message cannot be taken for the end of a newer run.
  if (m_packagePending) return false;
  if (!m_folders.teachingFolder.empty()) {
    qm::teaching::DeletePreviousTeachingFolder(m_folders.teachingFolder, tmpRoot);
    m_folders.teachingFolder.clear();
  }
  if (package.folder.empty()) return false;
  m_folders.teachingFolder = package.folder;
  qm::MakeDirectories(package.folder);
  // The handle is copied so that the callback touches no member from the other thread. A package
  // that ends at once does not clear m_packagePending too early, as the posted message waits for
  // the window's loop.
  HWND self = m_hWnd;
  m_packagePending = m_package.Start(package, limit, [self](PackageEnd end, int status) {
    // Runs on the watching thread: the window takes it up in its own loop.
    ::PostMessage(self, kMsgPackageEnded, static_cast<WPARAM>(end), status);
  });
  return m_packagePending;
}

LRESULT CTeachTreeView::OnPackageEnded(WPARAM end, LPARAM) {
  m_packagePending = false;
  if (static_cast<PackageEnd>(end) == PackageEnd::kTimedOut && m_host.report) {
    m_host.report(LangText().GetValueNoMark("CTeachTreeView", "ERR1"));
  }
  InitTree();
  return 0;
}

void CTeachTreeView::InitTree() {
  m_images.DeleteImageList();
  if (m_images.Create(kStripBitmap, 16, 1, RGB(255, 0, 0))) m_tree.SetImageList(m_images, TVSIL_NORMAL);
  ReloadMenuTree();
}

std::string CTeachTreeView::MenuTreePath() const {
  return qm::ResolvePath(qm::JoinPath(m_folders.teachingFolder, "menutree.xml"));
}

void CTeachTreeView::ReloadMenuTree() {
  KillTimer(kWaitTimer);
  m_waitSteps = 0;
  m_tree.DeleteAllItems();
  Navigate("welcome.html");
  if (qm::PathExists(MenuTreePath())) {
    LoadAndExpand();
    return;
  }
  // The package may still be writing: look again, a few times, without
  // holding up the program.
  m_waitSteps = kWaitSteps;
  SetTimer(kWaitTimer, kWaitStep);
}

void CTeachTreeView::OnTimer(UINT_PTR id) {
  if (id != kWaitTimer) return CWnd::OnTimer(id);
  // With 6 steps of 500 ms, up to five ticks return here; the sixth, after about 3 s, counts down
  // to 0 and loads even without the file, which leaves the tree empty.
  if (--m_waitSteps > 0 && !qm::PathExists(MenuTreePath())) return;
  KillTimer(kWaitTimer);
  m_waitSteps = 0;
  LoadAndExpand();
}

void CTeachTreeView::LoadAndExpand() {
  m_tree.LoadMenuTreeXml(MenuTreePath());
  ExpandAll(m_tree.GetRootItem());
}

void CTeachTreeView::ExpandAll(HTREEITEM first) {
  for (HTREEITEM i = first; i; i = m_tree.GetNextSiblingItem(i)) {
    if (!m_tree.ItemHasChildren(i)) continue;
    m_tree.Expand(i, TVE_EXPAND);
    ExpandAll(m_tree.GetChildItem(i));
  }
}

void CTeachTreeView::Navigate(const std::string& address) {
  PageAddress page = qm::teaching::ResolvePageAddress(address, m_folders);
  if (page.kind == PageAddress::kRefused) return;
  // A refused address has returned above, so the last page and the view stay as they were.
  m_lastPage = page;
  if (page.kind == PageAddress::kWeb) {
    if (m_host.openInBrowser)
      m_host.openInBrowser(page.target);
    else
      OpenInDesktopBrowser(page.target);
    return;
  }
  if (m_html) m_html->Navigate2(page.target.c_str());
}

void CTeachTreeView::ShowPartList(const std::string& partList) {
  if (m_host.showTeachingParts) m_host.showTeachingParts(partList);
}

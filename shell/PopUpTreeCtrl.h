#pragma once
// The model chooser: a popup tool window holding a tree of the current
// product's model list (shell/ModelList.h), with icons and titles in the
// current language. The login window and the main frame each own one, each
// with its own model index (the index of one chooser names the items of its
// own tree only). A model picked in the tree (the selection moving
// to a model, or a double click on one) reaches the owner through the
// selection callback with the item's shown text.
//
//   chooser.CreateChooser(WS_EX_TOOLWINDOW, WS_POPUP, CRect(1, 1, 1, 1), owner);
//   chooser.SetSelectionCallback([](const std::string& title) { ... });
//   chooser.LoadModelTree(root + "/model/assembly.xml", 143);
//   chooser.MoveWindow(x, y, width, 200); chooser.ShowBelow();
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Wnd.h"
#include "shell/ModelList.h"

class CIniFile;
class CPopUpTreeCtrl;

// The chooser's tree: reports picks to its chooser. A pick is the user's
// moving the selection to a model (by mouse or keys) or double-clicking one.
class CSkinTreeCtrl : public CTreeCtrl {
 public:
  explicit CSkinTreeCtrl(CPopUpTreeCtrl* owner) : m_pOwner(owner) {}
  CPopUpTreeCtrl* GetOwnerChooser() const { return m_pOwner; }

 protected:
  DECLARE_MESSAGE_MAP()
  void OnSelChanged(NMHDR* header, LRESULT* result);
  // A double click on a folder does nothing (no expanding or collapsing);
  // on a model it reports the pick and is then handled as usual.
  void OnDblClk(NMHDR* header, LRESULT* result);

 private:
  CPopUpTreeCtrl* m_pOwner;
};

class CPopUpTreeCtrl : public CWnd {
 public:
  static constexpr UINT kTreeId = 2002;
  static constexpr UINT kImageBitmap = 143;
  static constexpr int kImageWidth = 16;
  static constexpr int kDropHeight = 200;
  static constexpr const char* kClassName = "QuillmarProjects";

  using SelectionCallback = std::function<void(const std::string& shownText)>;

  CPopUpTreeCtrl();
  ~CPopUpTreeCtrl() override;

  // Registers the chooser's window class (once per process) and creates
  // the chooser with its tree; the caption is "Hi".
  BOOL CreateChooser(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent);
  static bool RegisterChooserClass();

  // Rebuilds the image list from the bitmap and reads the list file into a
  // new document. When it loads, the tree and the model index are rebuilt
  // from it and the model of user.ini is brought into view; otherwise the
  // tree, its document and the index keep what they had (false).
  bool LoadModelTree(const std::string& listPath, UINT bitmapId = kImageBitmap);
  // Shows the chooser, topmost, at its screen rectangle's left and top with
  // its width and kDropHeight high; the tree fills it.
  void ShowBelow();
  // Hides the tree and the chooser.
  void HideChooser();

  // The selected model's name: the index entry of the selected item ("-1"
  // when it has none), else the model last picked (once the tree is gone),
  // else user.ini's MODEL.
  std::string GetSelectedModelName() const;
  // The folder of a model: of the item, else of the selected item, else of
  // the model last picked when so named and the tree is gone, else of the
  // index entry named `modelName` (user.ini's MODEL when empty).
  std::string GetModelFolder(HTREEITEM item, const std::string& modelName) const;
  // Scrolls the model of user.ini to the top of the tree (not selected) and
  // reports its shown text (empty when the index has no such model).
  void SelectCurrentModel();

  void SetSelectionCallback(SelectionCallback callback) { m_onSelect = std::move(callback); }
  // Remembers a picked item's model and folder and calls the selection
  // callback, when set, with its text.
  void ReportPick(HTREEITEM item);

  bool IsShown() const { return m_shown; }
  void SetShown(bool shown) { m_shown = shown; }
  CSkinTreeCtrl& GetTree() { return m_tree; }
  const CModelIndex& GetModelIndex() const { return m_index; }
  const CXmlDocument* GetDocument() const { return m_document.get(); }

  // The model of user.ini (section SETTINGS, key MODEL).
  static std::string CurrentUserModel();

 protected:
  DECLARE_MESSAGE_MAP()
  int OnCreate(CREATESTRUCT* cs);
  void OnSize(UINT type, int cx, int cy);
  void OnDestroy();

 private:
  void BuildModelTree(const CIniFile& modelTexts, CXmlElement& element, HTREEITEM parent);
  HTREEITEM ParentOf(HTREEITEM item) const;

  CSkinTreeCtrl m_tree;
  SelectionCallback m_onSelect;
  bool m_shown = false;
  CImageList m_images;
  std::unique_ptr<CXmlDocument> m_document;
  CModelIndex m_index;
  // The model last picked and its folder, kept for owners that read the
  // choice after the tree has gone.
  std::string m_pickedName;
  std::string m_pickedFolder;
};

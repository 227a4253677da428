#pragma once
// The library element catalogue: the parts, connections and components the
// loaded model offers in the library bar, each with the number of instances
// still to be placed, the hand tools of the tool bars, and the current pick
// (what the trainee holds from the bar).
//
// The catalogue is one program-wide set of lists operated on by free
// functions. Element kinds: 0 hand tool, 1 part, 2 connection, 3 component.
// Ids compare without regard to case throughout.
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One element of the library bar or of a tool bar.
class CPartElement {
 public:
  CPartElement() = default;
  CPartElement(const CPartElement&) = default;
  CPartElement& operator=(const CPartElement&) = default;
  virtual ~CPartElement() = default;

  // Library part id (parts, connections), component id, or tool id.
  std::string m_id;
  // "<root>/pictures/<model folder>/<kind folder>/<picture name>.png";
  // empty for tools.
  std::string m_picturePath;
  // "<root>/pictures/default.png".
  std::string m_defaultPicturePath;
  std::string m_displayName;
  // The catalogue's picture name, or the tool's bitmap name.
  std::string m_pictureName;
  // Tools only: "<root>/pictures/tools/<name>.bmp" and
  // "<root>/pictures/tools/Icon/<name>.bmp".
  std::string m_toolBitmapPath;
  std::string m_toolIconPath;
  int m_pictureId = -1;
  int m_entryNumber = -1;  // 1-based number of its catalogue entry
  bool m_selected = false;
  int m_remaining = 0;
  int m_total = 0;
  // The bar shows the element as still selected after a redraw.
  bool m_reshow = false;
  // The element cannot be picked.
  bool m_locked = false;
};

// What the trainee holds from the library bar.
struct LibraryPick {
  int kind = 0;  // 0 hand tool, 1 part, 2 connection, 3 component
  int pictureId = 0;
  std::string displayText;  // the picked element's display name
  std::string elementIconPath;
  int entryNumber = 0;
  std::string toolBitmapPath;
  std::string toolIconPath;
};

using ElementList = std::vector<std::unique_ptr<CPartElement>>;
constexpr int kToolBarCount = 5;

// What the catalogue asks of the main 3-D view beyond IMainView. The view
// sets g_pLibraryView once it exists; until then picks change only the
// catalogue.
class ILibraryView {
 public:
  virtual ~ILibraryView() = default;
  // The id of the element the next left click places; empty for none.
  virtual void SetPendingPartName(const std::string& id) = 0;
  // Flies to the view of the element when one object of it can be placed now.
  virtual void FlyToObjectView(const std::string& id) = 0;
  // Makes the drag cursor (true) or the arrow (false) the view's cursor.
  virtual void UseDragCursor(bool drag) = 0;
};
extern ILibraryView* g_pLibraryView;

// What the catalogue asks of the library bar (the main frame), set by it.
class ILibraryBar {
 public:
  virtual ~ILibraryBar() = default;
  // Relabels the bar from the catalogue, keeping the tabs.
  virtual void RebuildLibraryBar() = 0;
  // Shows the part, component or tool of that name in the preview pane.
  virtual void ShowItemInPreview(const std::string& name) = 0;
};
extern ILibraryBar* g_pLibraryBar;

// Builds the drag cursor from the current pick. With a path, that picture
// is used when the pick holds only an element or only a tool; without
// (null), the cursor is built again from the pick alone. Installed by the
// view layer, which owns the cursor; without one nothing is built.
using DragCursorMaker = std::function<bool(const std::string* picturePath)>;
DragCursorMaker SetDragCursorMaker(DragCursorMaker maker);
bool MakeDragCursor(const std::string& picturePath);
bool MakeDragCursor();

// Opens the component of that id for taking apart (disassembly direction);
// true when it was opened. Installed by the code that owns the take-off
// rules; without one nothing is opened.
using ComponentOpener = std::function<bool(const std::string& componentId)>;
ComponentOpener SetComponentOpener(ComponentOpener opener);

// ------------------------------------------------------------ lifetime

// Start-up: empty catalogue, no pick, no selected component.
void InitLibraryCatalogue();
// Exit: every element, tool bar and caption released, the pick cleared.
void FreeLibraryCatalogue();

// ------------------------------------------------------------ loading

// The picture catalogues of parts (unlocked), connections (unlocked) and
// components (locked), in this order.
void LoadPictureCatalogues();
// Appends one element per entry of "<root>/pictures/<model folder>/<kind
// folder>/model.dat" (else model.ini) that the model uses. An unreadable
// catalogue is reported as "Failed to read file <path>" and gives no element.
void LoadPictureCatalogue(const std::string& kindFolder, int kind, bool locked);
// Deletes every part, connection and component element.
void FreePictureCatalogues();
// The display name of a library part (kinds 1, 2) or component (kind 3) of
// the current model and the number of its uses in the model file.
int LookupLibraryName(const std::string& id, int kind, std::string& displayName);
// The tool bars of "<root>/pic/toolbar.ini" (at most five) and their
// captions; replaces what an earlier load left.
void LoadToolbarCatalogue();

// The library element an object id names: the text before the first '*'
// when the '*' is not the first character, else the whole id.
std::string StripCopySuffix(const std::string& id);

// ------------------------------------------------------------ queries

// The elements of a kind (1 to 3); an empty list for any other kind.
const ElementList& CatalogueElements(int kind);
// Tool bar 0 to 4 (empty outside) and the tool bars' captions.
const std::vector<CPartElement>& ToolBarElements(int bar);
const std::vector<std::string>& ToolBarCaptions();
LibraryPick& GetLibraryPick();

// 1, 2 or 3: the kind of the element the object id belongs to (by its
// library element, StripCopySuffix); -1 when no element has it.
int GetElementKind(const std::string& id);
// The remaining count of the first unlocked element with that id (parts,
// then connections, then components); 0 when none.
int GetElementRemaining(const std::string& id);
// By index into a kind's list; an index outside gives an empty text or 0.
std::string GetElementDisplayName(int index, int kind);
int GetElementCount(int kind, int index);
bool GetElementPicture(int kind, int index, std::string& pictureName, std::string& picturePath);
// Remaining and total of that element become 0.
void ClearElementCount(int index, int kind);
// The bar's fallback picture: its path and its name (the file name without
// ".png" or ".bmp").
void GetPictureFolderInfo(std::string& path, std::string& name);
// The component element selected in the bar (-1 for none), set by the bar.
void SetSelectedComponentIndex(int index);
// The selected component index and whether that element is unlocked; an
// index beyond the list is reset to -1.
int GetSelectedComponentIndex(bool& unlocked);
std::string GetSelectedComponentId();

// ------------------------------------------------------------ counting

// One instance of the element leaves the bar; false when none is left.
bool TakeElementInstance(const std::string& id);
// One instance comes back, never above the total; false for an unknown id.
bool ReturnElementInstance(const std::string& id);
// The component element becomes available with one instance.
void UnlockComponentElement(const std::string& id);
// Every element back to its total (components locked), picks ended.
void ResetLibraryCounts();
// Every element's remaining count 0 (totals kept), picks ended.
void ZeroLibraryCounts();
// Remaining counts from the model: unassembled parts of each library
// element, and 1 for each built component not yet placed.
void RecountLibraryElements();

// ------------------------------------------------------------ picks

// A click on the bar: with catalogue set, element index of kind 1 to 3 is
// picked; otherwise tool index of tool bar kind - 1 becomes the held tool.
// False (and nothing changes) for a kind or index outside the lists.
bool SelectLibraryElement(int kind, int index, bool catalogue);
void PickLibraryElement(CPartElement& element, int kind);
void MarkLibraryPick(int kind, int entryNumber, int pictureId, bool on);
void ClearElementPick(CPartElement& element);
void StartToolPick(const CPartElement& element);
// The element of the pick is dropped (the held tool stays).
void EndLibraryPick();
// The held tool is dropped (the element stays).
void ReleaseCurrentTool();
// Every element unselected; no element pending in the view.
void CancelLibraryPicks();
// After an instance was taken: the selected elements of the pick's kind that
// still have instances are shown selected again.
void RefreshLibrarySelection();

// The icon of a picture: "<folder>/icon/<name>.bmp" beside it.
std::string IconPathForPicture(const std::string& picturePath);

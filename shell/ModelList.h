#pragma once
// The model list: a small XML reader of our own (CXmlDocument with
// CXmlElement nodes) for the list file "<root>/model/<product>.xml", and
// the model index a chooser fills from it.
//
// The list file is read whole; line feeds, carriage returns and tabs are
// removed before parsing. The first element is the root (not shown); its
// child elements, to any depth, are folders (with children) and models
// (without). Attributes are written name="value": "name" (the title key in
// section GENERAL of the model texts and the model's name), "dir" (the
// folder within the parent's), "img" (a model's icon is img + 2) and
// "pdir" (for a top-level entry, the folder its "dir" lies in).
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ControlsApi.h"
#include "platform/ui/Object.h"

class CXmlElement : public CObject {
  DECLARE_DYNAMIC(CXmlElement)

 public:
  CXmlElement() = default;
  explicit CXmlElement(CXmlElement* parent) : m_pParent(parent) {}
  CXmlElement(const CXmlElement&) = delete;
  CXmlElement& operator=(const CXmlElement&) = delete;
  ~CXmlElement() override;

  const std::string& GetTagName() const { return m_tagName; }
  const std::string& GetAttributes() const { return m_attributes; }
  const std::string& GetText() const { return m_text; }
  void SetText(std::string text) { m_text = std::move(text); }
  CXmlElement* GetParent() const { return m_pParent; }

  // The value of an attribute written name="value": the name must stand
  // whole (at the start of the attribute text, after a blank or after the
  // previous value's closing quote) and be
  // followed by "="; the value starts past the "=" and the opening quote
  // and ends before the next double quote or at the end of the text. Empty
  // when the attribute is not there.
  std::string GetAttribute(std::string_view name) const;

  // Splits a tag's content into tag name (before the first blank) and
  // attribute text (the rest, without blanks around it).
  void SetTagContent(std::string_view content);

  // Appends a new child and hands it back (the element owns it).
  CXmlElement* AddChild();
  std::size_t GetChildCount() const { return m_children.size(); }
  CXmlElement* GetChild(std::size_t index) const {
    return index < m_children.size() ? m_children[index].get() : nullptr;
  }
  bool HasChildren() const { return !m_children.empty(); }
  // A walk over the children: the first (or null), then each next one.
  CXmlElement* GetFirstChild();
  CXmlElement* GetNextChild();
  // Deletes the children and empties the tag name, attributes and text.
  void Clear();

 private:
  std::string m_tagName;
  std::string m_attributes;
  std::string m_text;
  std::vector<std::unique_ptr<CXmlElement>> m_children;
  CXmlElement* m_pParent = nullptr;
  std::size_t m_childCursor = 0;
};

class CXmlDocument {
 public:
  // Elements nested deeper than this make the parse fail.
  static constexpr int kMaxDepth = 256;

  CXmlDocument() = default;
  CXmlDocument(const CXmlDocument&) = delete;
  CXmlDocument& operator=(const CXmlDocument&) = delete;

  // Reads the file whole (up to its first zero byte), removes line feeds,
  // carriage returns and tabs and parses it; false when the file cannot be
  // read or does not parse. A failed load may leave the document cleared:
  // load into a new document and keep the old one on failure.
  bool Load(const std::string& path);
  // Clears the document, then builds it from the text. False when the text
  // nests elements deeper than kMaxDepth.
  bool Parse(std::string_view text);
  void Clear();

  CXmlElement& GetRoot() { return m_root; }
  const CXmlElement& GetRoot() const { return m_root; }
  const std::string& GetSource() const { return m_source; }

  // How a tag text from "<" to ">" reads.
  enum class TagKind { Opening, Closing, SelfClosing, Skipped };
  static TagKind ClassifyTag(std::string_view tag, std::string& content);

 private:
  std::string m_source;
  CXmlElement m_root;
  CXmlElement* m_pCurrent = &m_root;
};

// One entry of the model index.
struct ModelIndexEntry {
  std::string name;
  HTREEITEM item = nullptr;
  std::string dir;
  std::string pdir;
};

// A chooser's model index, in tree-insertion order (parents before their
// children).
class CModelIndex {
 public:
  using ParentOf = std::function<HTREEITEM(HTREEITEM)>;

  void Clear() { m_entries.clear(); }
  void Add(ModelIndexEntry entry) { m_entries.push_back(std::move(entry)); }
  const std::vector<ModelIndexEntry>& Entries() const { return m_entries; }

  // The last entry whose name equals `name` without regard to ASCII case.
  const ModelIndexEntry* FindByName(std::string_view name) const;
  // The first entry of the tree item.
  const ModelIndexEntry* FindByItem(HTREEITEM item) const;

  // The folder of the model at `item`, joined with backslashes from the
  // item up: the top-level entry's "pdir", its "dir", then each "dir" below
  // it ("model\lathe\m1"; a top-level model gives "model\m2\"). Empty when
  // the walk reaches no top-level item with an entry, or when a "dir" or
  // "pdir" on the way is an absolute path or holds "..".
  std::string FolderOf(HTREEITEM item, const ParentOf& parentOf) const;

  // Whether a "dir" or "pdir" value may be part of a folder path: relative
  // and without a ".." component.
  static bool IsSafeFolderPart(std::string_view part);

 private:
  std::vector<ModelIndexEntry> m_entries;
};

/*
 * Reads a list file into a tree of elements and, separately, turns a tree item into a folder path
 * by way of a flat index. Load hands the stripped text to Parse, which collects each tag, has
 * ClassifyTag judge it and moves m_pCurrent down into a new child or back up to the parent.
 * FolderOf climbs from an item through the caller's parentOf and looks up each step with
 * FindByItem. Element pointers end with the Clear that starts each Parse, and entry pointers may
 * end with the next Add.
 */
#include "shell/ModelList.h"

#include <utility>

#include "platform/Paths.h"

IMPLEMENT_DYNAMIC(CXmlElement, CObject)

namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// CXmlElement

CXmlElement::~CXmlElement() = default;

std::string CXmlElement::GetAttribute(std::string_view name) const {
  if (name.empty()) return {};
  const std::string_view text = m_attributes;
  std::string key(name);
  key += '=';
  // A longer name can end in the one sought. For "dir" in pdir="model" dir="m1" the match at 1
  // follows a "p" and is passed over; the one at 13 follows a blank, and its value starts at 13 +
  // 4 + 1 = 18.
  for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
    // The name stands whole after a blank or after the previous value's
    // closing quote (attributes written on lines of their own run together).
    if (at != 0 && text[at - 1] != ' ' && text[at - 1] != '"') continue;
    // The value starts past the equals sign and the opening quote.
    const std::size_t start = at + key.size() + 1;
    if (start >= text.size()) return {};
    const std::size_t end = text.find('"', start);
    return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
  }
  return {};
}

void CXmlElement::SetTagContent(std::string_view content) {
  const std::size_t blank = content.find(' ');
  if (blank == std::string_view::npos) {
    m_tagName = std::string(content);
    m_attributes.clear();
    return;
  }
  m_tagName = std::string(content.substr(0, blank));
  m_attributes = std::string(TrimBlanks(content.substr(blank + 1)));
}

// The vector holds pointers, so an element stays where it is while siblings are added; Parse
// relies on this for m_pCurrent.
CXmlElement* CXmlElement::AddChild() {
  m_children.push_back(std::make_unique<CXmlElement>(this));
  return m_children.back().get();
}

CXmlElement* CXmlElement::GetFirstChild() {
  // The cursor belongs to the element, so two walks over the same element's children at once would
  // disturb each other.
  m_childCursor = 0;
  return GetNextChild();
}

CXmlElement* CXmlElement::GetNextChild() {
  if (m_childCursor >= m_children.size()) return nullptr;
  return m_children[m_childCursor++].get();
}

void CXmlElement::Clear() {
  m_children.clear();
  m_childCursor = 0;
  m_tagName.clear();
  m_attributes.clear();
  m_text.clear();
}

// ---------------------------------------------------------------------------
// CXmlDocument

void CXmlDocument::Clear() {
  m_root.Clear();
  // m_pCurrent may point at a child just deleted, so it must go back to the root.
  m_pCurrent = &m_root;
}

bool CXmlDocument::Load(const std::string& path) {
  std::string bytes;
  if (!qm::ReadWholeFile(qm::ResolvePath(path), bytes)) return false;
  const std::size_t zero = bytes.find('\0');
  if (zero != std::string::npos) bytes.resize(zero);
  m_source.clear();
  m_source.reserve(bytes.size());
  for (char c : bytes) {
    if (c != '\n' && c != '\r' && c != '\t') m_source += c;
  }
  return Parse(m_source);
}

// The slash of a self-closing tag is first taken as content and dropped again at ">": <m a="1"/>
// leaves m a="1". A closing tag's slash is skipped at once, and closing wins over self-closing for
// "</>".
CXmlDocument::TagKind CXmlDocument::ClassifyTag(std::string_view tag, std::string& content) {
  content.clear();
  bool closing = false;
  bool selfClosing = false;
  char previous = '0';
  for (char c : tag) {
    if (previous == '<') {
      if (c == '!' || c == '?') return TagKind::Skipped;
      if (c == '/') {
        closing = true;
        previous = c;
        continue;
      }
    }
    if (previous == '/' && c == '>') {
      if (!content.empty() && content.back() == '/') content.pop_back();
      selfClosing = true;
    }
    if (c != '<' && c != '>') content += c;
    previous = c;
  }
  if (closing) return TagKind::Closing;
  if (selfClosing) return TagKind::SelfClosing;
  return TagKind::Opening;
}

bool CXmlDocument::Parse(std::string_view text) {
  Clear();
  std::string tag;
  std::string chars;
  std::string content;
  bool inTag = false;
  int depth = 0;
  for (char c : text) {
    if (c == '<') {
      tag += c;
      m_pCurrent->SetText(std::string(TrimBlanks(chars)));
      chars.clear();
      inTag = true;
    } else if (c == '>') {
      tag += c;
      const TagKind kind = ClassifyTag(tag, content);
      tag.clear();
      inTag = false;
      if (kind == TagKind::Skipped) continue;
      if (kind == TagKind::Opening || kind == TagKind::SelfClosing) {
        // The first element fills m_root itself and adds no depth; a later one on the top level
        // becomes a child of the root.
        if (m_root.GetTagName().empty() && m_pCurrent == &m_root && m_root.GetChildCount() == 0) {
          m_root.SetTagContent(content);
        } else {
          // The root is at depth 0, so 256 levels below it are accepted; one more clears the whole
          // document.
          if (depth >= kMaxDepth) {
            Clear();
            return false;
          }
          m_pCurrent = m_pCurrent->AddChild();
          m_pCurrent->SetTagContent(content);
          ++depth;
        }
      }
      // A self-closing element is left as soon as it is added. The root has no parent, so depth
      // cannot fall below 0.
      if ((kind == TagKind::Closing || kind == TagKind::SelfClosing) && m_pCurrent->GetParent()) {
        m_pCurrent = m_pCurrent->GetParent();
        --depth;
      }
    } else if (inTag) {
      tag += c;
    } else {
      chars += c;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// CModelIndex

const ModelIndexEntry* CModelIndex::FindByName(std::string_view name) const {
  const ModelIndexEntry* found = nullptr;
  for (const ModelIndexEntry& e : m_entries) {
    if (qm::EqualsNoCase(e.name, name)) found = &e;
  }
  return found;
}

const ModelIndexEntry* CModelIndex::FindByItem(HTREEITEM item) const {
  // An entry's item is null by default, so a null search would otherwise match an entry without a
  // tree item.
  if (!item) return nullptr;
  for (const ModelIndexEntry& e : m_entries) {
    if (e.item == item) return &e;
  }
  return nullptr;
}

bool CModelIndex::IsSafeFolderPart(std::string_view part) {
  if (part.empty()) return true;
  if (part.front() == '/' || part.front() == '\\') return false;
  if (part.size() >= 2 && part[1] == ':') return false;  // a drive letter
  std::size_t start = 0;
  while (start <= part.size()) {
    std::size_t end = part.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = part.size();
    // Only a whole component counts: "lathe/../m1" is refused, "a..b" passes. Blanks are trimmed
    // first, so ".. " is refused too.
    if (TrimBlanks(part.substr(start, end - start)) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string CModelIndex::FolderOf(HTREEITEM item, const ParentOf& parentOf) const {
  std::string path;
  while (item) {
    const HTREEITEM parent = parentOf(item);
    // An item without an entry adds nothing to the path and the climb goes on, but a top-level
    // item without one ends it with an empty result.
    if (const ModelIndexEntry* entry = FindByItem(item)) {
      if (!IsSafeFolderPart(entry->dir) || !IsSafeFolderPart(entry->pdir)) return {};
      if (!parent) return entry->pdir + "\\" + entry->dir + "\\" + path;
      path = path.empty() ? entry->dir : entry->dir + "\\" + path;
    }
    item = parent;
  }
  return {};
}

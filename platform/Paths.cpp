/*
 * Path and file helpers that let names spelled with backslashes or in another letter case find
 * their files on a case-sensitive file system. ResolvePath does the matching, using ToSlashes,
 * PathExists and EqualsNoCase, and ReadWholeFile sends its path through it.
 */
#include "platform/Paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace qm {

std::string ToSlashes(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '\\') c = '/';
    // Looking at the output catches mixed runs too: "a\/b" becomes "a/b", and a leading pair
    // shrinks to one slash.
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  return out;
}

bool PathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectories(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // create_directories also returns false for a folder that was already there, so the result is
  // judged by looking.
  return IsDirectory(path);
}

// Folds ASCII letters only; the bytes of other UTF-8 characters must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string ToUpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Walks the path part by part and corrects the case of each part that does not exist as spelled.
// If one has no match, the whole path comes back with only its slashes changed, not half
// corrected.
std::string ResolvePath(std::string_view spelled) {
  std::string path = ToSlashes(spelled);
  if (path.empty() || PathExists(path)) return path;

  bool absolute = path.front() == '/';
  std::vector<std::string> parts;
  size_t pos = absolute ? 1 : 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    if (slash > pos) parts.emplace_back(path.substr(pos, slash - pos));
    pos = slash + 1;
  }

  std::string current = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string candidate = current + part;
    // The exact spelling wins over a match in another case.
    if (part == "." || part == ".." || PathExists(candidate)) {
      current = candidate;
    } else {
      DIR* dir = ::opendir(current.empty() ? "." : current.c_str());
      if (!dir) return path;
      std::string found;
      while (dirent* e = ::readdir(dir)) {
        if (EqualsNoCase(e->d_name, part)) {
          // Copied because the entry belongs to the directory stream, which is closed before found
          // is used. Among several matches the first one listed is taken.
          found = e->d_name;
          break;
        }
      }
      ::closedir(dir);
      if (found.empty()) return path;
      current += found;
    }
    if (i + 1 < parts.size()) current += '/';
  }
  return current;
}

std::string JoinPath(std::string_view a, std::string_view b) {
  std::string tail = ToSlashes(b);
  // An absolute second path replaces the first.
  if (!tail.empty() && tail.front() == '/') return tail;
  std::string head = ToSlashes(a);
  if (head.empty()) return tail;
  if (head.back() != '/') head += '/';
  return head + tail;
}

std::string GetExeFolder() {
  std::error_code ec;
  std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  size_t slash = exe.rfind('/');
  // A failed link read leaves exe empty and ends here too, giving the current folder.
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return exe.substr(0, slash);
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  std::ifstream in(ResolvePath(path), std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) return false;
  in.seekg(0, std::ios::beg);
  out.resize(static_cast<size_t>(size));
  // A short read clears the output, so the caller never gets part of a file.
  if (size > 0 && !in.read(out.data(), size)) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace qm

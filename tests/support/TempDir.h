/*
 * Ties what a test leaves outside its own memory to C++ scope: the constructor makes a folder or
 * sets a variable, the destructor takes it back. Objects must therefore be declared in order of
 * dependence, a folder before the variable that points into it.
 */
#pragma once
// A temporary folder removed with everything in it when the test ends.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace qmtest {

class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "qmtest-XXXXXX").string();
    // mkdtemp fills in the six X's in place, so it needs a writable buffer.
    char* made = ::mkdtemp(templ.data());
    m_path = made ? made : templ;
  }
  ~TempDir() {
    std::error_code ec;
    // Owner rights come first, so a folder a test made read-only can still be emptied. The
    // error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& rel) const { return m_path + "/" + rel; }

  // Writes a file (creating its folders) and returns its path.
  std::string Write(const std::string& rel, const std::string& content) const {
    std::filesystem::path p = std::filesystem::path(m_path) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << content;
    return p.string();
  }

  std::string Read(const std::string& rel) const {
    std::ifstream in(std::filesystem::path(m_path) / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string m_path;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    // m_had tells a variable that was unset from one that was set but empty.
    if (const char* old = std::getenv(name)) {
      m_had = true;
      m_old = old;
    }
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_had)
      ::setenv(m_name.c_str(), m_old.c_str(), 1);
    else
      ::unsetenv(m_name.c_str());
  }

 private:
  std::string m_name;
  std::string m_old;
  bool m_had = false;
};

}  // namespace qmtest

/*
 * Builds two small text files, a mime package and a desktop entry, and writes them below the
 * user's data folder. RegisterLessonFileType drives the rest: it makes the folders, writes both
 * texts and, once the package is on disk, runs the system tool that rebuilds the mime database.
 * Both texts use kLessonMimeType, which ties the file pattern to the program.
 */
#include "shell/FileAssociation.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace qm::shell {

std::string LessonMimePackage() {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"") +
         kLessonMimeType +
         "\">\n"
         "    <comment>Assembly lesson</comment>\n"
         "    <glob pattern=\"*.qmasm\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string QuoteExecArgument(const std::string& arg) {
  // Inside the quotes '"', '`', '$' and '\' take a backslash; the string
  // escape of the file then doubles every backslash once more, and a
  // literal '%' is written twice.
  std::string out = "\"";
  for (char c : arg) {
    // The character itself is added below the chain, so one backslash ends up as four in the file
    // and a '$' gets two in front.
    if (c == '"' || c == '`' || c == '$')
      out += "\\\\";
    else if (c == '\\')
      out += "\\\\\\";
    else if (c == '%')
      out += '%';
    out += c;
  }
  return out + "\"";
}

std::string LessonDesktopEntry(const std::string& programPath) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Quillmar Assembly\n"
         "Exec=" +
         QuoteExecArgument(programPath) +
         " %f\n"
         "MimeType=" +
         kLessonMimeType +
         ";\n"
         "NoDisplay=true\n"
         "Terminal=false\n";
}

bool RegisterLessonFileType(const std::string& dataHome, const std::string& programPath) {
  std::string packages = JoinPath(dataHome, "mime/packages");
  std::string applications = JoinPath(dataHome, "applications");
  bool mime = MakeDirectories(packages) && WriteWholeFileAtomic(JoinPath(packages, "qmasm.xml"), LessonMimePackage());
  // Worked out apart from the package, so a failure there does not keep the desktop entry from
  // being written.
  bool entry = MakeDirectories(applications) &&
               WriteWholeFileAtomic(JoinPath(applications, "qmasm.desktop"), LessonDesktopEntry(programPath));
  if (mime) RefreshMimeDatabase(dataHome);
  return mime && entry;
}

bool RefreshMimeDatabase(const std::string& dataHome) {
  std::string mime = JoinPath(dataHome, "mime");
  char tool[] = "update-mime-database";
  char* argv[] = {tool, mime.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, tool, nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  // A signal can interrupt the wait, so it is repeated until the child has been collected and its
  // status can be read.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qm::shell

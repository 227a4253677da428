// Generates the gear pump's teaching packages:
// qm_sampleteaching <data root folder>.
//
// For each language the data root gets "teachingfile/<language>/welcome.html"
// and the package "teachingfile/<language>/gearpump/": the executable
// "gearpump.exe" (a shell script) and the course it unpacks into the teaching
// folder named by its one argument: menutree.xml with nested items, the
// pages with relative links and a picture, and the package's welcome page.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/sampledata/Image.h"

namespace {

namespace fs = std::filesystem;

// Holds plain pointers, so the texts must outlive the page; Courses fills them with string
// literals.
struct Page {
  // Its depth decides the links in the body: a page under pages/ reaches the picture as
  // ../images/pump.png, while welcome.html uses images/pump.png.
  const char* file;  // relative to the course folder
  const char* title;
  const char* body;  // HTML of the page's body after the heading
};

struct Course {
  // Also the folder name under teachingfile/ and the title of the language's own welcome page.
  const char* language;  // the language list's name
  const char* htmlLang;
  const char* rootWelcome;
  // Starts at the root element; WriteCourse puts the XML declaration in front.
  const char* menuTree;
  std::vector<Page> pages;
};

// Html copies this into each page, so the pages need no style sheet file beside them.
const char kStyle[] =
    "body{font-family:'DejaVu Sans','WenQuanYi Zen Hei',sans-serif;font-size:12pt;color:#22262e;"
    "background:#ffffff;margin:12px}h1{font-size:16pt;color:#1e2a6e}a{color:#2040c0}";

// Both languages share the same file names, icon indexes and part lists; only the visible texts
// differ. Each non-empty WebAddr must equal the file of a Page in the same course, or the menu
// item points to nothing. A renamed page therefore has to change in the menu, the page list and
// the links of other pages, in both languages.
std::vector<Course> Courses() {
  return {
      {"English",
       "en",
       "<p>Choose a model to see its course. Each model comes with its own teaching package.</p>",
       "<XML><Items>\n"
       "  <Item IconIndex=\"0\" Title=\"Gear pump\" WebAddr=\"\" PartList=\"housing,cover\">\n"
       "    <Item IconIndex=\"1\" Title=\"Housing\" WebAddr=\"pages/housing.html\" PartList=\"housing\"/>\n"
       "    <Item IconIndex=\"2\" Title=\"Gears\" WebAddr=\"pages/gears.html\" "
       "PartList=\"drive_gear,driven_gear\">\n"
       "      <Item IconIndex=\"3\" Title=\"Drive shaft\" WebAddr=\"pages/shaft.html\" "
       "PartList=\"drive_shaft,key\"/>\n"
       "    </Item>\n"
       "  </Item>\n"
       "  <Item IconIndex=\"4\" Title=\"Assembly\" WebAddr=\"pages/assembly.html\" PartList=\"housing;bolt*1,nut*1\">\n"
       "    <Item IconIndex=\"5\" Title=\"Fastening\" WebAddr=\"pages/fastening.html\" "
       "PartList=\"bolt*1,nut*1;washer*1\"/>\n"
       "  </Item>\n"
       "</Items></XML>\n",
       {{"welcome.html", "The gear pump course",
         "<p><img src=\"images/pump.png\" alt=\"gear pump\"></p><p>This course walks through the parts of a small "
         "external gear pump and the order in which it is put together. Start with "
         "<a href=\"pages/housing.html\">the housing</a>.</p>"},
        {"pages/housing.html", "Housing",
         "<p><img src=\"../images/pump.png\" alt=\"housing\"></p><p>The housing holds the gear chamber, the two "
         "ports and the bearing bores of both shafts. Next: <a href=\"gears.html\">the gears</a>.</p>"},
        {"pages/gears.html", "Gears",
         "<p>The drive gear sits on the drive shaft with a key; the driven gear turns with it. Next: "
         "<a href=\"shaft.html\">the drive shaft</a>.</p>"},
        {"pages/shaft.html", "Drive shaft",
         "<p>The drive shaft carries the key that turns the drive gear. Back to "
         "<a href=\"../welcome.html\">the start</a>.</p>"},
        {"pages/assembly.html", "Assembly",
         "<p>The cover goes on after both gear units; four bolts with washers and nuts hold it. Next: "
         "<a href=\"fastening.html\">fastening</a>.</p>"},
        {"pages/fastening.html", "Fastening", "<p>Tighten the nuts with the 13 mm end of the wrench, crosswise.</p>"}}},
      {"Chinese",
       "zh",
       "<p>选择一个模型以查看其课程。每个模型都有自己的教学包。</p>",
       "<XML><Items>\n"
       "  <Item IconIndex=\"0\" Title=\"齿轮泵\" WebAddr=\"\" PartList=\"housing,cover\">\n"
       "    <Item IconIndex=\"1\" Title=\"泵体\" WebAddr=\"pages/housing.html\" PartList=\"housing\"/>\n"
       "    <Item IconIndex=\"2\" Title=\"齿轮\" WebAddr=\"pages/gears.html\" PartList=\"drive_gear,driven_gear\">\n"
       "      <Item IconIndex=\"3\" Title=\"主动轴\" WebAddr=\"pages/shaft.html\" PartList=\"drive_shaft,key\"/>\n"
       "    </Item>\n"
       "  </Item>\n"
       "  <Item IconIndex=\"4\" Title=\"装配\" WebAddr=\"pages/assembly.html\" PartList=\"housing;bolt*1,nut*1\">\n"
       "    <Item IconIndex=\"5\" Title=\"紧固\" WebAddr=\"pages/fastening.html\" "
       "PartList=\"bolt*1,nut*1;washer*1\"/>\n"
       "  </Item>\n"
       "</Items></XML>\n",
       {{"welcome.html", "齿轮泵课程",
         "<p><img src=\"images/pump.png\" alt=\"齿轮泵\"></p><p>本课程介绍小型外啮合齿轮泵的零件及其装配顺序。"
         "从<a href=\"pages/housing.html\">泵体</a>开始。</p>"},
        {"pages/housing.html", "泵体",
         "<p><img src=\"../images/pump.png\" alt=\"泵体\"></p><p>泵体包含齿轮腔、两个油口和两根轴的轴承孔。"
         "下一步：<a href=\"gears.html\">齿轮</a>。</p>"},
        {"pages/gears.html", "齿轮",
         "<p>主动齿轮用键装在主动轴上，从动齿轮随之转动。下一步：<a href=\"shaft.html\">主动轴</a>。</p>"},
        {"pages/shaft.html", "主动轴", "<p>主动轴上的键带动主动齿轮。返回<a href=\"../welcome.html\">开始</a>。</p>"},
        {"pages/assembly.html", "装配",
         "<p>两个齿轮组件装好后装上泵盖，用四个螺栓、垫圈和螺母固定。下一步：<a "
         "href=\"fastening.html\">紧固</a>。</p>"},
        {"pages/fastening.html", "紧固", "<p>用扳手的 13 毫米端交叉拧紧螺母。</p>"}}},
  };
}

// Makes missing parent folders first, so callers can save pages in any order. Binary mode keeps
// line ends as given. A file that could not be opened is also caught by the check after flush,
// because the stream stays in its failed state.
void Save(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// Title and body go in as they are, without escaping, so a literal & or < in them must already be
// written as an HTML entity.
std::string Html(const char* lang, const char* title, const char* body) {
  return std::string("<!DOCTYPE html>\n<html lang=\"") + lang + "\"><head><meta charset=\"utf-8\"><title>" + title +
         "</title><style>" + kStyle + "</style></head>\n<body><h1>" + title + "</h1>\n" + body + "\n</body></html>\n";
}

// Two meshing gears on a light ground, 240 x 150.
sample::Image PumpPicture() {
  sample::Image img(240, 150, {236, 239, 244});
  struct Gear {
    double cx, cy, r;
    sample::Rgb colour;
  };
  // The centres are 78 apart and the tip radii add up to 84, so the teeth overlap by 6 pixels. The
  // second gear is drawn later and wins where both cover a pixel.
  const Gear gears[] = {{85, 75, 48, {30, 42, 110}}, {163, 75, 36, {214, 140, 20}}};
  for (const Gear& g : gears) {
    // Radii 48 and 36 give 12 and 9 teeth, which keeps the tooth pitch equal on both gears. The
    // count must be whole so that the pattern closes where atan2 jumps from pi to -pi.
    const int teeth = static_cast<int>(g.r / 4);
    for (int y = 0; y < img.Height(); ++y)
      for (int x = 0; x < img.Width(); ++x) {
        const double dx = x - g.cx, dy = y - g.cy, d = std::sqrt(dx * dx + dy * dy);
        // The cosine is positive for half of each period, so teeth and gaps are equally wide. On
        // the line between the centres the first gear has a tooth (cos 0 = 1) and the second a gap
        // (cos 9 pi = -1), which makes them mesh.
        const double tooth = std::cos(teeth * std::atan2(dy, dx)) > 0 ? 5 : 0;
        // For radius 48 the gear reaches out to 43 in a gap and 48 on a tooth. Pixels nearer than
        // 7 to the centre keep the ground colour and form the bore.
        if (d <= g.r - 5 + tooth && d >= 7) img.Set(x, y, g.colour);
      }
  }
  return img;
}

// The script finds the course beside itself through dirname, so the caller's working folder does
// not matter. The "/." after course copies the folder's contents, not the folder itself, which
// puts menutree.xml directly into the teaching folder. With set -e a failed mkdir or cp ends the
// script with an error status.
const char kPackageScript[] =
    "#!/bin/sh\n"
    "# Unpacks the gear pump course into the teaching folder named by the one\n"
    "# argument.\n"
    "set -e\n"
    "if [ \"$#\" -ne 1 ] || [ -z \"$1\" ]; then\n"
    "  echo \"usage: $0 <teaching folder>\" >&2\n"
    "  exit 2\n"
    "fi\n"
    "here=$(dirname -- \"$0\")\n"
    "mkdir -p -- \"$1\"\n"
    "cp -R -- \"$here/course/.\" \"$1/\"\n";

void WriteCourse(const fs::path& root, const Course& c, const sample::Image& picture) {
  const fs::path lang = root / "teachingfile" / c.language;
  Save(lang / "welcome.html", Html(c.htmlLang, c.language, c.rootWelcome));
  const fs::path package = lang / "gearpump";
  const fs::path course = package / "course";
  // Clears pages left from an earlier run, so it must come before the first Save into the course.
  // A folder that does not exist yet is no error. The welcome page and the script lie outside it
  // and are simply overwritten.
  fs::remove_all(course);
  Save(course / "menutree.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + c.menuTree);
  for (const Page& p : c.pages) Save(course / p.file, Html(c.htmlLang, p.title, p.body));
  // WritePng gets a bare path and does not go through Save, so the folder is made here.
  fs::create_directories(course / "images");
  sample::WritePng(picture, (course / "images/pump.png").string());
  const fs::path program = package / "gearpump.exe";
  Save(program, kPackageScript);
  // A file newly made by ofstream has no execute bit. This sets mode 0755, replacing the old mode,
  // and needs the file to exist, hence after Save.
  fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
}

}  // namespace

// Exit status is 2 for a wrong argument count, 1 when writing fails and 0 on success.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <data root folder>\n", argv[0]);
    return 2;
  }
  try {
    // Drawn once, since the picture carries no text and serves both languages.
    const sample::Image picture = PumpPicture();
    // The first exception ends the loop; files written before it stay on disk, and a new run
    // replaces them.
    for (const Course& c : Courses()) WriteCourse(argv[1], c, picture);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qm_sampleteaching: %s\n", e.what());
    return 1;
  }
  return 0;
}

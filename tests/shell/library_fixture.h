#pragma once
// A small model package in a temporary data root for the library bar and the
// part lists: the model file's part and component ids, the library's names,
// the three picture catalogues and their pictures, and the sample skin
// opened afresh.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <string>
#include <vector>

#include "PackageFixture.h"
#include "core/LibraryCatalogue.h"
#include "skin/ScriptHost.h"
#include "skin/WindowManager.h"

namespace librarytest {

// One catalogue entry: the library id, its display name, its picture name
// and how many copies of it the model file holds.
struct Element {
  std::string id;
  std::string name;
  std::string picture;
  int copies = 1;
};

// A 64 x 64 picture with a coloured disc.
inline void WritePicture(const std::string& path, QColor colour) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  QImage image(64, 64, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(colour);
  p.setPen(QPen(colour.darker(), 3));
  p.drawEllipse(6, 6, 52, 52);
  p.end();
  ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
}

class Package {
 public:
  explicit Package(qmtest::CoreEnvironment& env) : m_env(env) {}

  // Writes the package and the catalogues (an element without a picture
  // name gets no picture file) and loads the catalogues.
  void Write(const std::vector<Element>& parts, const std::vector<Element>& connections = {},
             const std::vector<Element>& components = {}) {
    std::string model, library, texts = "[m1]\n";
    int partCount = 0, libraryCount = 0;
    std::string partSections;
    for (const auto* list : {&parts, &connections}) {
      for (const Element& e : *list) {
        ++libraryCount;
        library += "[MODEL" + std::to_string(libraryCount) + "]\nID=" + e.id + "\n";
        texts += "PART_NAME" + std::to_string(libraryCount) + "=" + e.name + "\n";
        for (int k = 1; k <= e.copies; ++k) {
          ++partCount;
          partSections += "[MODEL" + std::to_string(partCount) + "]\nID=" + e.id + "*" + std::to_string(k) + "\n";
        }
      }
    }
    model = "[GENERAL]\nNUMMODEL=" + std::to_string(partCount) + "\nCOMPONENTNUM=" + std::to_string(components.size()) +
            "\n" + partSections;
    for (std::size_t i = 0; i < components.size(); ++i) {
      model += "[COMP" + std::to_string(i + 1) + "]\nID=" + components[i].id + "\n";
      texts += "COMP_NAME" + std::to_string(i + 1) + "=" + components[i].name + "\n";
    }
    library = "[GENERAL]\nNUMMODEL=" + std::to_string(libraryCount) + "\n" + library;
    m_env.WritePackage("model.ini", model);
    m_env.WritePackage("library.ini", library);
    ModelText().ReadFromBytes(texts);
    WriteCatalogue("parts", parts, QColor(30, 110, 200));
    WriteCatalogue("connections", connections, QColor(214, 140, 20));
    WriteCatalogue("components", components, QColor(60, 150, 80));
    FreePictureCatalogues();
    LoadPictureCatalogues();
  }

  std::string DefaultPicture() const { return m_env.root.path() + "/pictures/default.png"; }
  void WriteDefaultPicture() { WritePicture(DefaultPicture(), QColor(150, 155, 165)); }

 private:
  void WriteCatalogue(const std::string& folder, const std::vector<Element>& entries, QColor colour) {
    std::string text = "[GENERAL]\nNUM=" + std::to_string(entries.size()) + "\n";
    for (std::size_t e = 0; e < entries.size(); ++e) {
      text += "[ENT" + std::to_string(e) + "]\nID=" + entries[e].id + "\nPICNAME=" + entries[e].picture +
              "\nPICID=" + std::to_string(e + 1) + "\n";
    }
    const std::string dir = "pictures/m1/" + folder + "/";
    m_env.Write(dir + "model.ini", text);
    for (const Element& e : entries) {
      if (!e.picture.empty() && e.picture != "missing") {
        WritePicture(m_env.root.path() + "/" + dir + e.picture + ".png", colour);
      }
    }
  }

  qmtest::CoreEnvironment& m_env;
};

// The sample skin opened afresh with its script.
inline void OpenSampleSkin() {
  duWindowManager::DestroyInstance();
  duSetScriptHostFactory(duMakeJavaScript);
  duWindowManager::SetMessageFunction([](const char*, const char*) {});
  ASSERT_NE(duWindowManager::Instance()->duOpenSkin(QM_TEST_DATA_ROOT "/bin/gui.dll"), nullptr);
}

inline void CloseSkin() {
  duWindowManager::DestroyInstance();
  duSetScriptHostFactory(nullptr);
}

}  // namespace librarytest

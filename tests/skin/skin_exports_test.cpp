// The entry points the program file exports for plugin libraries and hosts.
#include "SkinFixtures.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "skin/Exports.h"
#include "skin/Resources.h"

using namespace skintest;

namespace {

std::string SelfPath() {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = 0;
  return self;
}

// What a shell command writes to standard output.
std::string Output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return {};
  std::array<char, 4096> buf;
  while (fgets(buf.data(), static_cast<int>(buf.size()), p)) out += buf.data();
  pclose(p);
  return out;
}

TEST(SkinExports, TimerIdsCountFromOneHundred) {
  if (std::getenv("QM_FIRST_TIMER_IDS")) {
    UINT first = duGetUnionTimerId();
    UINT second = duGetUnionTimerId();
    std::printf("timer ids: %u %u\n", first, second);
    return;
  }
  // The counter is process-wide: its first ids are seen in a fresh process
  // (this test again), whatever ran before in this one.
  std::string out =
      Output("QM_FIRST_TIMER_IDS=1 '" + SelfPath() + "' --gtest_filter=SkinExports.TimerIdsCountFromOneHundred");
  EXPECT_NE(out.find("timer ids: 100 101\n"), std::string::npos) << out;
  UINT next = duGetUnionTimerId();
  EXPECT_GE(next, 100u);
  EXPECT_EQ(duGetUnionTimerId(), next + 1);
}

std::string NmDynamic() { return Output("nm -D --defined-only '" + SelfPath() + "'"); }

TEST(SkinExports, TheProgramFileExportsTheDecoratedNames) {
  std::string table = NmDynamic();
  ASSERT_FALSE(table.empty());
  for (const char* name :
       {" T duCreateObject\n", " T _duGetWinManager@0\n", " T _duGetResManager@0\n", " T _duGetUnionTimerId@0\n",
        " T _duDrawByStyle@28\n", " T _duLoadStyle@4\n", " T _duLoadStyleW@4\n"})
    EXPECT_NE(table.find(name), std::string::npos) << name;
  void* self = dlopen(nullptr, RTLD_NOW);
  EXPECT_EQ(dlsym(self, "duCreateObject"), reinterpret_cast<void*>(&duCreateObject));
  // The linker keeps "name@N" as the symbol "name" of version "N".
  auto timerId = reinterpret_cast<UINT (*)()>(dlvsym(self, "_duGetUnionTimerId", "0"));
  ASSERT_NE(timerId, nullptr);
  // The decorated entry counts with the same counter.
  UINT before = duGetUnionTimerId();
  EXPECT_EQ(timerId(), before + 1);
  EXPECT_NE(dlvsym(self, "_duDrawByStyle", "28"), nullptr);
  dlclose(self);
}

TEST(SkinExports, TheFactoryKnowsTheBuiltInNamesExactly) {
  duPlugin* p = reinterpret_cast<duPlugin*>(1);
  EXPECT_FALSE(duCreateObject("Button", &p));
  EXPECT_EQ(p, nullptr);
  p = reinterpret_cast<duPlugin*>(1);
  EXPECT_FALSE(duCreateObject("", &p));
  EXPECT_EQ(p, reinterpret_cast<duPlugin*>(1));  // left alone
  EXPECT_FALSE(duCreateObject(nullptr, &p));
  ASSERT_TRUE(duCreateObject("duwindow", &p));
  EXPECT_NE(dynamic_cast<duWindow*>(p), nullptr);
  EXPECT_EQ(p->GetItem(), nullptr);  // bare: the manager binds the item
  delete p;
  EXPECT_EQ(kBuiltInControlTypeCount, 20);
}

class SkinExportsOpen : public SkinTest {};

TEST_F(SkinExportsOpen, LoadStyleOpensTheSkinAndDrawByStyleFindsGroups) {
  EXPECT_EQ(duLoadStyle(""), nullptr);
  EXPECT_EQ(duLoadStyleW(L""), nullptr);
  std::string path = SampleArchive();
  std::wstring wide(path.begin(), path.end());
  duWindowManager* mgr = duLoadStyleW(wide.c_str());
  ASSERT_EQ(mgr, duGetWinManager());
  EXPECT_EQ(duGetResManager(), mgr->duGetResManager());
  // Every built-in type has its plugin entry in the sample skin.
  for (int i = 0; i < kBuiltInControlTypeCount; ++i)
    EXPECT_EQ(mgr->duGetPluginProc(kBuiltInControlTypes[i]), &duCreateObject) << kBuiltInControlTypes[i];
  EXPECT_EQ(mgr->GetModuleCount(), 1);

  qm::DibBuffer buffer(40, 30);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = qm::CreateBitmapFromDib(buffer);
  HGDIOBJ old = SelectObject(dc, bmp);
  qm::DibBuffer* pixels = qm::DibOf(bmp);
  RECT area{0, 0, 40, 30};
  EXPECT_FALSE(duDrawByStyle("img_ramp", dc, &area, pixels->Bits(), &area, 1, ""));
  EXPECT_FALSE(duDrawByStyle("", dc, &area, pixels->Bits(), &area, 1, ""));
  ASSERT_TRUE(duDrawByStyle("style_states", dc, &area, pixels->Bits(), &area, qm::kStateNormal, ""));
  // The normal state stretches the panel picture over the whole area.
  EXPECT_EQ(pixels->GetPixel(0, 0), RGB(0, 0, 200));
  EXPECT_EQ(pixels->GetPixel(39, 29), RGB(15 * 16, 11 * 16, 200));
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

}  // namespace

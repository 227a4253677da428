#pragma once
// A CAssemblyFrame that records every call in order, with a small library
// of element counts, for tests of the core.
#include <map>
#include <string>
#include <vector>

#include "core/AssemblyFrame.h"

namespace qmtest {

struct FrameCall {
  std::string op;      // operation name
  std::string format;  // message format or first text argument
  qm::FormatArgs args;
  std::string text;  // formatted message, or the id / name argument
  int value = 0;     // int argument or result
};

class RecordingFrame : public CAssemblyFrame {
 public:
  std::vector<FrameCall> calls;
  std::map<std::string, int> counts;  // remaining count per element id
  std::map<std::string, int> totals;  // total per element id
  std::map<std::string, int> assembled;
  std::string caption;

  void SetElement(const std::string& id, int total) { counts[id] = totals[id] = total; }

  void AddWarningMessage(std::string_view format, const qm::FormatArgs& args) override {
    calls.push_back({"AddWarningMessage", std::string(format), args, qm::FormatTextV(format, args), 2});
  }
  void AddNormalMessage(std::string_view format, const qm::FormatArgs& args) override {
    calls.push_back({"AddNormalMessage", std::string(format), args, qm::FormatTextV(format, args), 1});
  }
  void SetPartAssembled(const std::string& name, int flag) override {
    assembled[name] = flag;
    calls.push_back({"SetPartAssembled", name, {}, name, flag});
  }
  int TakeLibraryElement(const std::string& id) override {
    int r = 0;
    auto it = counts.find(id);
    if (it != counts.end() && it->second > 0) {
      --it->second;
      r = 1;
    }
    calls.push_back({"TakeLibraryElement", id, {}, id, r});
    return r;
  }
  int ReturnLibraryElement(const std::string& id) override {
    int r = 0;
    auto it = counts.find(id);
    if (it != counts.end()) {
      if (it->second < totals[id]) ++it->second;
      r = 1;
    }
    calls.push_back({"ReturnLibraryElement", id, {}, id, r});
    return r;
  }
  void AppendToLastMessage(const std::string& text, int toNewest) override {
    calls.push_back({"AppendToLastMessage", text, {}, text, toNewest});
  }
  void ReleaseLibraryElement(const std::string& id) override {
    counts[id] = 1;
    if (totals[id] < 1) totals[id] = 1;
    calls.push_back({"ReleaseLibraryElement", id, {}, id, 0});
  }
  void ExhaustLibrary() override {
    for (auto& [id, n] : counts) n = 0;
    calls.push_back({"ExhaustLibrary", "", {}, "", 0});
  }
  int GetLibraryElementCount(const std::string& id) override {
    auto it = counts.find(id);
    return it == counts.end() ? 0 : it->second;
  }
  void ViewStateChanged(int flag) override { calls.push_back({"ViewStateChanged", "", {}, "", flag}); }
  void SetCaptionText(const std::string& text) override {
    caption = text;
    calls.push_back({"SetCaptionText", text, {}, text, 0});
  }

  // The calls of one operation, in order.
  std::vector<FrameCall> Of(const std::string& op) const {
    std::vector<FrameCall> out;
    for (const FrameCall& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }
  // The operation names in order, for report-order checks.
  std::vector<std::string> Ops() const {
    std::vector<std::string> out;
    for (const FrameCall& c : calls) out.push_back(c.op);
    return out;
  }
  // The texts of every message row so far, one line each.
  std::string MessageText() const {
    std::string out;
    for (const FrameCall& c : calls)
      if (c.op == "AddWarningMessage" || c.op == "AddNormalMessage") out += c.text + "\n";
    return out;
  }
  void Clear() { calls.clear(); }
};

}  // namespace qmtest

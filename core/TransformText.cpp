/*
 * Turns the text of a package's numbered keys into placement transforms and path steps. The list
 * readers gather values until the numbering breaks, then hand them on one at a time: placement
 * steps are folded into a running transform, while path steps are appended to an object whose
 * frames are rebuilt once at the end. Parsing stays separate from reporting: the parse functions
 * return only a status, and the apply and add functions turn a failure into a warning naming the
 * key, after which the list carries on. Small text helpers for the package readers follow.
 */
#include "core/TransformText.h"

#include <Standard_Failure.hxx>
#include <gp.hxx>
#include <gp_Ax1.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <charconv>
#include <cmath>

#include "core/AssemblyFrame.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "platform/IniFile.h"

namespace {

// The keyword need not end at a blank: "TRANS5 0 0" counts as TRANS with 5 as its first number.
bool StartsWith(std::string_view text, std::string_view keyword) {
  return text.size() >= keyword.size() && text.compare(0, keyword.size(), keyword) == 0;
}

// Unlike std::isspace, this does not depend on the locale and is defined for negative char values,
// so bytes of non-ASCII text can be passed.
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Reads one number token; false when the token is not wholly a finite number.
bool ReadNumber(std::string_view token, double& out) {
  // std::from_chars takes a minus sign but no plus sign, so one plus is stripped here; "++5" is
  // still refused.
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty() || token.front() == '+') return false;
  double v = 0.0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  // The whole token must be used up, so "12mm" fails instead of reading as 12. from_chars also
  // accepts "inf" and "nan", which the finite test refuses.
  if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool UseChinese() { return g_langIndex == 0; }

std::string WhereText(std::string_view section, std::string_view prefix, int n) {
  return "[" + std::string(section) + "] " + std::string(prefix) + std::to_string(n);
}

void ReportStep(std::string_view where, std::string_view text, StepStatus status) {
  std::string w(where), t(text), reason = StepStatusText(status);
  ReportModelWarning(w + "的变换\"" + t + "\"无法使用（" + reason + "），已忽略",
                     w + ": the transform \"" + t + "\" is ignored (" + reason + ")");
}

}  // namespace

int ReadStepNumbers(std::string_view text, double* out, int count) {
  // Zeroing every slot first lets callers use all `count` values without checking the result. "1 2
  // x 4" with count 3 gives 1, 2, 0 and returns 2: nothing after the bad token is read.
  for (int i = 0; i < count; ++i) out[i] = 0.0;
  int read = 0;
  size_t pos = 0;
  while (read < count) {
    while (pos < text.size() && IsWhite(text[pos])) ++pos;
    if (pos >= text.size()) break;
    size_t end = pos;
    while (end < text.size() && !IsWhite(text[end])) ++end;
    if (!ReadNumber(text.substr(pos, end - pos), out[read])) break;
    ++read;
    pos = end;
  }
  return read;
}

// `out` is written only on success. Missing numbers are no failure in themselves, so a bare
// "TRANS" is a valid step that moves nothing.
StepStatus ParsePlacementStep(std::string_view text, PlacementKind kind, gp_Trsf& out) {
  double n[7];
  if (StartsWith(text, "TRANS")) {
    ReadStepNumbers(text.substr(5), n, 3);
    gp_Trsf t;
    t.SetTranslation(gp_Vec(n[0], n[1], n[2]));
    out = t;
    return StepStatus::Ok;
  }
  if (StartsWith(text, "SCALE")) {
    if (kind != PlacementKind::Tool) return StepStatus::NotAccepted;
    ReadStepNumbers(text.substr(5), n, 4);
    // The factor is the fourth number, so "SCALE 0 0 0" lacks it and ends here as 0. A negative
    // factor passes.
    if (!(std::abs(n[3]) > gp::Resolution())) return StepStatus::ZeroScale;
    gp_Trsf t;
    t.SetScale(gp_Pnt(n[0], n[1], n[2]), n[3]);
    out = t;
    return StepStatus::Ok;
  }
  // Must be tested before "ROT", which is a prefix of it; otherwise the rest, "TRANS ...", would
  // read as no numbers and be reported as a missing axis direction.
  if (StartsWith(text, "ROTTRANS")) return StepStatus::NotAccepted;
  if (StartsWith(text, "ROT")) {
    ReadStepNumbers(text.substr(3), n, 7);
    gp_Vec direction(n[3], n[4], n[5]);
    // gp_Dir raises an exception for a vector of no length, so the length is checked before one is
    // built.
    if (!(direction.Magnitude() > gp::Resolution())) return StepStatus::ZeroDirection;
    try {
      gp_Trsf t;
      t.SetRotation(gp_Ax1(gp_Pnt(n[0], n[1], n[2]), gp_Dir(direction)), n[6] * KVT::kDegreesToRadians);
      out = t;
    } catch (const Standard_Failure&) {
      return StepStatus::ZeroDirection;
    }
    return StepStatus::Ok;
  }
  return StepStatus::NoKeyword;
}

StepStatus ParsePathStep(std::string_view text, PathKind kind, PathStep& out) {
  PathStep step;
  double n[10];
  if (StartsWith(text, "ROTTRANS") || StartsWith(text, "ROT")) {
    // Both keywords share the first seven numbers; the longer one skips 8 characters instead of 3
    // and reads three more for the translation.
    bool withTranslation = StartsWith(text, "ROTTRANS");
    ReadStepNumbers(text.substr(withTranslation ? 8 : 3), n, withTranslation ? 10 : 7);
    step.rotation = true;
    step.point = gp_Pnt(n[0], n[1], n[2]);
    step.direction = gp_Vec(n[3], n[4], n[5]);
    step.angleDegrees = n[6];
    if (withTranslation) step.translation = gp_Vec(n[7], n[8], n[9]);
    if (!(step.direction.Magnitude() > gp::Resolution())) return StepStatus::ZeroDirection;
  } else if (kind == PathKind::Exploded && StartsWith(text, "TRANS")) {
    ReadStepNumbers(text.substr(5), n, 3);
    step.translation = gp_Vec(n[0], n[1], n[2]);
  } else {
    // An assembly path's "TRANS 1 2 3" also lands here and fails, as its first token is no number.
    // One readable number is enough: "5" moves by (5, 0, 0).
    if (ReadStepNumbers(text, n, 3) == 0) return StepStatus::NoNumbers;
    step.translation = gp_Vec(n[0], n[1], n[2]);
  }
  out = step;
  return StepStatus::Ok;
}

bool PathStepToAtom(const PathStep& step, KVT::TrafsAtom& out) {
  if (!step.rotation) {
    out = KVT::MakeTranslationAtom(step.translation);
    return true;
  }
  return KVT::MakeRotationAtom(step.point, step.direction, step.translation, step.angleDegrees, out);
}

std::string StepStatusText(StepStatus status) {
  bool zh = UseChinese();
  switch (status) {
    case StepStatus::Ok:
      return zh ? "正确" : "valid";
    case StepStatus::NoKeyword:
      return zh ? "开头没有变换关键字" : "it begins with no transform keyword";
    case StepStatus::NotAccepted:
      return zh ? "此处不能使用该关键字" : "this keyword is not accepted here";
    case StepStatus::NoNumbers:
      return zh ? "没有可读的数值" : "it holds no numbers";
    case StepStatus::ZeroDirection:
      return zh ? "旋转轴没有方向" : "the rotation axis has no direction";
    case StepStatus::ZeroScale:
      return zh ? "缩放比例为0" : "the scale factor is 0";
  }
  return {};
}

// For example, "TRANS 10 0 0" followed by "ROT 0 0 0 0 0 1 90" carries the origin to (10, 0, 0)
// and then to (0, 10, 0).
StepStatus ApplyPlacementStep(gp_Trsf& placement, std::string_view text, PlacementKind kind, std::string_view where) {
  gp_Trsf step;
  StepStatus status = ParsePlacementStep(text, kind, step);
  if (status == StepStatus::Ok)
    placement.PreMultiply(step);  // the step acts after the steps before it
  else
    ReportStep(where, text, status);
  return status;
}

std::vector<std::string> ReadNumberedValues(const CIniFile& file, std::string_view section, std::string_view prefix) {
  std::vector<std::string> values;
  // A gap ends the list: with keys 1, 2 and 4 present, two values come back and key 4 is not
  // looked up.
  for (int n = 1;; ++n) {
    std::string value = file.GetValue(section, std::string(prefix) + std::to_string(n));
    if (value.empty()) break;
    values.push_back(std::move(value));
  }
  return values;
}

int ReadPlacementList(const CIniFile& file, std::string_view section, std::string_view prefix, PlacementKind kind,
                      gp_Trsf& placement) {
  std::vector<std::string> values = ReadNumberedValues(file, section, prefix);
  for (size_t i = 0; i < values.size(); ++i)
    ApplyPlacementStep(placement, values[i], kind, WhereText(section, prefix, static_cast<int>(i) + 1));
  // Counts refused steps too, so the result tells how many keys exist, not how many changed the
  // placement.
  return static_cast<int>(values.size());
}

StepStatus AddPathStep(KVT::AssemblyObject& object, PathKind kind, std::string_view text, std::string_view where) {
  PathStep step;
  StepStatus status = ParsePathStep(text, kind, step);
  if (status != StepStatus::Ok) {
    ReportStep(where, text, status);
    return status;
  }
  bool assembly = kind == PathKind::Assembly;
  if (step.rotation) {
    if (assembly)
      object.AddPathRotation(step.point, step.direction, step.translation, step.angleDegrees);
    else
      object.AddExplodeRotation(step.point, step.direction, step.translation, step.angleDegrees);
  } else if (assembly) {
    object.AddPathTranslation(step.translation);
  } else {
    object.AddExplodeTranslation(step.translation);
  }
  return status;
}

int ReadPathList(const CIniFile& file, std::string_view section, std::string_view prefix, PathKind kind,
                 KVT::AssemblyObject& object) {
  std::vector<std::string> values = ReadNumberedValues(file, section, prefix);
  for (size_t i = 0; i < values.size(); ++i)
    AddPathStep(object, kind, values[i], WhereText(section, prefix, static_cast<int>(i) + 1));
  // Rebuilding waits until all steps are in, because adding a step leaves the frames as they were.
  // It also runs for an empty list.
  if (kind == PathKind::Assembly)
    KVT::BuildPathFrames(&object);
  else
    object.BuildExplodeFrames();
  return static_cast<int>(values.size());
}

// ---------------------------------------------------------------- text helpers

std::string GetFolderPrefix(const std::string& folder) { return folder + "/"; }

int ExpandLineMarks(std::string& text) {
  int n = 0;
  for (char& c : text)
    if (c == '$') {
      c = '\n';
      ++n;
    }
  return n;
}

void TrimLeftSpaces(std::string& text) {
  size_t i = text.find_first_not_of(' ');
  // Text of blanks alone has no first other character, so all of it is erased.
  text.erase(0, i == std::string::npos ? text.size() : i);
}

void TrimRightSpaces(std::string& text) {
  size_t i = text.find_last_not_of(' ');
  text.erase(i == std::string::npos ? 0 : i + 1);
}

// " A1  B2 " gives "A1" and "B2". Only the space separates; a tab stays inside its item.
std::vector<std::string> SplitIdList(std::string_view text) {
  std::vector<std::string> items;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t start = text.find_first_not_of(' ', pos);
    if (start == std::string_view::npos) break;
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    items.emplace_back(text.substr(start, end - start));
    pos = end;
  }
  return items;
}

void ReportModelWarning(const std::string& chinese, const std::string& english) {
  // The message goes in as an argument, not as the format, so a percent sign in model text is not
  // taken for a format code.
  if (g_pAssemblyFrame) g_pAssemblyFrame->Warning("%s", UseChinese() ? chinese : english);
}

#include "classroom/ExamData.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <random>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace classroom {

namespace {

// Smallest question record in answer form, for checking counts.
constexpr std::size_t kMinAnswerQuestion = 16 + 4 + 4 * 4 + 8 + 8 + 4;
constexpr std::int32_t kMaxUserName = 255;

// The code points of UTF-8 text; a byte that starts no valid sequence
// stands for itself in a range of its own.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c >= 0xF8 || (c >= 0x80 && c < 0xC0)) extra = -1;
    char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      valid = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (!valid) {
      out.push_back(0x110000 + c);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += 1 + static_cast<std::size_t>(extra);
  }
  return out;
}

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }
bool IsWhite(char32_t c) { return IsBlank(c) || c == U'\r' || c == U'\n' || c == U'\v' || c == U'\f'; }

// Trimmed, in upper case (ASCII letters), as code points.
std::u32string Normalised(std::string_view text) {
  std::u32string s = DecodeUtf8(text);
  auto first = std::find_if_not(s.begin(), s.end(), IsWhite);
  auto last = std::find_if_not(s.rbegin(), s.rend(), IsWhite).base();
  std::u32string out = first < last ? std::u32string(first, last) : std::u32string();
  for (char32_t& c : out)
    if (c >= U'a' && c <= U'z') c -= U'a' - U'A';
  return out;
}

int Truncated(double score) {
  if (!std::isfinite(score)) return 0;
  score = std::clamp(score, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()));
  return static_cast<int>(score);
}

bool ReadKey(ByteReader& in, Key& key) {
  std::string bytes;
  if (!in.Bytes(key.size(), bytes)) return false;
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return true;
}

// A text that replaces the field only when it has content.
bool ReadNonEmpty(ByteReader& in, std::string& field) {
  std::string text;
  if (!in.Text(text)) return false;
  if (!text.empty()) field = std::move(text);
  return true;
}

bool ReadPicture(ByteReader& in, std::string& picture) {
  std::int32_t count = 0;
  if (!in.Int32(count)) return false;
  if (count <= 0) {
    picture.clear();
    return true;
  }
  if (static_cast<std::size_t>(count) > kMaxPictureBytes) return false;
  return in.Bytes(static_cast<std::size_t>(count), picture);
}

// A count that can be met by the bytes left with records of at least
// minRecord bytes each.
bool PlausibleCount(std::int32_t count, std::size_t left, std::size_t minRecord) {
  return count >= 0 && static_cast<std::size_t>(count) <= left / minRecord;
}

std::string Trimmed(const std::string& text) {
  const char* white = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(white);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(white) - first + 1);
}

}  // namespace

bool CKtcncQElem::Read(ByteReader& in, bool answerForm) {
  if (!ReadKey(in, m_key) || !in.Int32(m_type) || !ReadNonEmpty(in, m_id) || !ReadNonEmpty(in, m_question) ||
      !ReadNonEmpty(in, m_standardAnswer))
    return false;
  if (answerForm && !ReadNonEmpty(in, m_answer)) return false;
  if (!in.Double(m_score)) return false;
  if (answerForm && !in.Double(m_obtained)) return false;
  return ReadPicture(in, m_picture);
}

void CKtcncQElem::Write(ByteWriter& out) {
  m_obtained = Score();
  out.Bytes(std::string_view(m_key.data(), m_key.size()));
  out.Int32(m_type);
  out.Text(m_id);
  out.Text(m_question);
  out.Text(m_standardAnswer);
  out.Text(m_answer);
  out.Double(m_score);
  out.Double(m_obtained);
  out.Int32(static_cast<std::int32_t>(m_picture.size()));
  out.Bytes(m_picture);
}

int CKtcncQElem::Score() const {
  if (m_answer.empty() || m_standardAnswer.empty()) return 0;
  std::u32string answer = Normalised(m_answer);
  std::u32string standard = Normalised(m_standardAnswer);
  bool right = false;
  switch (m_type) {
    case kSingleChoice:
    case kTrueFalse:
      right = answer == standard;
      break;
    case kMultipleChoice:
      right = std::all_of(standard.begin(), standard.end(),
                          [&](char32_t c) { return answer.find(c) != std::u32string::npos; });
      break;
    case kFillIn:
      std::erase_if(answer, IsBlank);
      std::erase_if(standard, IsBlank);
      right = answer == standard;
      break;
    default:
      return 0;
  }
  return right ? Truncated(m_score) : 0;
}

bool CKtcncExeElem::Read(ByteReader& in) {
  return ReadKey(in, m_key) && in.Int32(m_type) && ReadNonEmpty(in, m_text1) && ReadNonEmpty(in, m_text2) &&
         ReadNonEmpty(in, m_text3) && in.Double(m_score) && ReadPicture(in, m_picture);
}

SystemTime SystemTime::Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return {static_cast<std::uint16_t>(local.tm_year + 1900), static_cast<std::uint16_t>(local.tm_mon + 1),
          static_cast<std::uint16_t>(local.tm_wday),        static_cast<std::uint16_t>(local.tm_mday),
          static_cast<std::uint16_t>(local.tm_hour),        static_cast<std::uint16_t>(local.tm_min),
          static_cast<std::uint16_t>(local.tm_sec),         static_cast<std::uint16_t>(ms)};
}

RandomDraw TimeSeededDraw() {
  static std::mt19937 generator(static_cast<unsigned>(std::time(nullptr)));
  return [] { return static_cast<unsigned>(generator()); };
}

void ShuffleOrder(std::vector<std::int32_t>& run, const RandomDraw& draw) {
  for (std::size_t i = 0; i + 1 < run.size(); ++i) {
    const std::size_t j = i + draw() % (run.size() - i);
    std::swap(run[i], run[j]);
  }
}

CExamState::CExamState() : m_startTime(SystemTime::Now()) {}

std::int32_t CExamState::TimeLimitSeconds() const {
  const std::int64_t seconds = std::int64_t{m_timeLimit} * 60;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(seconds, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

void CExamState::ClearQuestions() {
  m_questions.clear();
  m_order.clear();
}

CKtcncQElem* CExamState::QuestionAt(std::size_t position) const {
  if (position >= m_order.size()) return nullptr;
  const auto index = static_cast<std::size_t>(m_order[position]);
  return index < m_questions.size() ? m_questions[index].get() : nullptr;
}

bool CExamState::ReadPaperFile(std::string_view bytes, const RandomDraw& draw) {
  ClearQuestions();
  ByteReader in(bytes);
  std::int32_t version = 0;
  std::int32_t count = 0;
  if (!in.Int32(version) || !in.Int32(count)) return false;
  m_version = version;
  m_totalScore = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    auto question = std::make_unique<CKtcncQElem>();
    if (!question->Read(in, false)) break;
    m_totalScore += question->m_score;
    m_questions.push_back(std::move(question));
  }
  BuildOrder(draw);
  return !m_questions.empty();
}

bool CExamState::ReadPaperFileAt(const std::string& path) {
  std::string bytes;
  if (!qm::ReadWholeFile(path, bytes) || bytes.size() > kMaxExamFileBytes) return false;
  return ReadPaperFile(bytes);
}

void CExamState::BuildOrder(const RandomDraw& draw) {
  m_order.clear();
  const auto count = static_cast<std::int32_t>(m_questions.size());
  if (!m_shuffle || count < 2) {
    for (std::int32_t i = 0; i < count; ++i) m_order.push_back(i);
    return;
  }
  for (std::int32_t start = 0; start < count;) {
    std::vector<std::int32_t> run;
    std::int32_t end = start;
    while (end < count && m_questions[end]->m_type == m_questions[start]->m_type) run.push_back(end++);
    ShuffleOrder(run, draw);
    m_order.insert(m_order.end(), run.begin(), run.end());
    start = end;
  }
}

void CExamState::WritePaperBody(ByteWriter& out) {
  for (std::string* text : {&m_seat, &m_name, &m_unit, &m_number}) *text = Trimmed(*text);
  m_version = 2;
  m_totalScore = 0;
  m_obtainedTotal = 0;
  for (const auto& q : m_questions) {
    m_totalScore += q->m_score;
    m_obtainedTotal += q->Score();
  }
  out.Int32(m_version);
  out.Text(m_seat);
  out.Text(m_name);
  out.Text(m_unit);
  out.Text(m_number);
  const SystemTime& t = m_startTime;
  for (std::uint16_t v : {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds})
    out.Uint16(v);
  out.Int32(m_timeLimit);
  out.Int32(m_elapsed);
  out.Double(m_totalScore);
  out.Double(m_obtainedTotal);
  out.Int32(m_reserved);
  out.Int32(static_cast<std::int32_t>(m_questions.size()));
  for (const auto& q : m_questions) q->Write(out);
}

bool CExamState::ReadPaperBody(ByteReader& in) {
  std::int32_t lengths[4] = {};
  if (!in.Int32(m_version) || !in.Text(m_seat, &lengths[0]) || !in.Text(m_name, &lengths[1]) ||
      !in.Text(m_unit, &lengths[2]) || !in.Text(m_number, &lengths[3]))
    return false;
  if (std::any_of(std::begin(lengths), std::end(lengths), [](std::int32_t n) { return n < 0; })) return false;
  SystemTime t;
  std::int32_t count = 0;
  for (std::uint16_t* v : {&t.year, &t.month, &t.dayOfWeek, &t.day, &t.hour, &t.minute, &t.second, &t.milliseconds})
    if (!in.Uint16(*v)) return false;
  m_startTime = t;
  if (!in.Int32(m_timeLimit) || !in.Int32(m_elapsed) || !in.Double(m_totalScore) || !in.Double(m_obtainedTotal) ||
      !in.Int32(m_reserved) || !in.Int32(count) || !PlausibleCount(count, in.Left(), kMinAnswerQuestion))
    return false;
  for (std::int32_t i = 0; i < count; ++i) {
    auto question = std::make_unique<CKtcncQElem>();
    if (!question->Read(in, true)) return false;
    m_questions.push_back(std::move(question));
  }
  return true;
}

bool CExamState::WriteProgressFile(const std::string& path, std::int32_t secondsRemaining, const std::string& user) {
  ByteWriter out;
  WritePaperBody(out);
  out.Int32(static_cast<std::int32_t>(m_order.size()));
  for (std::int32_t index : m_order) out.Int32(index);
  for (const auto& q : m_questions) out.Byte(q->m_mark ? 1 : 0);
  out.Int32(secondsRemaining);
  out.Int32(TimeLimitSeconds());
  out.Text(user.substr(0, kMaxUserName));
  return qm::WriteWholeFileAtomic(path, out.Data());
}

bool CExamState::ReadProgress(ByteReader& in, const std::string& user, std::int32_t& secondsRemaining) {
  std::int32_t count = 0;
  if (!ReadPaperBody(in) || !in.Int32(count) || count <= 0 || static_cast<std::size_t>(count) != m_questions.size())
    return false;
  std::vector<bool> seen(m_questions.size(), false);
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t index = 0;
    if (!in.Int32(index) || index < 0 || index >= count || seen[index]) return false;
    seen[index] = true;
    m_order.push_back(index);
  }
  for (const auto& q : m_questions) {
    std::uint8_t mark = 0;
    if (!in.Byte(mark)) return false;
    q->m_mark = mark != 0;
  }
  std::int32_t limitSeconds = 0;
  std::int32_t nameLength = 0;
  std::string name;
  if (!in.Int32(secondsRemaining) || !in.Int32(limitSeconds) || !in.Text(name, &nameLength)) return false;
  if (nameLength > kMaxUserName) name.clear();
  return qm::EqualsNoCase(name, user);
}

std::optional<std::int32_t> CExamState::ReadProgressFile(const std::string& path, const std::string& user) {
  std::string bytes;
  if (!qm::ReadWholeFile(path, bytes) || bytes.size() > kMaxExamFileBytes) return std::nullopt;
  return ReadProgressBytes(bytes, user);
}

std::optional<std::int32_t> CExamState::ReadProgressBytes(std::string_view bytes, const std::string& user) {
  ClearQuestions();
  ByteReader in(bytes);
  std::int32_t secondsRemaining = 0;
  if (!ReadProgress(in, user, secondsRemaining)) return std::nullopt;
  return secondsRemaining;
}

void CExamState::DeleteProgressFile(const std::string& path) { std::remove(path.c_str()); }

}  // namespace classroom

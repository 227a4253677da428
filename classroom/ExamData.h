#pragma once
// The exam records in memory and their five file layouts: questions and
// exercises as the server sends them, the paper file, the paper body of the
// answer file and the progress file of an unfinished examination. Texts are
// UTF-8. Every length and count in a file is checked against the bytes left.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classroom/ByteStream.h"

namespace classroom {

// Largest picture a question or exercise may carry.
constexpr std::size_t kMaxPictureBytes = 16u << 20;
// Largest exam file read at all.
constexpr std::size_t kMaxExamFileBytes = 256u << 20;

// Question types.
enum QuestionType : std::int32_t { kSingleChoice = 0, kMultipleChoice = 1, kTrueFalse = 2, kFillIn = 3 };

using Key = std::array<char, 16>;

// One exam question.
class CKtcncQElem {
 public:
  virtual ~CKtcncQElem() = default;

  // One question in server form (no answer, no obtained points) or answer
  // form. A text replaces its field only when its stored length is above 0.
  // False when the record does not fit the bytes left or its picture is too
  // large; the fields read so far stay.
  bool Read(ByteReader& in, bool answerForm);
  // Answer form; the obtained points are recomputed first.
  void Write(ByteWriter& out);
  void SetAnswer(std::string_view answer) { m_answer.assign(answer); }
  // The points obtained by the answer, truncated toward zero.
  int Score() const;

  Key m_key{};
  std::int32_t m_type = 0;
  std::string m_id;
  std::string m_question;
  std::string m_standardAnswer;
  std::string m_answer;
  double m_score = 0;
  double m_obtained = 0;
  std::string m_picture;
  bool m_mark = false;
};

// One exercise.
class CKtcncExeElem {
 public:
  virtual ~CKtcncExeElem() = default;

  // The exercise file: key, type, three texts, score, picture.
  bool Read(ByteReader& in);

  Key m_key{};
  std::int32_t m_type = 0;
  double m_score = 0;
  std::string m_text1;  // identifier
  std::string m_text2;  // statement
  std::string m_text3;  // standard answer
  std::string m_picture;
};

struct SystemTime {
  std::uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
  bool operator==(const SystemTime&) const = default;
  static SystemTime Now();
};

// Draws the random numbers of the shuffle; the default is seeded once from
// the current time.
using RandomDraw = std::function<unsigned()>;
RandomDraw TimeSeededDraw();

// Shuffles the elements in place: for each i but the last, swaps i with
// i + draw() mod (size - i).
void ShuffleOrder(std::vector<std::int32_t>& run, const RandomDraw& draw);

// The running examination.
class CExamState {
 public:
  CExamState();

  void ClearQuestions();
  // The question shown at the display position; null when out of range.
  CKtcncQElem* QuestionAt(std::size_t position) const;

  // A downloaded paper; false when nothing could be read. With the shuffle
  // flag the display order is shuffled within runs of the same type.
  bool ReadPaperFile(std::string_view bytes, const RandomDraw& draw = TimeSeededDraw());
  bool ReadPaperFileAt(const std::string& path);
  void WritePaperBody(ByteWriter& out);
  bool ReadPaperBody(ByteReader& in);

  // The progress file; written whole or not at all.
  bool WriteProgressFile(const std::string& path, std::int32_t secondsRemaining, const std::string& user);
  // The seconds remaining when the file reads back whole, its display order
  // is a permutation of the questions and it belongs to the user.
  std::optional<std::int32_t> ReadProgressFile(const std::string& path, const std::string& user);
  // The same on the file's bytes.
  std::optional<std::int32_t> ReadProgressBytes(std::string_view bytes, const std::string& user);
  static void DeleteProgressFile(const std::string& path);

  std::vector<std::int32_t> m_order;
  std::vector<std::unique_ptr<CKtcncQElem>> m_questions;
  std::string m_title;
  std::string m_description;
  std::int32_t m_version = 2;
  std::int32_t m_timeLimit = 0;  // minutes
  std::int32_t m_elapsed = 0;    // seconds
  double m_totalScore = 0;
  double m_obtainedTotal = 0;
  bool m_shuffle = false;
  std::int32_t m_reserved = 0;
  SystemTime m_startTime;
  std::string m_seat, m_name, m_unit, m_number;
  // True from entering the exam until its submission.
  bool m_running = false;

  // The time limit in seconds, held to the range of an int32.
  std::int32_t TimeLimitSeconds() const;

 private:
  void BuildOrder(const RandomDraw& draw);
  bool ReadProgress(ByteReader& in, const std::string& user, std::int32_t& secondsRemaining);
};

// Name of the progress file in the temporary folder.
constexpr const char* kProgressFileName = "qmcncPaper.tmp";

}  // namespace classroom

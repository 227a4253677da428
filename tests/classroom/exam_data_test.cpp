// Exam records and files: marking, the paper, the paper body, the progress
// file and exercises, with every truncation and absurd counts.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "ExamFixtures.h"
#include "TempDir.h"
#include "classroom/ExamData.h"
#include "platform/image/Image.h"

namespace {

using classroom::ByteReader;
using classroom::ByteWriter;
using classroom::CExamState;
using classroom::CKtcncExeElem;
using classroom::CKtcncQElem;
using qmtest::QuestionSpec;

CKtcncQElem Question(int type, std::string standard, std::string answer, double score = 5) {
  CKtcncQElem q;
  q.m_type = type;
  q.m_standardAnswer = std::move(standard);
  q.m_answer = std::move(answer);
  q.m_score = score;
  return q;
}

QuestionSpec Typed(int type) {
  QuestionSpec spec;
  spec.type = type;
  spec.id = "Q";
  return spec;
}

TEST(ExamMarking, EveryEdgeCase) {
  // Types 0, 2 and 3 need an equal text, case aside; type 1 needs each character of the standard
  // answer somewhere in the given one, with no part score; the other types here give 0. The score
  // is cut to a whole number and held to the int range: 2.5 gives 2, 1e300 gives 2147483647 and a
  // NaN gives 0.
  struct Case {
    int type;
    const char* standard;
    const char* answer;
    double score;
    int expected;
  } cases[] = {
      {0, "B", "B", 5, 5},
      {0, "B", " b\t", 5, 5},  // white space and case
      {0, "B", "C", 5, 0},
      {0, "B", "", 5, 0},  // no answer
      {0, "", "B", 5, 0},  // no standard answer
      {0, "B", "BC", 5, 0},
      {1, "AB", "ABD", 4, 4},  // extra letters cost nothing
      {1, "AB", "BA", 4, 4},   // order does not matter
      {1, "AB", "A", 4, 0},
      {1, "ab", "BA", 4, 4},
      {1, "甲乙", "乙丙甲", 4, 4},  // characters, not bytes
      {1, "甲", "\xE7\x94", 4, 0},  // a broken sequence matches no character
      {1, "甲", "由", 4, 0},        // same lead bytes, another character
      {2, "T", "t", 1, 1},
      {2, "F", "T", 1, 0},
      {3, "cast iron", "CastIron", 3, 3},  // blanks and case
      {3, "cast iron", " c a s t   i r o n ", 3, 3},
      {3, "铸铁", "铸　铁", 3, 3},  // ideographic blank
      {3, "cast iron", "cast steel", 3, 0},
      {4, "A", "A", 3, 0},  // no automatic marking
      {5, "A", "A", 3, 0},
      {-1, "A", "A", 3, 0},
      {0, "A", "A", 2.5, 2},  // truncated toward zero
      {0, "A", "A", -2.5, -2},
      {0, "A", "A", 1e300, 2147483647},
      {0, "A", "A", std::nan(""), 0},
  };
  for (const Case& c : cases) {
    CKtcncQElem q = Question(c.type, c.standard, c.answer, c.score);
    EXPECT_EQ(q.Score(), c.expected) << c.type << " '" << c.standard << "' '" << c.answer << "'";
  }
}

TEST(ExamPaper, ReadsEveryFieldAndDecodesThePicture) {
  CExamState exam;
  const auto specs = qmtest::SamplePaper();
  ASSERT_TRUE(exam.ReadPaperFile(qmtest::PaperFile(specs, 7)));
  EXPECT_EQ(exam.m_version, 7);
  ASSERT_EQ(exam.m_questions.size(), specs.size());
  EXPECT_EQ(exam.m_order, (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_DOUBLE_EQ(exam.m_totalScore, 10.5);
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const CKtcncQElem& q = *exam.m_questions[i];
    EXPECT_EQ(q.m_type, specs[i].type);
    EXPECT_EQ(q.m_id, specs[i].id);
    EXPECT_EQ(q.m_question, specs[i].question);
    EXPECT_EQ(q.m_standardAnswer, specs[i].standard);
    EXPECT_TRUE(q.m_answer.empty());
    EXPECT_EQ(q.m_picture, specs[i].picture);
    EXPECT_EQ(std::string(q.m_key.data(), 16), std::string(16, specs[i].keyByte));
  }
  qm::Image picture;
  const std::string& png = exam.m_questions[0]->m_picture;
  ASSERT_TRUE(qm::DecodePng(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), picture));
  EXPECT_EQ(exam.QuestionAt(3), exam.m_questions[3].get());
  EXPECT_EQ(exam.QuestionAt(4), nullptr);
}

TEST(ExamPaper, ShuffleKeepsTypesGroupedAndLosesNothing) {
  std::vector<QuestionSpec> specs;
  // Runs are what counts, not types: the indices 0-1, 2-4 and 5 form three runs, and the last
  // question stays in place although it has the type of the first two.
  for (int type : {0, 0, 1, 1, 1, 0}) specs.push_back(Typed(type));
  for (unsigned seed = 0; seed < 12; ++seed) {
    CExamState exam;
    exam.m_shuffle = true;
    unsigned state = seed;
    ASSERT_TRUE(exam.ReadPaperFile(qmtest::PaperFile(specs), [&] { return state++; }));
    ASSERT_EQ(exam.m_order.size(), 6u);
    EXPECT_EQ(std::set<std::int32_t>(exam.m_order.begin(), exam.m_order.begin() + 2), (std::set<std::int32_t>{0, 1}));
    EXPECT_EQ(std::set<std::int32_t>(exam.m_order.begin() + 2, exam.m_order.begin() + 5),
              (std::set<std::int32_t>{2, 3, 4}));
    EXPECT_EQ(exam.m_order[5], 5);
  }
  // A draw of 1 swaps the first two of a run.
  std::vector<std::int32_t> run = {4, 5, 6};
  // 4, 5, 6 becomes 5, 4, 6 by that swap, and the result then follows from swapping the last two.
  classroom::ShuffleOrder(run, [] { return 1u; });
  EXPECT_EQ(run, (std::vector<std::int32_t>{5, 6, 4}));
}

TEST(ExamPaper, OneQuestionIsNeverShuffled) {
  CExamState exam;
  exam.m_shuffle = true;
  int draws = 0;
  ASSERT_TRUE(exam.ReadPaperFile(qmtest::PaperFile({Typed(0)}), [&] { return ++draws, 0u; }));
  EXPECT_EQ(exam.m_order, (std::vector<std::int32_t>{0}));
  EXPECT_EQ(draws, 0);
}

TEST(ExamQuestion, StoredEmptyTextKeepsTheFieldAndWriteStopsAtZeroByte) {
  // Old values are set first, since an empty stored text must leave them alone; a caller therefore
  // needs a fresh object if an empty field is to come out empty.
  CKtcncQElem q;
  q.m_answer = "kept";
  q.m_id = "old";
  ByteWriter out;
  out.Bytes(std::string(16, 'k'));
  out.Int32(0);
  out.Int32(0);  // ID: length 0
  out.Text("Q");
  out.Text("A");
  out.Int32(-5);  // answer: negative length reads nothing
  out.Double(1);
  out.Double(0);
  out.Int32(0);
  ByteReader in(out.Data());
  // The true flag goes with the stored layout, which has the answer after the standard answer and
  // a second number after the score. No byte left over shows that the whole record was consumed.
  ASSERT_TRUE(q.Read(in, true));
  EXPECT_EQ(q.m_answer, "kept");
  EXPECT_EQ(q.m_id, "old");
  EXPECT_EQ(in.Left(), 0u);

  CKtcncQElem w;
  w.m_id = "";
  w.m_question = std::string("visible\0hidden", 14);
  w.SetAnswer("50% A");
  ByteWriter written;
  w.Write(written);
  const std::string& bytes = written.Data();
  // The key takes 16 bytes and the type 4, so the ID length starts at 20 and the question at 24: a
  // length of 7, low byte first, then the text up to its zero byte.
  EXPECT_EQ(bytes.substr(20, 4), std::string(4, '\0'));  // empty ID: length 0
  EXPECT_EQ(bytes.substr(24, 11), std::string("\x07\0\0\0visible", 11));
  CKtcncQElem back;
  ByteReader again(bytes);
  ASSERT_TRUE(back.Read(again, true));
  EXPECT_EQ(back.m_question, "visible");
  EXPECT_EQ(back.m_answer, "50% A");
}

// The sample paper with answers that earn 2, 4, 0 and 3. EXPECT is used because ASSERT cannot
// stand in a function that returns a value. The blanks around the seat and after the name are
// there to be trimmed, and the display order differs from that of the questions.
CExamState AnsweredExam() {
  CExamState exam;
  EXPECT_TRUE(exam.ReadPaperFile(qmtest::PaperFile(qmtest::SamplePaper())));
  exam.m_questions[0]->SetAnswer("a");
  exam.m_questions[1]->SetAnswer("DA");
  exam.m_questions[2]->SetAnswer("F");
  exam.m_questions[3]->SetAnswer("Cast Iron");
  exam.m_questions[2]->m_mark = true;
  exam.m_seat = "  12 ";
  exam.m_name = "张三\t";
  exam.m_unit = "Class 3";
  exam.m_number = "2026-017";
  exam.m_timeLimit = 90;
  exam.m_elapsed = 1234;
  exam.m_reserved = 77;
  exam.m_startTime = {2026, 3, 4, 5, 9, 7, 3, 42};
  exam.m_order = {1, 0, 3, 2};
  return exam;
}

TEST(ExamPaperBody, RoundTripWithTotalsAndTrimmedParticulars) {
  CExamState exam = AnsweredExam();
  ByteWriter out;
  exam.WritePaperBody(out);
  // 2.5 is cut to 2, the wrong true-false answer gives nothing, and 4 and 3 count in full. Writing
  // changes the exam itself: it sets this total and trims the seat in place.
  EXPECT_DOUBLE_EQ(exam.m_obtainedTotal, 2 + 4 + 3);
  EXPECT_EQ(exam.m_seat, "12");
  CExamState back;
  ByteReader in(out.Data());
  ASSERT_TRUE(back.ReadPaperBody(in));
  EXPECT_EQ(in.Left(), 0u);
  EXPECT_EQ(back.m_version, 2);
  EXPECT_EQ(back.m_seat, "12");
  EXPECT_EQ(back.m_name, "张三");
  EXPECT_EQ(back.m_number, "2026-017");
  EXPECT_EQ(back.m_startTime, exam.m_startTime);
  EXPECT_EQ(back.m_timeLimit, 90);
  EXPECT_EQ(back.m_elapsed, 1234);
  EXPECT_EQ(back.m_reserved, 77);
  EXPECT_DOUBLE_EQ(back.m_totalScore, 10.5);
  EXPECT_DOUBLE_EQ(back.m_obtainedTotal, 9);
  ASSERT_EQ(back.m_questions.size(), 4u);
  EXPECT_EQ(back.m_questions[1]->m_answer, "DA");
  EXPECT_DOUBLE_EQ(back.m_questions[0]->m_obtained, 2);
  EXPECT_DOUBLE_EQ(back.m_questions[2]->m_obtained, 0);
  EXPECT_EQ(back.m_questions[0]->m_picture, exam.m_questions[0]->m_picture);
}

TEST(ExamProgressFile, RoundTripForTheSameUserOnly) {
  qmtest::TempDir dir;
  const std::string path = dir / classroom::kProgressFileName;
  CExamState exam = AnsweredExam();
  ASSERT_TRUE(exam.WriteProgressFile(path, 600, "Zhang"));
  CExamState back;
  // The user name is compared without regard to case.
  auto seconds = back.ReadProgressFile(path, "zHANG");
  ASSERT_TRUE(seconds);
  EXPECT_EQ(*seconds, 600);
  EXPECT_EQ(back.m_order, (std::vector<std::int32_t>{1, 0, 3, 2}));
  // Marks come back by question, not by place in the display order: question 2 was marked, and it
  // is the one shown last.
  EXPECT_TRUE(back.m_questions[2]->m_mark);
  EXPECT_FALSE(back.m_questions[0]->m_mark);
  EXPECT_EQ(back.m_questions[3]->m_answer, "Cast Iron");
  EXPECT_FALSE(CExamState().ReadProgressFile(path, "Li"));
  CExamState::DeleteProgressFile(path);
  EXPECT_FALSE(CExamState().ReadProgressFile(path, "Zhang"));
  CExamState::DeleteProgressFile(path);  // a missing file is no error
}

// The time limit in seconds is held to the range of its field.
TEST(ExamProgressFile, TimeLimitSecondsDoNotOverflow) {
  qmtest::TempDir dir;
  const std::string path = dir / classroom::kProgressFileName;
  // 35791394 minutes are 2147483640 seconds, the last full minute that fits 32 bits; one more
  // would be 2147483700 and is held at 2147483647. The negative end is held likewise.
  struct Case {
    std::int32_t minutes, seconds;
  } cases[] = {{30, 1800},
               {2147483647, 2147483647},
               {-2147483647 - 1, -2147483647 - 1},
               {35791394, 2147483640},
               {35791395, 2147483647}};
  for (const Case& c : cases) {
    CExamState exam = AnsweredExam();
    exam.m_timeLimit = c.minutes;
    EXPECT_EQ(exam.TimeLimitSeconds(), c.seconds) << c.minutes;
    ASSERT_TRUE(exam.WriteProgressFile(path, 60, "u"));
    std::string bytes = dir.Read(classroom::kProgressFileName);
    ASSERT_GT(bytes.size(), 9u);
    std::int32_t stored = 0;
    // The file ends with the limit (4 bytes), the length of the name (4) and the name (1), hence 9
    // from the end; memcpy copes with a place that may be unaligned.
    std::memcpy(&stored, bytes.data() + bytes.size() - 9, 4);  // before the name's length and "u"
    EXPECT_EQ(stored, c.seconds) << c.minutes;
  }
}

// The progress file with its display order replaced.
std::string ProgressWithOrder(const std::vector<std::int32_t>& order) {
  CExamState exam = AnsweredExam();
  ByteWriter out;
  exam.WritePaperBody(out);
  out.Int32(static_cast<std::int32_t>(order.size()));
  for (std::int32_t i : order) out.Int32(i);
  // One mark byte for each of the four questions, whatever the size of the order given, so that
  // only the order departs from a valid file.
  for (int i = 0; i < 4; ++i) out.Byte(0);
  out.Int32(60);
  out.Int32(5400);
  out.Text("u");
  return out.Data();
}

TEST(ExamProgressFile, DisplayOrderMustBeAPermutation) {
  qmtest::TempDir dir;
  // Refused are a repeated index, one past the last question, a negative one, and an order that is
  // too short or empty; each would drop a question or point outside the list.
  struct Case {
    std::vector<std::int32_t> order;
    bool reads;
  } cases[] = {
      {{3, 2, 1, 0}, true},   {{0, 1, 2, 2}, false}, {{0, 1, 2, 4}, false},
      {{0, 1, 2, -1}, false}, {{0, 1, 2}, false},    {{}, false},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("p.tmp", ProgressWithOrder(c.order));
    CExamState exam;
    EXPECT_EQ(exam.ReadProgressFile(path, "u").has_value(), c.reads) << c.order.size();
    if (c.reads) {
      EXPECT_EQ(exam.QuestionAt(0), exam.m_questions[3].get());
    }
  }
}

TEST(ExamExercise, ReadsTheServerLayout) {
  QuestionSpec spec{3, "EX-1", "拆下泵盖需要几步？", "四步", 6, qmtest::PngPicture(16), 'e'};
  const std::string file = qmtest::ExerciseFile(spec);
  CKtcncExeElem exercise;
  ByteReader in(file);
  ASSERT_TRUE(exercise.Read(in));
  EXPECT_EQ(exercise.m_type, 3);
  EXPECT_EQ(exercise.m_text1, "EX-1");
  EXPECT_EQ(exercise.m_text2, spec.question);
  EXPECT_EQ(exercise.m_text3, "四步");
  EXPECT_DOUBLE_EQ(exercise.m_score, 6);
  EXPECT_EQ(exercise.m_picture, spec.picture);
}

// Every prefix of every file reads without reading past its end; a paper
// keeps only the questions that were whole.
TEST(ExamFiles, EveryTruncationPoint) {
  const auto specs = qmtest::SamplePaper();
  const std::string paper = qmtest::PaperFile(specs);
  // The header has the same size for any count, so the length of a one-question paper is also the
  // point in the full paper where the first question ends. From there on reading succeeds, with
  // the whole questions kept.
  const std::size_t firstEnd = qmtest::PaperFile({specs[0]}).size();
  for (std::size_t n = 0; n < paper.size(); ++n) {
    // A copy of exactly n bytes, so that a read past it is a heap overflow.
    std::vector<char> prefix(paper.begin(), paper.begin() + static_cast<std::ptrdiff_t>(n));
    CExamState exam;
    const bool read = exam.ReadPaperFile(std::string_view(prefix.data(), n));
    EXPECT_EQ(read, n >= firstEnd) << n;
    // A question cut short must not leave an index in the order without a question behind it.
    EXPECT_EQ(exam.m_order.size(), exam.m_questions.size());
  }
  ByteWriter body;
  CExamState answered = AnsweredExam();
  answered.WritePaperBody(body);
  // Unlike a paper, the body is all or nothing: one missing byte makes it unreadable.
  for (std::size_t n = 0; n < body.Data().size(); ++n) {
    std::vector<char> prefix(body.Data().begin(), body.Data().begin() + static_cast<std::ptrdiff_t>(n));
    CExamState exam;
    ByteReader in(std::string_view(prefix.data(), n));
    EXPECT_FALSE(exam.ReadPaperBody(in)) << n;
  }
  qmtest::TempDir dir;
  const std::string progress = ProgressWithOrder({0, 1, 2, 3});
  for (std::size_t n = 0; n < progress.size(); ++n) {
    CExamState exam;
    EXPECT_FALSE(exam.ReadProgressFile(dir.Write("p.tmp", progress.substr(0, n)), "u")) << n;
  }
  const std::string exercise = qmtest::ExerciseFile(specs[0]);
  for (std::size_t n = 0; n < exercise.size(); ++n) {
    std::vector<char> prefix(exercise.begin(), exercise.begin() + static_cast<std::ptrdiff_t>(n));
    CKtcncExeElem e;
    ByteReader in(std::string_view(prefix.data(), n));
    EXPECT_FALSE(e.Read(in)) << n;
  }
}

// A paper whose bytes at the offset are replaced by the 32-bit value.
std::string Patched(std::string file, std::size_t offset, std::int32_t value) {
  // The offset may be unaligned, so the bytes are copied rather than assigned; offset + 4 must lie
  // within the file. The file is taken by value, so the caller's copy stays whole.
  std::memcpy(file.data() + offset, &value, 4);
  return file;
}

TEST(ExamFiles, AbsurdCountsAndLengths) {
  QuestionSpec one{0, "1", "Q", "A", 1, "PIC", 'k'};
  const std::string paper = qmtest::PaperFile({one});
  // Offsets in the paper: count 4; ID length 28; question length 33;
  // standard answer length 38; picture count 51.
  struct Case {
    const char* what;
    std::size_t offset;
    std::int32_t value;
    std::size_t questions;
  } cases[] = {
      {"huge count", 4, 0x7FFFFFFF, 1},
      {"negative count", 4, -1, 0},
      {"count beyond the data", 4, 2, 1},
      {"huge ID length", 28, 0x7FFFFFFF, 0},
      {"negative ID length", 28, -100, 0},
      {"question length one past the end", 33, static_cast<std::int32_t>(paper.size() - 36), 0},
      {"picture beyond the cap", 51, static_cast<std::int32_t>(classroom::kMaxPictureBytes + 1), 0},
      {"picture beyond the data", 51, 4, 0},
      {"negative picture count", 51, -3, 1},
  };
  // The paper has 58 bytes, so the question length becomes 58 - 36 = 22, one more than the 21
  // bytes after that field. If a negative ID length reads nothing, the next length starts at the
  // ID's own byte and comes out as 0x131, or 305, far beyond the data. A negative picture count
  // still leaves a whole question, which is kept.
  for (const Case& c : cases) {
    CExamState exam;
    exam.ReadPaperFile(Patched(paper, c.offset, c.value));
    EXPECT_EQ(exam.m_questions.size(), c.questions) << c.what;
  }
  ByteWriter body;
  CExamState answered = AnsweredExam();
  answered.WritePaperBody(body);
  // The question count of the body follows the four texts and 44 bytes.
  const std::size_t countAt = 4 + (4 + 2) + (4 + 6) + (4 + 7) + (4 + 8) + 16 + 4 + 4 + 8 + 8 + 4;
  // 5 is one more than the body holds: a paper would keep its whole questions, but the body is
  // refused.
  for (std::int32_t count : {0x7FFFFFFF, -1, 5}) {
    CExamState exam;
    const std::string patched = Patched(body.Data(), countAt, count);
    ByteReader in(patched);
    EXPECT_FALSE(exam.ReadPaperBody(in)) << count;
  }
}

}  // namespace

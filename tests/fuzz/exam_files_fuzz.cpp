// The exam file readers on any bytes: a paper (with the shuffle), a paper
// body, a progress file and an exercise. Read papers are written back and
// read again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "classroom/ExamData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  unsigned draw = 0;
  classroom::CExamState paper;
  paper.m_shuffle = size % 2 == 1;
  if (paper.ReadPaperFile(bytes, [&] { return draw++; })) {
    classroom::ByteWriter out;
    paper.WritePaperBody(out);
    classroom::CExamState again;
    classroom::ByteReader in(out.Data());
    again.ReadPaperBody(in);
  }
  classroom::CExamState body;
  classroom::ByteReader in(bytes);
  body.ReadPaperBody(in);
  classroom::CExamState progress;
  progress.ReadProgressBytes(bytes, "user");
  classroom::CKtcncExeElem exercise;
  classroom::ByteReader exerciseIn(bytes);
  exercise.Read(exerciseIn);
  return 0;
}

#pragma once
// Writes exam files in the server's layouts: questions, papers and
// exercises with UTF-8 texts and a PNG picture drawn by Qt.
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

#include "classroom/ByteStream.h"

namespace qmtest {

struct QuestionSpec {
  int type = 0;
  std::string id;
  std::string question;
  std::string standard;
  double score = 0;
  std::string picture;
  char keyByte = 'k';
};

// A small PNG: a blue disc on white.
inline std::string PngPicture(int size = 24) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setBrush(QColor(30, 42, 110));
    painter.drawEllipse(2, 2, size - 4, size - 4);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

inline void WriteServerQuestion(classroom::ByteWriter& out, const QuestionSpec& q) {
  out.Bytes(std::string(16, q.keyByte));
  out.Int32(q.type);
  out.Text(q.id);
  out.Text(q.question);
  out.Text(q.standard);
  out.Double(q.score);
  out.Int32(static_cast<std::int32_t>(q.picture.size()));
  out.Bytes(q.picture);
}

inline std::string PaperFile(const std::vector<QuestionSpec>& questions, int version = 3) {
  classroom::ByteWriter out;
  out.Int32(version);
  out.Int32(static_cast<std::int32_t>(questions.size()));
  for (const QuestionSpec& q : questions) WriteServerQuestion(out, q);
  return out.Data();
}

// An exercise has the layout of a question in server form.
inline std::string ExerciseFile(const QuestionSpec& q) {
  classroom::ByteWriter out;
  WriteServerQuestion(out, q);
  return out.Data();
}

// A paper of every question type, with Chinese texts and a picture.
inline std::vector<QuestionSpec> SamplePaper() {
  return {
      {0, "1", "齿轮泵的主动轮是哪一个？ A. 左 B. 右", "A", 2.5, PngPicture(), 'a'},
      {1, "2", "Which parts seal the pump? A. gasket B. cover C. shaft D. O-ring", "AD", 4, {}, 'b'},
      {2, "3", "The cover is fixed by six screws.", "T", 1, {}, 'c'},
      {3, "4", "The pump body is made of ____.", "cast iron", 3, {}, 'd'},
  };
}

}  // namespace qmtest

#pragma once
// Base of the program's document. The classroom network client joins it
// with the network mode.
class QMDocument {
 public:
  QMDocument() = default;
  virtual ~QMDocument() = default;
  QMDocument(const QMDocument&) = delete;
  QMDocument& operator=(const QMDocument&) = delete;
};

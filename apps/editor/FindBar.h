// The find bar under the text: the words to find, match case, whole words, both directions.
// Escape closes it and gives the keys back to the text.
#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace vexedit {

struct FindQuery {
  QString text;
  bool forward = true;
  bool matchCase = false;
  bool wholeWord = false;
};

class FindBar : public QWidget {
  Q_OBJECT
 public:
  explicit FindBar(QWidget* Parent = nullptr);

  // Shown with the text selected, ready for typing; Seed (when not empty) replaces it.
  void open(const QString& Seed);
  FindQuery query(bool Forward) const;
  void setText(const QString& Text);
  void setMatchCase(bool On);
  void setWholeWord(bool On);

 signals:
  void findRequested(const vexedit::FindQuery& Query);
  void closed();

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  QLineEdit* fText;
  QCheckBox* fCase;
  QCheckBox* fWhole;
};

}  // namespace vexedit

// The status bar's fields: caret position, paragraphs, the modified flag, encoding and line
// break, and a progress bar for loading and background formatting.
#pragma once

#include <QString>

#include "apps/editor/Document.h"

class QLabel;
class QProgressBar;
class QStatusBar;

namespace vexedit {

class StatusPanel {
 public:
  explicit StatusPanel(QStatusBar* Bar);

  void setPosition(long long Line, long long Column);
  void setParagraphs(long long Count);
  void setModified(bool Modified);
  void setFormat(const TextFormat& Format);
  // Shows the bar with What and Percent (0-100); painted at once, as a load holds the loop.
  void showProgress(const QString& What, int Percent);
  void hideProgress();
  bool progressVisible() const;
  void message(const QString& Text);

  QString positionText() const;

 private:
  QStatusBar* fBar;
  QLabel* fPosition;
  QLabel* fParagraphs;
  QLabel* fModified;
  QLabel* fEncoding;
  QLabel* fLineBreak;
  QProgressBar* fProgress;
};

}  // namespace vexedit

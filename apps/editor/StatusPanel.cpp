/*
 * Keeps the fields at the right of a status bar: text labels plus a progress bar that stays hidden
 * until work is reported. The widgets are children of the status bar, which deletes them, so the
 * panel must not be used once that bar is gone.
 */
#include "apps/editor/StatusPanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

#include <algorithm>

namespace vexedit {

StatusPanel::StatusPanel(QStatusBar* Bar)
    : fBar(Bar),
      fPosition(new QLabel(Bar)),
      fParagraphs(new QLabel(Bar)),
      fModified(new QLabel(Bar)),
      fEncoding(new QLabel(Bar)),
      fLineBreak(new QLabel(Bar)),
      fProgress(new QProgressBar(Bar)) {
  fProgress->setRange(0, 100);
  fProgress->setMaximumWidth(160);
  fProgress->setTextVisible(true);
  fProgress->hide();
  fBar->addPermanentWidget(fProgress);
  for (QLabel* l : {fPosition, fParagraphs, fModified, fEncoding, fLineBreak}) {
    l->setContentsMargins(6, 0, 6, 0);
    fBar->addPermanentWidget(l);
  }
  // Room for the word is kept even while the label is empty, so the fields beside it don't shift;
  // the 12 is the left and right margins of 6.
  fModified->setMinimumWidth(fModified->fontMetrics().horizontalAdvance(QStringLiteral("Modified")) + 12);
  setPosition(1, 1);
  setParagraphs(1);
  setModified(false);
  setFormat({});
}

void StatusPanel::setPosition(long long Line, long long Column) {
  fPosition->setText(QStringLiteral("%1:%2").arg(Line).arg(Column));
}

void StatusPanel::setParagraphs(long long Count) {
  fParagraphs->setText(Count == 1 ? QStringLiteral("1 paragraph") : QStringLiteral("%1 paragraphs").arg(Count));
}

void StatusPanel::setModified(bool Modified) { fModified->setText(Modified ? QStringLiteral("Modified") : QString()); }

void StatusPanel::setFormat(const TextFormat& Format) {
  fEncoding->setText(EncodingName(Format.encoding));
  fLineBreak->setText(LineBreakName(Format.lineBreak));
}

void StatusPanel::showProgress(const QString& What, int Percent) {
  // The progress bar replaces %p itself: "Loading" with 42 reads "Loading 42%".
  fProgress->setFormat(What + QStringLiteral(" %p%"));
  // QProgressBar ignores a value outside its range, so 104 has to become 100 to show at all.
  fProgress->setValue(std::clamp(Percent, 0, 100));
  if (!fProgress->isVisible()) fProgress->show();
  fProgress->repaint();
}

void StatusPanel::hideProgress() { fProgress->hide(); }

// Asks isHidden, as isVisible would also be false while the window itself is not shown.
bool StatusPanel::progressVisible() const { return !fProgress->isHidden(); }

void StatusPanel::message(const QString& Text) { fBar->showMessage(Text, 5000); }

QString StatusPanel::positionText() const { return fPosition->text(); }

}  // namespace vexedit

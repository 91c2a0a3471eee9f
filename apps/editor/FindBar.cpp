/*
 * Builds the row of search controls and turns their state into FindQuery values; it does no
 * searching itself. Return, Next and Previous each emit findRequested with what the widgets hold
 * at that moment, and the close button and Escape both hide the bar and emit closed. The owner
 * does the search and moves the focus.
 */
#include "apps/editor/FindBar.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace vexedit {

FindBar::FindBar(QWidget* Parent)
    : QWidget(Parent), fText(new QLineEdit(this)), fCase(new QCheckBox(tr("Match &case"), this)),
      fWhole(new QCheckBox(tr("&Whole words"), this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 2, 6, 2);
  auto* label = new QLabel(tr("Find:"), this);
  label->setBuddy(fText);
  auto* previous = new QToolButton(this);
  previous->setText(tr("Previous"));
  auto* next = new QToolButton(this);
  next->setText(tr("Next"));
  auto* close = new QToolButton(this);
  close->setText(QStringLiteral("\u00D7"));
  close->setToolTip(tr("Close (Esc)"));
  row->addWidget(label);
  row->addWidget(fText, 1);
  row->addWidget(previous);
  row->addWidget(next);
  row->addWidget(fCase);
  row->addWidget(fWhole);
  row->addWidget(close);
  connect(fText, &QLineEdit::returnPressed, this, [this] {
    // returnPressed carries no key event, so Shift is read from the application: Shift+Return
    // searches backwards.
    const bool back = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    emit findRequested(query(!back));
  });
  connect(next, &QToolButton::clicked, this, [this] { emit findRequested(query(true)); });
  connect(previous, &QToolButton::clicked, this, [this] { emit findRequested(query(false)); });
  connect(close, &QToolButton::clicked, this, [this] {
    hide();
    emit closed();
  });
}

void FindBar::open(const QString& Seed) {
  // An empty seed keeps the last search text, and selectAll lets the next key typed replace it.
  if (!Seed.isEmpty()) fText->setText(Seed);
  show();
  fText->setFocus();
  fText->selectAll();
}

FindQuery FindBar::query(bool Forward) const {
  return FindQuery{fText->text(), Forward, fCase->isChecked(), fWhole->isChecked()};
}

void FindBar::setText(const QString& Text) { fText->setText(Text); }
void FindBar::setMatchCase(bool On) { fCase->setChecked(On); }
void FindBar::setWholeWord(bool On) { fWhole->setChecked(On); }

void FindBar::keyPressEvent(QKeyEvent* Event) {
  // Escape typed in the line edit also arrives here, as QLineEdit leaves it to its parent.
  if (Event->key() == Qt::Key_Escape) {
    hide();
    emit closed();
    return;
  }
  QWidget::keyPressEvent(Event);
}

}  // namespace vexedit

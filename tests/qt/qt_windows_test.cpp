// The Qt window system: real Qt key, mouse and wheel events sent to the widget of a small
// control arrive as the same numbered messages the headless system delivers; the widget adapter
// puts a control into a Qt layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <vector>

#include "toolkit/Toolkit.h"
#include "toolkit/qt/QtBackend.h"
#include "toolkit/qt/QtWidgetAdapter.h"
#include "toolkit/qt/QtWindows.h"
#include "toolkit/support/BusyThread.h"

namespace tk {
namespace {

// A control that copies every message reaching its window procedure and notes the handlers it
// overrides as they run. Tests compare the two: Messages shows what the window system delivered,
// Calls shows what the control made of it.
class TRecorder : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::vector<TMessage> Messages;
  std::vector<std::string> Calls;
  void WndProc(TMessage& Message) override {
    // Copied before the inherited handling, so the record holds the message as it was delivered,
    // whatever the handling then writes into it.
    Messages.push_back(Message);
    TCustomControl::WndProc(Message);
  }
  // Filters the record by message number and keeps arrival order, so index 0 is the earliest
  // match. No match gives an empty vector, which is why tests assert the size before they index.
  std::vector<TMessage> Of(Cardinal Msg) const {
    std::vector<TMessage> r;
    for (const TMessage& m : Messages) {
      if (m.Msg == Msg) r.push_back(m);
    }
    return r;
  }

 protected:
  void Paint() override {
    getCanvas()->getBrush()->setColor(clBlue);
    getCanvas()->FillRect(getClientRect());
    Calls.push_back("Paint");
  }
  void DblClick() override { Calls.push_back("DblClick"); }
  // The second press of a double click shows itself by ssDouble in the shift state, so it gets an
  // entry of its own.
  void MouseDown(TMouseButton, TShiftState Shift, Integer, Integer) override {
    Calls.push_back(Shift.contains(ssDouble) ? "Down+Double" : "Down");
  }
};

class QtWindows : public ::testing::Test {
 protected:
  // The backend goes in before the first window exists, because a change of window system is
  // refused while windows are live.
  void SetUp() override {
    qt::InstallQtBackend();
    form = std::make_unique<TForm>();
    form->SetBounds(0, 0, 300, 200);
    // The form owns the control, so the raw pointer stays valid until TearDown resets the form and
    // is not deleted by hand.
    control = new TRecorder(form.get());
    control->SetBounds(10, 10, 120, 80);
    control->setParent(form.get());
    form->Show();
    form->HandleNeeded();
    widget = qt::WidgetOf(control->getHandle());
    ASSERT_NE(widget, nullptr);
    control->SetFocus();
    // Showing and focusing produce messages of their own; dropping them lets the tests count
    // exactly what they send. Calls is not cleared, so paints from this phase may still be in it.
    control->Messages.clear();
  }
  // Undoes SetUp in reverse: the form goes first with its windows, then what is still queued is
  // processed while the Qt backend is installed, and the backend leaves last.
  void TearDown() override {
    form.reset();
    Application->ProcessMessages();
    qt::UninstallQtBackend();
  }
  // Takes ownership of the event. sendEvent delivers at once and, unlike postEvent, does not
  // delete the event, so the resulting messages are already recorded when this returns.
  void send(QEvent* e) {
    QCoreApplication::sendEvent(widget, e);
    delete e;
  }

  std::unique_ptr<TForm> form;
  TRecorder* control = nullptr;
  QWidget* widget = nullptr;
};

TEST_F(QtWindows, KeysBecomeVirtualKeysAndOneCharacterPerUnit) {
  send(new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A"));
  send(new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, "A"));
  send(new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier));
  // The event carries no text, so the expected character has to come from the key and the Control
  // modifier: C is the third letter, which gives 3.
  send(new QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, ""));
  // A character outside the basic plane comes as two units.
  send(new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf16(u"\U0001F600")));
  auto downs = control->Of(WM_KEYDOWN);
  auto chars = control->Of(WM_CHAR);
  // Key code 0 on the last event yields characters but no key down, so five events, four of them
  // with a real press or text role, leave three downs: A, Left and C.
  ASSERT_EQ(downs.size(), 3u);
  EXPECT_EQ(downs[0].WParam, WPARAM('A'));
  EXPECT_EQ(downs[1].WParam, WPARAM(VK_LEFT));
  EXPECT_EQ(downs[2].WParam, WPARAM('C'));
  // One from A, none from Left, one from Ctrl+C and two from the emoji make four.
  ASSERT_EQ(chars.size(), 4u);
  EXPECT_EQ(chars[0].WParam, WPARAM(u'A'));
  EXPECT_EQ(chars[1].WParam, WPARAM(3));  // Ctrl+C
  // U+1F600 less 0x10000 is 0xF600; its upper ten bits are 0x3D and its lower ten 0x200, giving
  // the units 0xD83D and 0xDE00.
  EXPECT_EQ(chars[2].WParam, WPARAM(0xD83D));
  EXPECT_EQ(chars[3].WParam, WPARAM(0xDE00));
  EXPECT_EQ(control->Of(WM_KEYUP).size(), 1u);
}

TEST_F(QtWindows, MouseAndWheelEventsBecomeMouseMessages) {
  QPointF at(15, 25);
  QPointF global = widget->mapToGlobal(at.toPoint());
  send(new QMouseEvent(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier));
  send(new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier));
  send(new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  // Qt sends a double click in place of the second press, so the whole gesture is press, release,
  // double click, release. That is why one WM_LBUTTONDOWN but two WM_LBUTTONUP are expected.
  send(new QMouseEvent(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  send(new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  send(new QWheelEvent(at, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
  ASSERT_FALSE(control->Of(WM_MOUSEMOVE).empty());
  EXPECT_TRUE(control->Of(WM_SETCURSOR).size() >= 2u);
  auto downs = control->Of(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(GetXParam(downs[0].LParam), 15);
  EXPECT_EQ(GetYParam(downs[0].LParam), 25);
  EXPECT_TRUE(downs[0].WParam & MK_SHIFT);
  EXPECT_EQ(control->Of(WM_LBUTTONDBLCLK).size(), 1u);
  EXPECT_EQ(control->Of(WM_LBUTTONUP).size(), 2u);
  EXPECT_EQ(control->Calls.size() >= 3u, true);
  std::vector<std::string> mouse;
  for (auto& c : control->Calls) {
    if (c != "Paint") mouse.push_back(c);
  }
  // The double-click message reaches DblClick first and then MouseDown with ssDouble. Paint
  // entries are filtered out above because their number and place depend on timing.
  EXPECT_EQ(mouse, (std::vector<std::string>{"Down", "DblClick", "Down+Double"}));
  auto wheels = control->Of(WM_MOUSEWHEEL);
  ASSERT_EQ(wheels.size(), 1u);
  // The wheel distance sits in the upper word as 16 unsigned bits; -120 is stored as 0xFF88, and
  // the cast to SmallInt brings the sign back.
  EXPECT_EQ(SmallInt(HiWord(wheels[0].WParam)), -120);
}

TEST_F(QtWindows, PaintingGoesThroughTheBackBufferAndScrollBarsAreQtScrollBars) {
  control->Invalidate();
  Application->ProcessMessages();  // Qt's events and the paints the window system owes
  EXPECT_FALSE(control->Of(WM_PAINT).empty());
  // Once the paint has been handled nothing is left to redraw, so the window reports no update
  // area.
  EXPECT_FALSE(GetUpdateRect(control->getHandle(), nullptr, false));
  TScrollInfo si;
  si.fMask = SIF_ALL;
  si.nMax = 999;
  si.nPage = 100;
  SetScrollInfo(control->getHandle(), SB_VERT, si);
  // The control is 120 wide; a smaller client width shows that the scroll bar takes its room out
  // of the client area.
  EXPECT_LT(control->getClientWidth(), 120);
  bool visibleBar = false;
  for (QObject* child : widget->children()) {
    // Looks the class up by name, so the test needs no scroll bar header. isVisibleTo asks whether
    // the bar would show when the widget does, regardless of the windows above it.
    if (auto* bar = qobject_cast<QWidget*>(child); bar != nullptr && bar->inherits("QScrollBar")) {
      visibleBar = visibleBar || bar->isVisibleTo(widget);
    }
  }
  EXPECT_TRUE(visibleBar);
}

// A busy thread served from Qt's own loop: the loop ends when asked, rather than once the
// thread stops, which it would if our passes nested in one another.
TEST_F(QtWindows, QtsLoopEndsWhileAThreadKeepsQueueing) {
  QEventLoop loop;
  testing::TBusyThread busy(400, [&](int i) {
    // Quits at call 5, long before the 400 calls are through, so a loop that returns promptly
    // leaves Ran below Count.
    if (i == 5) loop.quit();
  });
  busy.Start();
  loop.exec();
  EXPECT_LT(busy.Ran(), busy.Count()) << "Qt's loop ended only when the thread stopped";
  while (busy.Ran() < busy.Count()) Application->ProcessMessages();
  // The loop above has already served every queued call, so none is left to touch the local event
  // loop once this test returns.
  busy.WaitFor();
}

TEST_F(QtWindows, TheAdapterPutsAControlIntoAQtLayout) {
  QWidget top;
  auto* layout = new QVBoxLayout(&top);
  layout->setContentsMargins(0, 0, 0, 0);
  // No owner: the control lives on the stack and the adapter is handed a pointer to it.
  TRecorder embedded(nullptr);
  embedded.SetBounds(0, 0, 50, 40);
  auto* adapter = new qt::TQtControlWidget(&embedded, &top);
  layout->addWidget(adapter);
  top.resize(240, 160);
  top.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(embedded.HandleAllocated());
  EXPECT_EQ(embedded.getWidth(), adapter->width());
  EXPECT_EQ(embedded.getHeight(), adapter->height());
  QWidget* w = qt::WidgetOf(embedded.getHandle());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(adapter->isAncestorOf(w));
  embedded.Messages.clear();
  embedded.SetFocus();
  // This event may live on the stack, since sendEvent does not take ownership.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  QCoreApplication::sendEvent(w, &key);
  EXPECT_EQ(embedded.Of(WM_CHAR).size(), 1u);
  // Deleting the adapter releases the control's window but leaves the control itself usable. Done
  // by hand because locals die in reverse order: otherwise the adapter, a child of top, would
  // outlive the embedded control.
  delete adapter;
  EXPECT_FALSE(embedded.HandleAllocated());
}

}  // namespace
}  // namespace tk

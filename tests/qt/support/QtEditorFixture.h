// The editor in a form on the Qt backend, without word wrap and with painting at once, and the
// Qt widget its window is.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

#include "editor/Vexapad.h"
#include "toolkit/Toolkit.h"
#include "toolkit/qt/QtBackend.h"
#include "toolkit/qt/QtWindows.h"

namespace vp {

class QtEditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    qt::InstallQtBackend();
    form = std::make_unique<TForm>();
    form->SetBounds(0, 0, 420, 320);
    memo = new TVexapad(form.get());
    memo->SetBounds(0, 0, 400, 300);
    memo->setParent(form.get());
    memo->setUpdateMode(umImmediate);
    memo->setScrollTime(0);
    memo->setWordWrap(false);
    form->Show();
    form->HandleNeeded();
    widget = qt::WidgetOf(memo->getHandle());
    ASSERT_NE(widget, nullptr);
  }
  void TearDown() override {
    form.reset();
    Application->ProcessMessages();
    qt::UninstallQtBackend();
  }

  std::unique_ptr<TForm> form;
  TVexapad* memo = nullptr;
  qt::TQtWindowWidget* widget = nullptr;
};

}  // namespace vp

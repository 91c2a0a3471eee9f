// The application's tests on the Qt backend: a scratch folder, settings kept away from the
// user's, and file helpers.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include "toolkit/qt/QtBackend.h"

namespace vexedit {

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    QStandardPaths::setTestModeEnabled(true);
    tk::qt::InstallQtBackend();
    ASSERT_TRUE(dir.isValid());
    // Each test its own settings: tests run side by side.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("settings"));
  }
  void TearDown() override { tk::qt::UninstallQtBackend(); }

  QString path(const QString& Name) const { return dir.filePath(Name); }
  static void writeFile(const QString& Path, const QByteArray& Bytes) {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(Bytes), Bytes.size());
  }
  static QByteArray readFile(const QString& Path) {
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll();
  }

  QTemporaryDir dir;
};

}  // namespace vexedit

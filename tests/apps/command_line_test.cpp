/*
 * Checks ParseCommandLine from both sides: what a good command line puts into Options, and that a
 * bad one is refused with a message.
 */
#include <gtest/gtest.h>

#include "apps/editor/CommandLine.h"

namespace vexedit {
namespace {

TEST(CommandLine, OptionsAndFile) {
  Options o;
  QString error;
  ASSERT_TRUE(ParseCommandLine({"--geometry", "800x600", "--screenshot", "s.png", "--trace", "t.log", "f.cpp"}, o, error));
  EXPECT_EQ(o.geometry, QSize(800, 600));
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.trace, "t.log");
  EXPECT_EQ(o.file, "f.cpp");
  // The same Options goes in again, so an empty command line has to clear the 800x600 and f.cpp
  // left by the first parse.
  ASSERT_TRUE(ParseCommandLine({}, o, error));
  EXPECT_FALSE(o.geometry.isValid());
  EXPECT_TRUE(o.file.isEmpty());
  ASSERT_TRUE(ParseCommandLine({"--", "-odd-name"}, o, error));
  EXPECT_EQ(o.file, "-odd-name");
}

TEST(CommandLine, Mistakes) {
  // The last entry shows that a file before -- and one after it still make two files.
  const QStringList bad[] = {
      {"--geometry"}, {"--geometry", "800"}, {"--geometry", "0x10"}, {"--geometry", "10x10x10"},
      {"--screenshot"}, {"--trace", ""}, {"--frobnicate"}, {"a.txt", "b.txt"}, {"a", "--", "b"},
  };
  for (const QStringList& args : bad) {
    Options o;
    QString error;
    EXPECT_FALSE(ParseCommandLine(args, o, error)) << args.join(' ').toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
}

}  // namespace
}  // namespace vexedit

#include "Text8Bit.h"
#include "UserInteraction.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Text8Bit, Windows1252RoundTrip)
{
  const QString text = QStringLiteral("\u20ACzł ß°");
  const QByteArray bytes = text8::toWindows1252(text);
  EXPECT_EQ(bytes, QByteArray("\x80z?\x20\xDF\xB0", 6)); // ł is not in the code page
  EXPECT_EQ(text8::fromWindows1252(QByteArray("\x80\xB0", 2)), QStringLiteral("\u20AC°"));
}

TEST(Text8Bit, DecodesByByteOrderMark)
{
  EXPECT_EQ(text8::decodeTextFile(QByteArray("\xEF\xBB\xBF\xC5\x82", 5)), QStringLiteral("ł"));
  EXPECT_EQ(text8::decodeTextFile(text8::toUtf16LE(QStringLiteral("ab°"), true)), QStringLiteral("ab°"));
  EXPECT_EQ(text8::decodeTextFile(QByteArray("\xB0", 1)), QStringLiteral("°"));
}

TEST(Text8Bit, AtomicWriteReplacesWholeFile)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("a.txt");
  ASSERT_TRUE(text8::writeFileAtomically(path, "first"));
  ASSERT_TRUE(text8::writeFileAtomically(path, "second"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("second"));
  EXPECT_FALSE(text8::writeFileAtomically(dir.filePath("missing/dir/a.txt"), "x"));
}

TEST(UserInteraction, ScriptedAnswersAndRecords)
{
  ui::ScriptedInteraction script;
  ui::ScopedInteraction scope(&script);
  script.queueAnswer(ui::No);
  EXPECT_FALSE(ui::confirm("Save classification to file?"));
  EXPECT_TRUE(ui::confirm("Again?")); // default answer once the queue is empty
  ui::showError("Config directory create error.");
  ASSERT_EQ(script.shown.size(), 3u);
  EXPECT_EQ(script.shown[2].kind, ui::MessageKind::Error);
  EXPECT_EQ(script.shown[2].text, QStringLiteral("Config directory create error."));
  QString v;
  EXPECT_FALSE(ui::current().inputText("Symbol", "Name", v));
}

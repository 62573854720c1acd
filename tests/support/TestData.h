#pragma once
// The folder of the tree's test files (tests/data) and the build folder, found when the test runs:
// the build folder holds the data's path in SuiteTestData.txt, and the test program sits somewhere
// below that folder. A path
// compiled into the tests would differ from one checkout to the next, and a second checkout would
// then compile every test again instead of taking it from the compiler cache.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringView>

#include <cstdio>
#include <filesystem>
#include <system_error>

// The build folder the test program belongs to: the nearest folder above it that holds
// SuiteTestData.txt; empty when there is none.
inline const QString &testBuildFolder()
{
  static const QString folder = [] {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
      for (std::filesystem::path dir = program.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        const QString candidate = QString::fromStdString(dir.string());
        if (QFile::exists(QDir(candidate).filePath(QStringLiteral("SuiteTestData.txt"))))
          return candidate;
        if (dir == dir.root_path())
          break;
      }
    std::fprintf(stderr, "no SuiteTestData.txt above the test program: its test files are not found\n");
    return QString();
  }();
  return folder;
}

inline const QString &testDataFolder()
{
  static const QString folder = [] {
    QFile note(QDir(testBuildFolder()).filePath(QStringLiteral("SuiteTestData.txt")));
    return note.open(QIODevice::ReadOnly) ? QString::fromUtf8(note.readAll()).trimmed() : QString();
  }();
  return folder;
}

// The test file at that path below tests/data ("/real/gef/cpt.gef").
inline QString testData(QStringView relative)
{
  QString path = testDataFolder();
  path.append(relative);
  return path;
}

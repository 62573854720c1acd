#pragma once
// Envi 94 files and Tekla text files can hold several tests. Their readers split such a file into
// its tests and keep them here, in the test record, so that the user can pick the test to load.
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TEnviTest
{
public:
  // Keeps its own copy of the lines.
  explicit TEnviTest(const QStringList *sourceLines = nullptr);

  QString Predrilling;
  QString Designation;
  QString Number;
  QString Date;
  QString Time;
  QStringList DataLines; // the raw lines of the test
};

class TEnviTests
{
public:
  int Count() const { return int(m_items.size()); }
  // nullptr outside the list.
  TEnviTest *Get(int index) const;
  TEnviTest *Add(std::unique_ptr<TEnviTest> test);
  // Forgets the selection too.
  void Clear();

  int CurrentTest = -1; // selected test; -1 none

private:
  std::vector<std::unique_ptr<TEnviTest>> m_items;
};

class TTeklaTxtTest
{
public:
  QString WorkNumber;
  QString X;
  QString Y;
  QString Z;
  QString Data;
  QString Code;
  QString Predrilling;
  QStringList DataLines; // the raw lines of the test
};

class TTeklaTxtTests
{
public:
  int Count() const { return int(m_items.size()); }
  // nullptr outside the list.
  TTeklaTxtTest *Get(int index) const;
  TTeklaTxtTest *Add(std::unique_ptr<TTeklaTxtTest> test);
  // Forgets the selection too.
  void Clear();

  int CurrentTest = -1; // selected test; -1 none

private:
  std::vector<std::unique_ptr<TTeklaTxtTest>> m_items;
};

// The setup's copy of a suite-sized folder beside `cp -r` of the same files, in one run.
#include "PairedTiming.h"
#include "SetupFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

// Five programs and libraries of 20 MB and a sample folder of 200 small files, with their list.
class SuiteFolder
{
public:
  SuiteFolder()
  {
    const QByteArray big(20 << 20, 'p');
    QStringList list;
    for (int i = 0; i < 5; ++i) {
      write(QString("program%1").arg(i), big);
      list << QString("program%1").arg(i);
    }
    for (int i = 0; i < 200; ++i)
      write(QString("Demodata/test%1.xcpd").arg(i), QByteArray(8000 + i, 't'));
    list << "Demodata/";
    write("Setup/setup.files", list.join('\n').toUtf8() + '\n');
  }
  QString source() const { return m_dir.filePath("suite"); }
  QString setup() const { return m_dir.filePath("suite/Setup"); }

private:
  void write(const QString &name, const QByteArray &content)
  {
    const QString path = m_dir.filePath("suite/" + name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
  }
  QTemporaryDir m_dir;
};

void BM_SetupCopyAgainstCpR(benchmark::State &state)
{
  static SuiteFolder suite;
  QTemporaryDir target;
  const QString ours = target.filePath("ours");
  const QString theirs = target.filePath("cp");
  benchpair::run(
      state,
      [&] {
        QDir(ours).removeRecursively();
        QDir(theirs).removeRecursively();
      },
      [&] {
        QString error;
        if (!InstallSuite(suite.setup(), ours, error))
          state.SkipWithError(error.toStdString().c_str());
      },
      [&] {
        // The yardstick copies the same files: the programs and the sample folder, not the list.
        QDir().mkpath(theirs + "/bin");
        QStringList arguments{"-r"};
        for (const QString &name : QDir(suite.source()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
          if (name != "Setup")
            arguments << suite.source() + "/" + name;
        arguments << theirs + "/bin";
        QProcess::execute("cp", arguments);
      });
}
BENCHMARK(BM_SetupCopyAgainstCpR)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

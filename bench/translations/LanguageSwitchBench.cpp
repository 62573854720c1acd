// The translators' editor switching between two languages that translate every built-in text,
// beside reading both files with the language's own reader.
#include "CPT_Language.h"
#include "LanguageEditor.h"
#include "OffscreenApplication.h"
#include "PairedTiming.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

// Every field of every section translated, so the files are as large as a language can be.
QString writeFullLanguage(const QString &folder, const QString &name)
{
  TCPT_Language language;
  language.LanguageName = name;
  for (int g = 0; g < language.Count(); ++g)
    for (int s = 0; s < language.Get(g)->Count(); ++s)
      for (int f = 0; f < language.Get(g)->Get(s)->Count(); ++f) {
        TCPT_Lang_Field *field = language.Get(g)->Get(s)->Get(f);
        field->SetValue(0, name + ": " + field->DefaultValue);
      }
  const QString path = QDir(folder).filePath(name + ".cptlng");
  language.SaveToXML(path);
  return path;
}

void BM_SwitchTwoLanguagesAgainstReadingBoth(benchmark::State &state)
{
  StartOffscreenApplication<QApplication>("Linguad");
  QTemporaryDir config;
  const QString folder = LanguageDirectory(config.path());
  QDir().mkpath(folder);
  const QString first = writeFullLanguage(folder, "Polski");
  const QString second = writeFullLanguage(folder, "Deutsch");
  TCPTLanguageFileList files;
  ReloadLanguageFileList(config.path(), files);
  TfrmLangEdit form(config.path(), files);
  int row = 0;
  benchpair::run(
      state,
      [&] {
        row = 1 - row;
        form.Languages()->setCurrentRow(row);
        row = 1 - row;
        form.Languages()->setCurrentRow(row);
      },
      [&] {
        TCPT_Language a, b;
        a.FileName = first;
        b.FileName = second;
        a.ReadFromXML();
        b.ReadFromXML();
      });
  state.counters["languages"] = double(files.size());
}
BENCHMARK(BM_SwitchTwoLanguagesAgainstReadingBoth)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Every switch goes to a language the form has not shown before, so nothing it laid out for one
// language serves the next but the default texts; the yardstick reads the two files of each pair.
void BM_SwitchToUnseenLanguagesAgainstReadingThem(benchmark::State &state)
{
  StartOffscreenApplication<QApplication>("Linguad");
  constexpr int iterations = 20;
  QTemporaryDir config;
  const QString folder = LanguageDirectory(config.path());
  QDir().mkpath(folder);
  for (int i = 0; i <= 2 * iterations; ++i)
    writeFullLanguage(folder, QStringLiteral("Language %1").arg(i));
  TCPTLanguageFileList files;
  ReloadLanguageFileList(config.path(), files);
  TfrmLangEdit form(config.path(), files);
  int row = 0;
  benchpair::run(
      state,
      [&] {
        form.Languages()->setCurrentRow(++row);
        form.Languages()->setCurrentRow(++row);
      },
      [&] {
        TCPT_Language a, b;
        a.FileName = files[size_t(row - 1)]->FName;
        b.FileName = files[size_t(row)]->FName;
        a.ReadFromXML();
        b.ReadFromXML();
      });
  state.counters["languages"] = double(files.size());
}
BENCHMARK(BM_SwitchToUnseenLanguagesAgainstReadingThem)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

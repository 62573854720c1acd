// Any formula file (.def) or old function file (.fnc) loads into formulas or fails cleanly; the
// formulas then save and run over a small test without a crash or a hang. The first byte chooses
// the kind of file.
#include "DaneSondowania.h"
#include "FormulaImport.h"
#include "FormulaList.h"
#include "ListaKlasyfikacji.h"
#include "MathValue.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace
{

// Built once and kept for all inputs. The context and the globals point at members of this object,
// so it must outlive every test and formula that uses them.
struct Environment {
  QTemporaryDir dir;
  TCPTChannelList channels{500};
  TJednostka depthUnit = jMetr;
  TTestRecordContext context;
  ui::ScriptedInteraction interaction;
  TListaKlasyfikacji methods;
  Environment()
  {
    methods.InitMethods();
    ListaKlasyfikacji = &methods;
    context.ChannelsSettings = &channels;
    context.JednostkaGlebokosci = &depthUnit;
    SetGlobalTestRecordContext(&context);
    ui::setCurrent(&interaction);
    for (auto [nr, name] : {std::pair{0, "depth"}, {1, "qc"}, {2, "fs"}, {30, "soil"}})
      channels.GetByNumber(nr)->Variable = QString::fromLatin1(name);
    for (int nr = 201; nr <= 260; ++nr)
      channels.GetByNumber(nr)->Defined = true;
  }
};

// Gives the formula three rows: depths 0, 2.5 and 5, channel 1 with 1, 2, 3 and channel 30 with 0,
// 3, 6. Channel 2 gets a variable name in Environment but no values here.
void runOver(TConditionalFormula &formula)
{
  TDaneSondowania test;
  test.SetCount(3);
  for (int i = 0; i < 3; ++i) {
    test.Glebokosc()->SetValue(i, i * 2.5);
    test.NewChannel(1)->SetValue(i, i + 1);
    test.NewChannel(30)->SetValue(i, i * 3);
  }
  test.SetMethodID(9);
  QStringList log;
  // A math error is an accepted outcome for arbitrary formulas; an exception of another type still
  // ends the run as a failure.
  try {
    formula.Execute(&test, nullptr, &log, false);
  } catch (const ExceptionMath &) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size == 0)
    return 0;
  static Environment env;
  // The interaction object outlives the run, so its records are emptied here or they would grow
  // with each input.
  env.interaction.shown.clear();
  env.interaction.prompts.clear();
  // Bit 0 picks the reader and bit 1 is passed on to LoadFromXML: a first byte of 2 reads a .def
  // file with true, while 3 reads a .fnc file and leaves bit 1 unused.
  const bool oldFunctions = data[0] & 1;
  const QString file = env.dir.filePath(oldFunctions ? QStringLiteral("in.fnc") : QStringLiteral("in.def"));
  {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    out.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
  }
  TFormulaOwningList formulas;
  if (oldFunctions) {
    ReadUserFunctionFile(file, formulas);
  } else {
    TFormulaList list;
    list.LoadFromXML(file, data[0] & 2);
    // Each Extract shortens the list, so index 0 is the next formula until none is left.
    while (list.Count() > 0)
      formulas.push_back(list.Extract(0));
  }
  TFormulaList saved;
  for (auto &formula : formulas) {
    runOver(*formula);
    saved.Add(std::move(formula));
  }
  saved.SaveToXML(env.dir.filePath(QStringLiteral("out.def")));
  // The directory is shared by all runs, so extra files are removed; the input files stay, as the
  // next write truncates them.
  for (const QString &name : QDir(env.dir.path()).entryList(QDir::Files))
    if (name.startsWith(QStringLiteral("in.def_")) || name.startsWith(QStringLiteral("out.")))
      QFile::remove(env.dir.filePath(name));
  return 0;
}

// Any bytes as a parameter file (".pfs"): reading never crashes, a refused file leaves the
// parameter as it was, and a file that reads saves and reads back to the same parameter.
#include "../FuzzCheck.h"
#include "Dissipation.h"
#include "UserInteraction.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>

using fuzzcheck::check;

namespace
{

// Answers every message and keeps nothing: a long run must not grow a record of them.
class Silent : public ui::UserInteraction
{
public:
  ui::Button message(ui::MessageKind, const QString &, ui::Buttons) override { return ui::Ok; }
  bool inputText(const QString &, const QString &, QString &) override { return false; }
  int chooseItem(const QString &, const QStringList &, int) override { return -1; }
};

bool same(double a, double b)
{
  return a == b || (std::isnan(a) && std::isnan(b));
}

bool equal(const TEvalParameterDepth &a, const TEvalParameterDepth &b)
{
  if (a.GetFromChannel != b.GetFromChannel || a.ChannelNo != b.ChannelNo || a.Interpolate != b.Interpolate ||
      a.DataCount() != b.DataCount())
    return false;
  for (int i = 0; i < a.DataCount(); ++i)
    if (!same(a.GetArrayValue(i).Gleb, b.GetArrayValue(i).Gleb) ||
        !same(a.GetArrayValue(i).Wal, b.GetArrayValue(i).Wal))
      return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static Silent silent;
  static QTemporaryDir dir;
  ui::setCurrent(&silent);
  const QString file = dir.filePath(QStringLiteral("p.pfs"));
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    f.write(reinterpret_cast<const char *>(data), qint64(size));
  }
  TEvalParameterDepth before(QStringLiteral("Nk"));
  before.SetDataCount(1);
  before.SetArrayValue(0, {2.0, 15.0});
  TEvalParameterDepth parameter;
  parameter.Assign(&before);
  if (!parameter.LoadFromFile(file)) {
    check(equal(parameter, before), "a refused file changed the parameter");
    return 0;
  }
  if (parameter.GetFromChannel)
    return 0; // the points of a channel-fed parameter are not in its file
  const QString copy = dir.filePath(QStringLiteral("q.pfs"));
  check(parameter.SaveToFile(copy), "a read parameter could not be saved");
  TEvalParameterDepth again;
  check(again.LoadFromFile(copy), "a saved parameter did not read back");
  check(equal(again, parameter), "a saved parameter read back different");
  return 0;
}

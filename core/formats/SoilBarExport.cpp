/*
 * Builds a hole from a classified test and writes it to a hole file. SetSoilBarExportSettings
 * fills the form from the test, the user may edit it, and ExportSoilBarToFile hands it to
 * BuildSoilBarHole, which checks the texts and turns the soil column into layers. The file name is
 * asked for after those checks have passed. Numbers travel through the form as text and are parsed
 * again when the hole is built.
 */
#include "SoilBarExport.h"

#include "DaneSondowania.h"
#include "Eval.h"
#include "HeaderField.h"
#include "Kanal.h"
#include "NumberText.h"
#include "SoilBar.h"
#include "UserInteraction.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace
{
// Field 115 is tried as a native date, then as text in the system's short format, then as an ISO
// date; the first valid one counts, at midnight. Failing all three, the current date and time
// stand in.
QDateTime investigationDate(const TDaneSondowania &test)
{
  const THeaderField *f = test.GetHeaderField(115);
  if (f) {
    if (f->ValueType == vaDate && !std::isnan(f->NativeValue())) {
      const QDate d = DateTimeNumberToDate(f->NativeValue());
      if (d.isValid())
        return QDateTime(d, QTime(0, 0));
    }
    const QString text = f->Value().trimmed();
    for (const QDate &d :
         {QLocale::system().toDate(text, QLocale::ShortFormat), QDate::fromString(text, Qt::ISODate)})
      if (d.isValid())
        return QDateTime(d, QTime(0, 0));
  }
  return QDateTime::currentDateTime();
}

// The last evaluation of the program's list whose output channel this is.
QString evaluationOfChannel(int channel)
{
  QString name;
  for (int i = 0; ListaOcen && i < ListaOcen->Count(); ++i)
    if (const TEval *eval = ListaOcen->Get(i); eval && eval->Channel == channel)
      name = eval->EvalName;
  return name;
}

bool readNumber(const QString &text, double &value)
{
  // Text the default parse refuses gets a second try with a comma as decimal separator.
  return numtext::tryParseFloat(text, value) || numtext::tryParseFloat(text, value, u',');
}
} // namespace

void SetSoilBarExportSettings(TSoilBarExportForm &form, const TDaneSondowania &test,
                              const TEvaluationNameOfChannel &evaluationName)
{
  form.StartDate = investigationDate(test);
  // A missing coordinate is shown as zero, so the form opens with a number in its place.
  auto coordinate = [&](int id) {
    const double v = test.HeaderNative(id);
    return numtext::formatFixed(std::isnan(v) ? 0.0 : v, 2);
  };
  form.X = coordinate(208);
  form.Y = coordinate(209);
  form.Z = coordinate(204);
  // A missing level is not replaced by zero, which would mean water at the ground surface.
  form.Water = numtext::formatFixed(test.HeaderNative(106), 2);
  // Both lists run in parallel and must grow together, as the chosen item's index looks up its
  // channel.
  form.DensityItems = {QStringLiteral("Don't export")};
  form.DensityChannels = {DontExportChannel};
  for (int channel : {31, 36, 47}) {
    if (!test.ParamExists(channel))
      continue;
    form.DensityItems << (evaluationName ? evaluationName(channel) : evaluationOfChannel(channel));
    form.DensityChannels.push_back(channel);
  }
  form.DensityIndex = 0;
}

int SoilBarSoilTypeCode(int methodNumber, int classNumber)
{
  struct Table {
    int base;
    int size;
  };
  Table t{0, 0};
  switch (methodNumber) {
  case 1:
  case 3:
    t = {-10, 13};
    break;
  case 2:
  case 4:
    t = {-30, 10};
    break;
  case 5:
    t = {-40, 7};
    break;
  default:
    return 0;
  }
  // Codes count down from the base: method 1 with class 3 gives -10 - 3 = -13. Size includes class
  // 0, so method 5 ends at class 6 with -46, and class 7 gives 0.
  return classNumber >= 0 && classNumber < t.size ? t.base - classNumber : 0;
}

double SoilBarLayerMean(const TDaneSondowania &test, int channel, double top, double bottom)
{
  const TKanal *depth = test.Glebokosc();
  const TKanal *values = test.GetChannel(channel);
  if (!values)
    return NAN;
  // Gives -1 when the depth lies below the last sample. With samples at 1.00, 1.02 and 1.04, a
  // layer from 1.01 to 1.03 takes the last two.
  auto firstAtOrBelow = [&](double d) {
    for (int i = 0; i < depth->Count(); ++i)
      if (depth->Get(i) >= d)
        return i;
    return -1;
  };
  const int from = firstAtOrBelow(top), to = firstAtOrBelow(bottom);
  if (from < 0 || to < 0)
    return NAN;
  double sum = 0;
  int n = 0;
  for (int i = from; i <= to; ++i) {
    const double v = values->Get(i);
    // Gaps change neither sum nor count, so a layer made up of gaps ends as NaN.
    if (!std::isnan(v)) {
      sum += v;
      ++n;
    }
  }
  return n > 0 ? sum / n : NAN;
}

bool BuildSoilBarHole(const TSoilBarExportForm &form, const TDaneSondowania &test, int classificationPosition,
                      TMarventoHole &hole, QString &message, QString &focus)
{
  hole.Clear();
  auto fail = [&](const char *text, const char *control) {
    // Needed again here because the name is already set when a coordinate fails.
    hole.Clear();
    message = QString::fromLatin1(text);
    focus = QString::fromLatin1(control);
    return false;
  };
  hole.HoleName = form.HoleName.trimmed();
  if (hole.HoleName.isEmpty())
    return fail("Enter hole name", "edHoleN");
  double x = 0, y = 0, z = 0;
  if (!readNumber(form.X, x))
    return fail("Enter X position", "edX");
  if (!readNumber(form.Y, y))
    return fail("Enter Y position", "edY");
  if (!readNumber(form.Z, z))
    return fail("Enter Z position", "edZ");
  hole.X = x;
  hole.Y = y;
  hole.Z = hole.ZActual = float(z);
  hole.HoleShortcut = form.ShortName;
  hole.Comments = form.Comment.left(TSoilBarExportForm::MaxCommentLength);
  hole.StartDate = form.StartDate;
  double water = NAN;
  // The depth becomes a level: height 12 and depth 1.5 give 10.5. Text that is no number is not an
  // error; the level is then left as it was.
  if (readNumber(form.Water, water))
    hole.WaterLevelInitialZ = float(hole.GetTempActualZ() - water);
  const int densityChannel = form.DensityIndex >= 0 && size_t(form.DensityIndex) < form.DensityChannels.size()
                                 ? form.DensityChannels[size_t(form.DensityIndex)]
                                 : DontExportChannel;

  const TSoilBar *bar = test.SoilBar();
  // Class numbers are read by the column's own method where there is a column. Without one, the
  // hole gets no layers.
  const int method = bar ? bar->MethodID : test.MethodID();
  TMarventoLayers &layers = hole.Layers();
  layers.BeginUpdate();
  for (int i = 0; bar && i < bar->Count(); ++i) {
    const TClassificationLayer *source = bar->Get(i);
    TMarventoLayer *layer = layers.AddLayer();
    layer->SetRoofDepth(source->Top);
    layer->SetThickness(source->Thickness);
    // DontExportChannel is negative, so it leaves the density unset.
    if (densityChannel > 0)
      layer->SetSandySoilDensity(SoilBarLayerMean(test, densityChannel, source->Top, source->Bottom()));
    layer->SetSoilType(SoilBarSoilTypeCode(method, source->NrKlasy));
  }
  // Positions map to negative types: 0 gives -1 and 2 gives -3.
  hole.HoleType = -1 - classificationPosition;
  layers.Sort();
  layers.EndUpdate();
  hole.RefreshDepth();
  return true;
}

bool ExportSoilBarToFile(const TSoilBarExportForm &form, const TDaneSondowania &test,
                         int classificationPosition, QString *writtenFile,
                         const std::function<bool(QString &fileName)> &askFileName)
{
  TMarventoHole hole;
  QString message, focus;
  if (!BuildSoilBarHole(form, test, classificationPosition, hole, message, focus)) {
    ui::showError(message);
    return false;
  }
  QString fileName;
  const bool answered = askFileName ? askFileName(fileName)
                                    : ui::current().inputText(QStringLiteral("Export soilbar"),
                                                              QStringLiteral("Kestrand hole files (*.khf)"), fileName);
  if (!answered || fileName.trimmed().isEmpty())
    return false;
  // Done before the existence check, so the question is about the name that will be written.
  if (QFileInfo(fileName).suffix().isEmpty())
    fileName += QStringLiteral(".khf");
  if (QFileInfo::exists(fileName) &&
      !ui::confirm(QStringLiteral("%1 already exists.\r\nDo you want to replace it?").arg(fileName)))
    return false;
  QString error;
  if (!WriteHoleFile(fileName, hole, &error)) {
    ui::showError(QStringLiteral("Cannot write %1: %2").arg(fileName, error));
    return false;
  }
  if (writtenFile)
    *writtenFile = fileName;
  return true;
}

/*
 * Turns the text cells of the evaluation and soil dialogs into typed values and back, and writes
 * them into evaluation configurations, soils, drawing styles and channels. Rows are matched to
 * evaluations and soils by position alone, so their order must be that of the lists. Unreadable
 * numbers become NaN, which the checks then refuse or the channels store as missing. The soil rows
 * have a separate check because storing them stops at the first bad row and does not undo the
 * earlier ones.
 */
#include "EvaluationInputs.h"

#include "Classification.h"
#include "DaneSondowania.h"
#include "Dissipation.h"
#include "LayerTypes.h"
#include "RegularFile.h"
#include "SharedTypes.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <QStringList>

#include <cmath>

namespace
{

// The brackets are optional, and one is taken off at each end. Blank content returns no pieces at
// all; splitting it would give one empty piece, which the soil type parser would read as Unknown.
QStringList cellPieces(QString text)
{
  text = text.trimmed();
  if (text.startsWith(QLatin1Char('[')))
    text.remove(0, 1);
  if (text.endsWith(QLatin1Char(']')))
    text.chop(1);
  if (text.trimmed().isEmpty())
    return {};
  return text.split(QLatin1Char(','));
}

TSoilTypeValue soilTypeOfLetter(const QString &piece)
{
  const QString p = piece.trimmed().toUpper();
  if (p == u"F")
    return stFine;
  if (p == u"C")
    return stCoarse;
  if (p == u"T")
    return stTransitive;
  if (p == u"O")
    return stOrganic;
  if (p == u"G")
    return stGravel;
  return stUnknown;
}

// The letters are indexed by the enum value, so their order must follow TSoilTypeValue from
// stUnknown to stGravel. "U" has no branch in soilTypeOfLetter but still reads back as Unknown
// through its fallback.
const char *soilTypeLetter(TSoilTypeValue type)
{
  static const char *letters[] = {"U", "F", "C", "T", "O", "G"};
  return type >= stUnknown && type <= stGravel ? letters[type] : "U";
}

double parseNumber(const QString &text)
{
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok ? v : std::nan("");
}

// The listed image of the images folder, or a white picture of the images' size when there is none.
QImage soilImage(const QString &fileName)
{
  QImage image;
  const QString path = QDir(sharedpaths::ImagesFolder()).filePath(fileName);
  // An empty name skips the load; otherwise the condition itself assigns the image, and a failed
  // load falls into the same white picture.
  if (fileName.isEmpty() || (image = regularfile::loadImage(path)).isNull()) {
    image = QImage(240, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
  }
  return image;
}

} // namespace

std::vector<int> ParseSoilNumbersCell(const QString &text)
{
  std::vector<int> numbers;
  for (const QString &piece : cellPieces(text)) {
    bool ok = false;
    const int n = piece.trimmed().toInt(&ok);
    // Pieces that are not whole numbers are dropped silently, and the linear search keeps the
    // order of first appearance, which a set would lose.
    if (ok && std::find(numbers.begin(), numbers.end(), n) == numbers.end())
      numbers.push_back(n);
  }
  return numbers;
}

TSoilTypeValues ParseSoilTypesCell(const QString &text)
{
  TSoilTypeValues types;
  for (const QString &piece : cellPieces(text))
    types.insert(soilTypeOfLetter(piece));
  return types;
}

QString SoilNumbersCell(const std::vector<int> &numbers)
{
  QStringList pieces;
  for (int n : numbers)
    pieces << QString::number(n);
  return QLatin1Char('[') + pieces.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString SoilTypesCell(const TSoilTypeValues &types)
{
  QStringList pieces;
  for (TSoilTypeValue t : types)
    pieces << QString::fromLatin1(soilTypeLetter(t));
  return QLatin1Char('[') + pieces.join(QLatin1Char(',')) + QLatin1Char(']');
}

bool ApplyEvaluationOptions(TListaOcen &list, const TClassification *classification,
                            const std::vector<TEvaluationOptionRow> &rows)
{
  if (!classification)
    return false;
  for (int i = 0; i < list.Count() && i < int(rows.size()); ++i) {
    // An evaluation without a configuration is skipped but still uses up its row, so later rows
    // stay aligned. The configurations change in memory before the file is written, and a failed
    // write does not put them back.
    TEvalConfigurationForClassification *config = list.Get(i)->GetClassificationSettings(classification);
    if (!config)
      continue;
    config->SetSoils(ParseSoilNumbersCell(rows[size_t(i)].SoilNumbers));
    config->SetValidSoilTypesSet(ParseSoilTypesCell(rows[size_t(i)].SoilTypes));
    config->CalculationMode = rows[size_t(i)].Mode;
  }
  return list.SaveToXML(classification);
}

// Soil attributes ------------------------------------------------------------------------------

QString CheckSoilAttributes(const std::vector<TSoilAttributeRow> &rows)
{
  for (const TSoilAttributeRow &row : rows) {
    if (row.UnitWeight.trimmed().isEmpty() || std::isnan(parseNumber(row.UnitWeight)))
      return QStringLiteral("Unit weight for soil \"%1\" must be set").arg(row.Name);
    // The negated comparison also refuses NaN, so text that is not a number fails here together
    // with zero and negative scales.
    if (!(parseNumber(row.Scale) > 0))
      return QStringLiteral("Scale for soil \"%1\" is invalid").arg(row.Name);
  }
  return {};
}

// Repeats the tests of CheckSoilAttributes row by row; the two must stay alike, or a list that
// passed the check could stop halfway with its first soils already changed.
QString StoreSoilAttributes(TClassification &classification, const std::vector<TSoilAttributeRow> &rows)
{
  TClassificationSoils &soils = classification.Soils();
  for (int i = 0; i < soils.Count() && i < int(rows.size()); ++i) {
    TClassificationSoil *soil = soils.Get(i);
    const TSoilAttributeRow &row = rows[size_t(i)];
    const double unitWeight = parseNumber(row.UnitWeight);
    if (row.UnitWeight.trimmed().isEmpty() || std::isnan(unitWeight))
      return QStringLiteral("Unit weight for soil \"%1\" must be set").arg(row.Name);
    const double scale = parseNumber(row.Scale);
    if (!(scale > 0))
      return QStringLiteral("Scale for soil \"%1\" is invalid").arg(row.Name);
    soil->SetUnitWeight(unitWeight);
    // Only parameters the soil already has are written; blank or unreadable text stores NaN in
    // them.
    for (int id = 0; id < 5; ++id)
      if (TSoilParameter *p = soil->Parameters().GetByID(id, false))
        p->SetValue(parseNumber(row.Parameters[size_t(id)]));
    TDELayerType *style = GlobalLayerTypes ? GlobalLayerTypes->GetItemID(soil->ID) : nullptr;
    if (style) {
      if (row.Color >= 0)
        style->Color = TColor(row.Color);
      style->BitmapPath = row.BitmapPath;
      const QImage image = soilImage(row.BitmapPath);
      style->SetBitmap(&image);
      if (row.HatchID >= 0)
        style->HatchID = row.HatchID;
      style->Scale = scale;
      soil->SoilType = row.SoilType;
    }
  }
  return {};
}

// Evaluation parameters by depth ---------------------------------------------------------------

int EvalParametersToCorrect(const std::array<TEvalParameterDepth, 5> &copies)
{
  // Answering No moves on to the next incomplete parameter, so -1 means either that all five are
  // usable or that each incomplete one was declined.
  for (int i = 0; i < 5; ++i) {
    const TEvalParameterDepth &p = copies[size_t(i)];
    if (p.CheckSettings())
      continue;
    const QString text =
        QStringLiteral("Parameter \"%1\" is incomplete. Do you want to correct it?").arg(p.ParameterName);
    if (ui::ask(text, ui::Yes | ui::No, ui::MessageKind::Warning) == ui::Yes)
      return i;
  }
  return -1;
}

void ApplyEvalParametersByDepth(TDaneSondowania &test, const std::array<TEvalParameterDepth, 5> &copies,
                                bool saveToChannels)
{
  for (int i = 0; i < 5; ++i) {
    TEvalParameterDepth *target = test.GetEvalDeptParameter(i);
    if (!target)
      continue;
    target->Assign(&copies[size_t(i)]);
    if (!saveToChannels)
      continue;
    // Parameter 2, for example, goes to channel 63. Channels are written in rising order, so a
    // parameter that reads from channel 61 to 65 sees what an earlier pass of this loop has
    // already written or deleted there.
    const int channel = 61 + i;
    if (!target->CheckSettings()) {
      if (test.GetChannel(channel))
        test.DeleteChannel(channel);
      continue;
    }
    const TKanal *source = target->GetFromChannel ? test.GetChannel(target->ChannelNo) : nullptr;
    TKanal *out = test.GetChannel(channel) ? test.GetChannel(channel) : test.NewChannel(channel);
    for (int r = 0; r < test.Count(); ++r) {
      double v;
      // A missing source channel, or one shorter than the test, gives NaN readings; otherwise the
      // profile is evaluated at the depth of each reading.
      if (target->GetFromChannel)
        v = source && r < source->Count() ? source->Get(r) : std::nan("");
      else
        v = target->GetValue(test.Glebokosc()->Get(r));
      out->SetValue(r, v);
    }
  }
}

/*
 * Turns chosen tests into boreholes of an IFC project and writes that project to a file.
 * ExportTestsToIfc runs the whole export and reports to the user; BuildTestIfc fills the model and
 * returns the names of the tests placed with a coordinate of 0. An exportable row becomes one
 * borehole with a position, a body and header properties, and the layers of its chosen
 * classification become strata with characteristic channel values. CheckTestForIFC decides which
 * rows are let in.
 */
#include "TestIfcExport.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "HeaderField.h"
#include "IFCFile.h"
#include "IFCProject.h"
#include "LayerTypes.h"
#include "ListaKlasyfikacji.h"
#include "UserInteraction.h"

#include <QFileInfo>

#include <cmath>
#include <exception>

namespace
{

// A point never holds "$": a missing coordinate is placed at 0 and reported.
double coordinate(const TDaneSondowania &aTest, int aField, bool &aMissing)
{
  const double v = aTest.HeaderText(aField).trimmed().isEmpty() ? NAN : aTest.HeaderNative(aField);
  if (std::isfinite(v))
    return v;
  // The flag is only raised here, never lowered, so one variable can gather the result of several
  // calls. Blank text and a non-finite number both end here.
  aMissing = true;
  return 0;
}

void addGroup(TIFCPropertySet &aSet, const THeaderFields &aGroup)
{
  for (int f = 0; f < aGroup.Count(); ++f)
    if (const THeaderField *field = aGroup.Get(f))
      aSet.Add(field->ID, field->AsString(), field->DisplayName(), QString::number(field->ID));
}

QString channelCaption(const TDaneSondowania &aTest, int aChannel)
{
  // Without a configuration or channel list the plain number stands in, so channel 5 is captioned
  // "5".
  const TCPTChannelList *channels = aTest.CFG ? aTest.CFG->ChannelsSettings : nullptr;
  return channels ? channels->GetDisplayString(aChannel, cdName, false, udShort) : QString::number(aChannel);
}

QString valueText(const TDaneSondowania &aTest, int aChannel, double aValue)
{
  const TCPTChannelList *channels = aTest.CFG ? aTest.CFG->ChannelsSettings : nullptr;
  const TCPTChannelSettings *settings = channels ? channels->GetByNumber(aChannel) : nullptr;
  QString text;
  // A non-finite value leaves the text empty and so becomes "N/A", as does an empty display text.
  // Without settings for the channel the base value is written unconverted, with up to 15
  // significant digits.
  if (std::isfinite(aValue))
    text = settings ? settings->DisplayValueAsText(settings->BaseToDisplay(aValue))
                    : QString::number(aValue, 'g', 15);
  return text.isEmpty() ? QStringLiteral("N/A") : text;
}

// Adds one layer as a stratum: geometry and style first, then the soil name, then the channel
// values taken over the layer's own depth range. Without a classification the soil name is empty
// and the style null, but the stratum is still added.
void addTestStratum(TIFCBorehole &aBorehole, const TDaneSondowania &aTest, const TClassificationLayer &aLayer,
                    const TClassification *aClassification, const TTestIfcOptions &aOptions)
{
  TIFCGeotechnicalStratum *stratum = aBorehole.AddStratum();
  const QString soil = aClassification ? aClassification->SoilName(aLayer.NrKlasy) : QString();
  const TDELayerType *style =
      aClassification && GlobalLayerTypes
          ? GlobalLayerTypes->GetItemID(aClassification->GetDisplayCode(aLayer.NrKlasy))
          : nullptr;
  stratum->BuildTestLayer(aLayer.Top, aLayer.Bottom(), soil, style,
                          aBorehole.Project()->Parent()->LayerStyles);
  stratum->Properties.Add(aLayer.NrKlasy, aLayer.Opis, QStringLiteral("Soil name"));
  for (int channel : aOptions.Channels) {
    const double v =
        aTest.GetCharacteristicValueForLayer(channel, aOptions.Method, aLayer.Top, aLayer.Bottom());
    // A channel with no finite value is left out of the stratum unless ExportNaNValues is set,
    // which writes it as "N/A".
    if (std::isfinite(v) || aOptions.ExportNaNValues)
      stratum->Properties.Add(channel, valueText(aTest, channel, v), channelCaption(aTest, channel),
                              QString::number(channel));
  }
}

} // namespace

TIfcTestStatus CheckTestForIFC(const TDaneSondowania &aTest)
{
  if (aTest.FileFormat != ffCPD)
    return itsForeignFormat;
  // Z, field 204, is not demanded here: a test without it passes and gets 0 in BuildTestIfc.
  if (aTest.HeaderText(208).trimmed().isEmpty() || aTest.HeaderText(209).trimmed().isEmpty())
    return itsNoCoordinates;
  return itsExportable;
}

QString IfcTestStatusText(TIfcTestStatus aStatus)
{
  switch (aStatus) {
  case itsForeignFormat:
    return QStringLiteral("Not a CPD test file");
  case itsNoCoordinates:
    return QStringLiteral("Missing or Invalid coordinates in test header");
  case itsExportable:
    break;
  }
  return {};
}

QString IfcTestListName(const TDaneSondowania &aTest)
{
  const QString name = aTest.HeaderText(100);
  return name.isEmpty() ? QFileInfo(aTest.FileName).fileName() : name;
}

const std::vector<TIfcMethodEntry> &IfcCharacteristicMethods()
{
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<TIfcMethodEntry> methods{
      {"Mean value \u03bc", mvMean},
      {"Value acc. Schneider (\u03bc-s/2)", mvMeanSchneiderMinus},
      {"Value acc. Schneider (\u03bc+s/2)", mvMeanSchneiderPlus},
      {"Mean minus deviation (\u03bc-s)", mvMiMinusS},
      {"Mean plus deviation (\u03bc+s)", mvMiPlusS},
      {"Value acc. PN-81/B-03020 (\u03bc-\u03c3)", mvMeanPN81Minus},
      {"Value acc. PN-81/B-03020 (\u03bc+\u03c3)", mvMeanPN81Plus},
      {"Value acc. Eurocode 7 (\u03bc-1.645*\u03c3)", mvMeanEC7Minus},
      {"Value acc. Eurocode 7 (\u03bc+1.645*\u03c3)", mvMeanEC7Plus},
      {"First quarter ((\u03bc+min)/2)", mvFirstQuarter},
      {"Fourth quarter ((\u03bc+max)/2)", mvFourthQuarter},
  };
  return methods;
}

QStringList BuildTestIfc(TIFCFile &aFile, const std::vector<TIfcExportRow> &aRows,
                         const TDaneSondowania *aHeaderSource, const TTestIfcOptions &aOptions)
{
  QStringList placedAtZero;
  TIFCProject &project = *aFile.Project;
  for (const TIfcExportRow &row : aRows) {
    if (!row.Test || CheckTestForIFC(*row.Test) != itsExportable)
      continue;
    const TDaneSondowania &test = *row.Test;
    // The project takes ownership below, and the reference stays good because moving the pointer
    // does not move the borehole.
    auto owned = std::make_unique<TIFCBorehole>(&project, nullptr, &project.Site.Placement);
    TIFCBorehole &borehole = *owned;
    project.Items.Items.push_back(std::move(owned));
    borehole.RepresentationGraphics = ifcSweptDiskSolid;
    borehole.Name = test.HeaderText(100);
    // The borehole's placement alone carries the position: strata and bodies are local to it, so
    // nothing is moved twice.
    bool missing = false;
    TIfcAxis2Placement &axis = borehole.Placement.AxisPlacement;
    axis.Point.X = coordinate(test, 208, missing);
    axis.Point.Y = coordinate(test, 209, missing);
    axis.Point.Z = coordinate(test, 204, missing);
    borehole.MissingPosition = missing;
    if (missing)
      placedAtZero << IfcTestListName(test);
    // Header field 108 comes first; when it is not finite the last recorded depth is used, with
    // 250 points the one at index 249.
    double endDepth = test.HeaderNative(108);
    if (!std::isfinite(endDepth) && test.Count() > 0)
      endDepth = test.Glebokosc()->Get(test.Count() - 1);
    borehole.AddBodyForHole(endDepth);
    borehole.Properties.PropertySetName = QStringLiteral("CPT test header");
    borehole.Properties.PropertySetDesription = QStringLiteral("Hole header");
    for (int g = 0; g < test.Header->Count(); ++g) {
      const THeaderFields *group = test.Header->Get(g);
      if (!group)
        continue;
      // Group 1 is kept out of the borehole's properties. It goes to the project's set, and only
      // from the test whose address equals aHeaderSource; a null source, or one whose row was
      // skipped, adds none.
      if (group->ID == 1) {
        if (&test == aHeaderSource)
          addGroup(project.PropertySet, *group);
        continue;
      }
      addGroup(borehole.Properties, *group);
    }
    const TSoilBar *column = nullptr;
    // The first bar of the row's method ends the search. MethodID -1, or no such bar, leaves
    // column null, and the borehole is exported without strata.
    for (int c = 0; row.MethodID != -1 && !column && c < test.SoilBarList.Count(); ++c)
      if (test.SoilBarList.Get(c) && test.SoilBarList.Get(c)->MethodID == row.MethodID)
        column = test.SoilBarList.Get(c);
    const TClassification *classification =
        column && ListaKlasyfikacji ? ListaKlasyfikacji->GetClassificationByNumber(column->MethodID)
                                    : nullptr;
    for (int i = 0; column && i < column->Count(); ++i)
      if (const TClassificationLayer *layer = column->Get(i))
        addTestStratum(borehole, test, *layer, classification, aOptions);
  }
  return placedAtZero;
}

bool ExportTestsToIfc(const QString &aFileName, const std::vector<TIfcExportRow> &aRows,
                      const TDaneSondowania *aHeaderSource, const TTestIfcOptions &aOptions)
{
  TIFCFile file(IFC_Version_4x3);
  QStringList placedAtZero;
  QString error;
  // An exception from building or saving ends as an error message and false, like a failed save.
  try {
    placedAtZero = BuildTestIfc(file, aRows, aHeaderSource, aOptions);
    if (!SaveIFCFile(file, aFileName, &error)) {
      ui::showError(error.isEmpty() ? QStringLiteral("File generate error") : error);
      return false;
    }
  } catch (const std::exception &e) {
    ui::showError(QStringLiteral("File generate error: %1").arg(QString::fromLocal8Bit(e.what())));
    return false;
  }
  ui::showMessage(QStringLiteral("Export finished"));
  // Reported after success, since a coordinate set to 0 does not stop the export.
  if (!placedAtZero.isEmpty())
    ui::showWarning(QStringLiteral("These tests have no Z and were placed at 0: %1")
                        .arg(placedAtZero.join(QStringLiteral(", "))));
  return true;
}

/*
 * Turns a soil column into a classic text file and back, and fills a column from the XML hole file
 * of a database program. The writer joins header lines and one semicolon-separated row per layer;
 * the loader reads the header as an ini section and the rows from the same text. The import first
 * puts the file's soils into method 99, then looks up each layer's soil there. Reading also
 * touches program-wide state: the classifications, the layer symbol lists, the layer types and the
 * Lancelma setting.
 */
#include "SoilBarFiles.h"

#include "HatchList.h"
#include "IniFile.h"
#include "LayerTypes.h"
#include "ListaKlasyfikacji.h"
#include "NumberText.h"
#include "RegularFile.h"
#include "SharedTypes.h"
#include "SoilBar.h"
#include "Text8Bit.h"
#include "TextFieldHelpers.h"
#include "XmlDom.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <climits>

#include <cmath>

TInternalEvalSetting_1 *GlobalLancelmaEvalSetting = nullptr;

namespace
{

constexpr int kDatabaseHoleMethod = 99;

// An unset coordinate (NaN) is written as a bare "X="; 4.5 becomes "X=4.50".
QString coordinateLine(const char *key, double v)
{
  return QLatin1String(key) + u'=' + (std::isnan(v) ? QString() : numtext::formatFixed(v, 2));
}

// Keeps a text inside its one line of the file, where a line break would start a new row or key.
// CR LF becomes two blanks.
QString oneLine(QString text)
{
  text.replace(u'\r', u' ');
  text.replace(u'\n', u' ');
  return text;
}

// The field order here is the order readLayerRow cuts the items in, so both must change together.
// A layer at 1.5 m, 0.25 m thick, of class 3 and code 203 starts "1.500;0.250;3;203;".
QString layerRow(const TClassificationLayer *layer)
{
  // The description stands in the middle of the row, so a semicolon in it would shift every field
  // after it.
  QString description = oneLine(layer->Opis);
  description.replace(u';', u',');
  return QStringList{numtext::formatFixed(layer->Top, 3),
                     numtext::formatFixed(layer->Thickness, 3),
                     QString::number(layer->NrKlasy),
                     QString::number(layer->KodGruntu),
                     description,
                     QString::number(int(layer->ShowDescription)),
                     oneLine(layer->GeoEngineerLayer),
                     oneLine(layer->GeoTechnicalLayer)}
      .join(u';');
}

TClassification *classificationByNumber(int number)
{
  return ListaKlasyfikacji ? ListaKlasyfikacji->GetClassificationByNumber(number) : nullptr;
}

// Null while there is no list or its selected index is negative; callers have to check.
TClassification *selectedClassification()
{
  if (!ListaKlasyfikacji || ListaKlasyfikacji->IndeksWybranejMetody < 0)
    return nullptr;
  return ListaKlasyfikacji->WybranaMetoda();
}

void addSymbol(TLayerSymbols *list, const QString &symbol)
{
  if (list && !symbol.isEmpty())
    list->AppendNew(symbol);
}

// One row of the data section; false when a number field does not convert.
bool readLayerRow(QString line, int classID, TClassificationLayer &layer)
{
  // Each cut takes the next item off the front of line, a copy of the caller's row, so the calls
  // must stay in column order. On false the layer may be half filled and has to be dropped.
  QString item;
  CutFirstItem(line, u';', item);
  if (!numtext::tryParseFloat(item, layer.Top))
    return false;
  CutFirstItem(line, u';', item);
  if (!numtext::tryParseFloat(item, layer.Thickness))
    return false;
  CutFirstItem(line, u';', item);
  long long number = 0;
  // The limit of INT_MAX / 200, 10737418, keeps the class number well below the int range and
  // leaves room for the class part added to it below.
  if (!numtext::tryParseInt(item, number) || number < INT_MIN / 200 || number > INT_MAX / 200)
    return false;
  layer.NrKlasy = int(number);
  CutFirstItem(line, u';', item); // image number: the code follows from the method instead
  // Class ID 2 with class number 5 gives code 205.
  layer.KodGruntu = classID * 100 + layer.NrKlasy;
  CutFirstItem(line, u';', layer.Opis);
  CutFirstItem(line, u';', item);
  long long mode = -1;
  // Only 0 to 2 are cast to the enumeration; a missing, unreadable or other number falls back to
  // ldmAuto.
  layer.ShowDescription =
      numtext::tryParseInt(item, mode) && mode >= 0 && mode <= 2 ? TLayerDescriptionMode(mode) : ldmAuto;
  CutFirstItem(line, u';', layer.GeoEngineerLayer);
  CutFirstItem(line, u';', layer.GeoTechnicalLayer);
  return true;
}

// The lines after "[SOIL_DEFINITIONS]" name the soils of the database-hole method: a soil number
// and, when given, its name.
void readSoilDefinitions(const QStringList &lines, qsizetype from, TClassification *method)
{
  if (!method)
    return;
  // The method belongs to the classification list, not to the column, so the soils replaced here
  // are those of every user of that method.
  method->Soils().Clear();
  for (qsizetype i = from; i < lines.size(); ++i) {
    QString line = lines[i].trimmed();
    if (line.isEmpty())
      continue;
    QString item;
    CutFirstItem(line, u';', item);
    long long number = 0;
    // A line that does not start with an int is passed over without a message.
    if (!numtext::tryParseInt(item, number) || number < INT_MIN || number > INT_MAX)
      continue;
    TClassificationSoil *soil = method->Soils().AppendNew(int(number));
    CutFirstItem(line, u';', item);
    // Without a name in the file the soil keeps the names it was created with.
    if (!item.isEmpty()) {
      soil->Name = item;
      soil->DefaultName = item;
    }
  }
}

QString fileNameOnly(const QString &path)
{
  return QFileInfo(path).fileName();
}

} // namespace

bool SaveSoilBarClassicFile(const TSoilBar &bar, const QString &fileName, bool lancelmaDone,
                            const QString &testNo, QString *error)
{
  const bool drawShort = GlobalLancelmaEvalSetting && GlobalLancelmaEvalSetting->DrawShort;
  // IntEval1 holds two switches in one number: 0 for evaluation not done, 10 for done with short
  // descriptions, 11 for done without them. The loader searches for the line "[DATA]" by exact
  // text and takes rows from there on, so nothing but layers may follow it here.
  QStringList lines{QStringLiteral("[TEST]"),
                    QStringLiteral("File version=%1").arg(QLatin1String(SoilBarFileVersion)),
                    coordinateLine("X", bar.rX),
                    coordinateLine("Y", bar.rY),
                    coordinateLine("Z", bar.rZ),
                    QStringLiteral("Method=") + oneLine(bar.Metoda()),
                    QStringLiteral("MethodID=%1").arg(bar.MethodID),
                    QStringLiteral("TestNo=") + oneLine(testNo),
                    QStringLiteral("Edited=%1").arg(bar.Edited ? 1 : 0),
                    QStringLiteral("IntEval1=%1").arg(!lancelmaDone ? 0 : (drawShort ? 10 : 11)),
                    QString(),
                    QStringLiteral("[DATA DESRIPTION]"),
                    QStringLiteral("Depth;Thickness;KlaseeNo;ImageNo;Description"),
                    QString(),
                    QStringLiteral("[DATA]")};
  for (int i = 0; i < bar.Count(); ++i)
    lines << layerRow(bar.Get(i));
  // The closing line end is required: the loader refuses a file whose last line lacks one.
  const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  return text8::writeFileAtomically(fileName, text8::toUtf16LE(text, true), error);
}

bool LoadSoilBarClassicFile(TSoilBar &bar, const QString &fileName, bool &lancelmaDone)
{
  // Cleared ahead of the checks, so a file refused by the next ones leaves an empty column with
  // the reason in Uwaga.
  bar.Clear();
  lancelmaDone = false;
  const regularfile::Contents file = regularfile::read(fileName, kMaxSoilBarClassicFileSize);
  if (!file.ok()) {
    bar.Uwaga = regularfile::refusalText(fileName, file.status);
    return false;
  }
  const QByteArray &bytes = file.bytes;
  // Its last layer could be wrong (a depth "11.60" cut to "11"): nothing of it is taken.
  if (text8::isCutShort(bytes)) {
    bar.Uwaga = fileNameOnly(fileName) + QStringLiteral(" is cut short: its last line is incomplete.");
    return false;
  }
  const QString text = text8::decodeTextFile(bytes);
  IniFile ini;
  ini.loadFromText(text);
  const QString section = QStringLiteral("TEST");
  // Any non-empty version marks the file as a soil data file; the text is not compared with
  // SoilBarFileVersion.
  if (ini.readString(section, u"File version").isEmpty()) {
    bar.Uwaga = fileNameOnly(fileName) + QStringLiteral(" is not soil data file.");
    return false;
  }
  // A missing or unreadable coordinate becomes NaN, the same mark a new column has for an unset
  // one.
  auto coordinate = [&](const char *key) {
    double v = std::nan("");
    return numtext::tryParseFloat(ini.readString(section, QString::fromLatin1(key)), v) ? v : std::nan("");
  };
  bar.rX = coordinate("X");
  bar.rY = coordinate("Y");
  bar.rZ = coordinate("Z");
  bar.MethodID = ini.readInteger(section, u"MethodID", -1);
  bar.TestNr = ini.readString(section, u"TestNo");
  bar.Edited = ini.readInteger(section, u"Edited", 0) > 0;
  // Without a method number the file's method name is tried. A successful search is followed by
  // reading the number from the list's selected method, not from a returned object.
  if (bar.MethodID == -1 && ListaKlasyfikacji &&
      ListaKlasyfikacji->TryToFindClassification(ini.readString(section, u"Method"), QString()))
    if (const TClassification *selected = selectedClassification())
      bar.MethodID = selected->Number();

  // Any value except "0" counts as evaluated, and a missing key reads as "0". The
  // short-description switch is program-wide, so "10" turns it on and another non-zero value turns
  // it off for other columns too, while "0" leaves it alone.
  const QString intEval = ini.readString(section, u"IntEval1", QStringLiteral("0"));
  if (intEval != u"0") {
    lancelmaDone = true;
    if (GlobalLancelmaEvalSetting)
      GlobalLancelmaEvalSetting->DrawShort = intEval == u"10";
  }
  if (bar.MethodID == kDatabaseHoleMethod && ini.hasKey(section, u"StandardName"))
    if (TClassification *selected = selectedClassification())
      selected->SetClassificationName(ini.readString(section, u"StandardName"));

  // The rows are not key and value pairs, so they come from the text itself. CR LF stands first in
  // the pattern, so that it counts as one line end and not two.
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  const qsizetype dataStart = lines.indexOf(QStringLiteral("[DATA]"));
  if (dataStart < 0) {
    bar.Uwaga = QStringLiteral("Not data segment in file ") + fileNameOnly(fileName);
    return false;
  }
  // The soil codes belong to the file's own method; the selected one only stands in when the file
  // names no method the program knows.
  const TClassification *method = classificationByNumber(bar.MethodID);
  if (!method)
    method = selectedClassification();
  // With no method at all the class part is 0 and a soil code equals its class number: 0 * 100 + 5
  // = 5.
  const int classID = method ? method->ClassID() : 0;

  // Stays -1 when the section is missing; otherwise the index of the line after its heading, where
  // the layer rows have ended.
  qsizetype definitionsStart = -1;
  for (qsizetype i = dataStart + 1; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.compare(u"[SOIL_DEFINITIONS]", Qt::CaseInsensitive) == 0) {
      definitionsStart = i + 1;
      break;
    }
    if (line.isEmpty())
      continue;
    auto layer = std::make_unique<TClassificationLayer>(&bar, -1);
    // A bad row is dropped and loading goes on, so the result can be true while Uwaga reports an
    // error. The layer joins the column only after its row was read whole.
    if (!readLayerRow(line, classID, *layer)) {
      bar.Uwaga = QStringLiteral("Data load error");
      continue;
    }
    addSymbol(GlobalGeoEngLayerSymbols, layer->GeoEngineerLayer);
    addSymbol(GlobalGeoTechLayerSymbols, layer->GeoTechnicalLayer);
    bar.Add(std::move(layer));
  }
  if (bar.MethodID == kDatabaseHoleMethod) {
    // Method 99 takes its soils from this section, so a file without it fails even if its layers
    // were read.
    if (definitionsStart < 0) {
      bar.Uwaga = QStringLiteral("Missing soil definitions");
      return false;
    }
    readSoilDefinitions(lines, definitionsStart, classificationByNumber(kDatabaseHoleMethod));
  }
  if (bar.Count() > 0) {
    // The depth is the bottom of the last row, which relies on the rows running from top to
    // bottom.
    bar.Glebokosc = bar.Get(bar.Count() - 1)->Bottom();
    bar.PoliczRzedneStropu();
    bar.NazwaPliku = QFileInfo(fileName).absoluteFilePath();
    const QString name = fileNameOnly(fileName);
    // The extension keeps its dot: "site.b12" gives ".b12", and a name without a dot gives an
    // empty text.
    const qsizetype dot = name.lastIndexOf(u'.');
    bar.CPTBarFileExt = dot >= 0 ? name.mid(dot) : QString();
  }
  bar.UpdateSymbolLayers();
  return bar.Count() > 0;
}

// Database hole import ------------------------------------------------------------------------------

namespace
{

// The limits leave room for adding BrevandIDShift in an int: the largest value accepted is
// 2146483646, which shifts to 2147483646. On false the value must not be used.
bool intAttribute(const xml::Element *e, QStringView name, long long &value)
{
  const xml::Attribute *a = e->findAttribute(name);
  return a && numtext::tryParseInt(a->value().trimmed(), value) && value > INT_MIN + BrevandIDShift &&
         value < INT_MAX - BrevandIDShift;
}

bool realAttribute(const xml::Element *e, QStringView name, double &value)
{
  const xml::Attribute *a = e->findAttribute(name);
  return a && numtext::tryParseFloat(a->value(), value);
}

bool hatchExists(long long hatchID)
{
  return hatchID >= 0 && hatchID <= BrevandHatchCount;
}

// A style the layer types already hold keeps its colour and hatch: the user may have changed them.
void ensureLayerType(int styleID, TColor color, int hatchID)
{
  if (!GlobalLayerTypes || GlobalLayerTypes->IsID(styleID))
    return;
  // The type keeps a picture of its own, as the classifications' soils do: without one the
  // column filled with patterns draws the layer blank.
  // Pattern 0 has no picture: the layer drawing fills it with the colour.
  const QImage *pattern =
      CPTHatchList && hatchID != SolidHatchID ? CPTHatchList->GetBitmap(hatchID) : nullptr;
  const int index = GlobalLayerTypes->AddExt(styleID, color, pattern, QString(), QString(), -1);
  GlobalLayerTypes->Get(index)->HatchID = hatchID;
}

void importSoilTypes(const xml::Element *soils, TClassification &method)
{
  // Soils are added to those the method already holds; nothing is cleared. A soil type lacking one
  // of the four numbers, or naming a hatch outside 0 to 128, is left out.
  for (const xml::Element *soilType : soils->children(u"SoilType")) {
    long long id, styleID, color, hatch;
    if (!intAttribute(soilType, u"ID", id) || !intAttribute(soilType, u"DisplayStyleID", styleID) ||
        !intAttribute(soilType, u"Color", color) || !intAttribute(soilType, u"HatchID", hatch))
      continue;
    if (!hatchExists(hatch))
      continue;
    // Style 12 becomes 1000012. Soil numbers get the same shift here and in importLayers, which is
    // what lets a layer find its soil.
    const int shiftedStyle = int(styleID) + BrevandIDShift;
    ensureLayerType(shiftedStyle, TColor(color), int(hatch));
    TClassificationSoil *soil = method.Soils().AppendNew(int(id) + BrevandIDShift);
    if (soilType->hasAttribute(u"Name"))
      soil->Name = soilType->attribute(u"Name");
    soil->DefaultName = soil->Name;
    // ID carries the drawing style, not the soil number; importLayers copies it into the layer's
    // KodGruntu.
    soil->ID = shiftedStyle;
  }
}

// Database parameter IDs and the soil parameters they fill.
int soilParameterFor(long long databaseID)
{
  switch (databaseID) {
  case 10:
    return 4;
  case 43:
    return 1;
  case 64:
    return 3;
  case 81:
    return 0;
  default:
    return -1;
  }
}

void importParameters(const xml::Element *layerElement, TClassificationLayer &layer)
{
  if (const xml::Element *parameters = layerElement->findChild(u"Parameters"))
    for (const xml::Element *parameter : parameters->children(u"Parameter")) {
      long long databaseID;
      if (!intAttribute(parameter, u"ID", databaseID))
        continue;
      const int id = soilParameterFor(databaseID);
      if (id < 0)
        continue;
      TSoilParameter *p = layer.SoilParameters().GetByID(id, true);
      double value;
      // Only a readable value marks the parameter as overriding its default.
      if (realAttribute(parameter, u"Value", value)) {
        p->SetValue(value);
        p->OverrideDefault = true;
      }
    }
  // No database parameter maps to 2, so every imported layer gets 0.3 there, even one without a
  // "Parameters" element.
  layer.SoilParameters().GetByID(2, true)->SetValue(0.3);
}

void importLayers(const xml::Element *layers, TSoilBar &bar, const TClassification &method)
{
  for (const xml::Element *e : layers->children(u"Layer")) {
    double top, bottom;
    long long soilID, layerID;
    if (!realAttribute(e, u"Top", top) || !realAttribute(e, u"Bottom", bottom) ||
        !intAttribute(e, u"SoilID", soilID) || !intAttribute(e, u"ID", layerID))
      continue;
    // Created only once all four required numbers are read, so an incomplete element adds no
    // layer.
    auto owned = std::make_unique<TClassificationLayer>(&bar, -1);
    TClassificationLayer *layer = bar.Add(std::move(owned));
    layer->Top = top;
    layer->SetBottom(bottom);
    layer->NrKlasy = int(soilID) + BrevandIDShift;
    layer->SetBrevandLayerID(int(layerID));
    // A layer whose soil was left out keeps its shifted number but gets no code or description
    // from the method.
    if (const TClassificationSoil *soil = method.Soils().GetSoilByNumber(layer->NrKlasy)) {
      layer->KodGruntu = soil->ID;
      layer->Opis = soil->Name;
    }
    if (e->hasAttribute(u"GeoTechLayer")) {
      layer->GeoTechnicalLayer = e->attribute(u"GeoTechLayer");
      addSymbol(GlobalGeoTechLayerSymbols, layer->GeoTechnicalLayer);
    }
    if (e->hasAttribute(u"GeoEngLayer")) {
      layer->GeoEngineerLayer = e->attribute(u"GeoEngLayer");
      addSymbol(GlobalGeoEngLayerSymbols, layer->GeoEngineerLayer);
    }
    long long soilType;
    // The range check guards the cast to the enumeration. A missing or other number leaves the
    // type as it was built, and the default type is switched off in both cases.
    if (intAttribute(e, u"SoilType", soilType) && soilType >= 0 && soilType <= 4)
      layer->SetSoilType(TSoilTypeValue(soilType));
    layer->UseDefaultSoilType = false;
    importParameters(e, *layer);
  }
}

} // namespace

bool ImportSoilBarFromBrevand(TSoilBar &bar, const QString &fileName)
{
  if (!QFile::exists(fileName))
    return false;
  xml::Document document;
  if (!document.loadFromFile(fileName))
    return false;
  const xml::Element *root = document.root();
  if (root->name().compare(u"BrevandHole", Qt::CaseInsensitive) != 0)
    return false;
  // The identifiers are stored before the required parts are checked, so a false result can still
  // have changed them.
  long long holeID;
  if (intAttribute(root, u"ID", holeID))
    bar.SetBrevandHoleID(int(holeID));
  if (root->hasAttribute(u"DbID"))
    bar.SetBrevandDatabaseID(QUuid::fromString(root->attribute(u"DbID")));
  const xml::Element *layers = root->findChild(u"Layers");
  const xml::Element *standards = root->findChild(u"SoilStandards");
  const xml::Element *soils = root->findChild(u"Soils");
  TClassification *method = classificationByNumber(kDatabaseHoleMethod);
  // Checked together before any soil or layer is added, so a file lacking a part leaves method 99
  // and the column's layers untouched.
  if (!layers || !standards || !soils || !method)
    return false;

  // Several standards make one name, "A" and "B" giving "A/B". The column shows it only when its
  // MethodID is 99, which is not set here.
  QStringList names;
  for (const xml::Element *standard : standards->children(u"Standard"))
    names << standard->text();
  bar.SetDisplayName(names.join(u'/'));
  // Soils go first because importLayers takes each layer's code and description from them.
  importSoilTypes(soils, *method);
  importLayers(layers, bar, *method);
  bar.UpdateSymbolLayers();
  return true;
}

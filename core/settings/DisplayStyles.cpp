/*
 * Fills the program's built-in configuration from three unrelated sources: an older XML style file
 * whose entries become layer types, compact lists of columns, row heights and cells that become
 * header tables, and string tables that become default soil names. The layout functions hand their
 * lists to one shared builder, which sizes a table, gives it to the table list and then places its
 * fields. The style reader and the builder change just the objects passed in, while the soil
 * defaults go into the program-wide settings objects defined here.
 */
#include "DisplayStyles.h"

#include "DisplaySettings.h"
#include "HeaderTables.h"
#include "LayerTypes.h"
#include "NumberText.h"
#include "RegularFile.h"
#include "XmlDom.h"

#include <QFileInfo>
#include <QImage>

TInternalEvalSetting_1 LancelmaEvalSettings;
TInternalEvalSetting_2 NewZealandEvalSettings;
TLevel2ClassificationSettings Level2ClassificationSettings;

namespace
{

constexpr int kDisplayStylesVersion = 100;
constexpr int kEmptyBitmapWidth = 240;
constexpr int kEmptyBitmapHeight = 120;

// A cell of a built-in table: header, column, row, span and one or two fields.
struct CellDef {
  // The order is position first, then spans, unlike AddField, which takes each position next to
  // its own span. {1, 2, 3, 2, 1, 205, 0} means header 1, column 2, row 3, two columns wide, one
  // row high, field 205. Columns and rows count from 0.
  int header;
  int column;
  int row;
  int columns;
  int rows;
  int field1;
  int field2;
};

struct ColumnDef {
  double width;
  bool autoSize;
  double percent;
};

// The table gets as many rows and columns as the two lists have entries, so a cell with its span
// must stay inside these numbers. The list takes ownership; the returned pointer does not own the
// table, and it is null when there is no list.
TTable *AddTable(TDaneSondowania *test, const TTableDisplayDevice *device, TTableList *tables, int id,
                 const QString &name, std::initializer_list<ColumnDef> columns,
                 std::initializer_list<double> rowHeights, std::initializer_list<CellDef> cells)
{
  if (!tables)
    return nullptr;
  auto table = std::make_unique<TTable>(device, test, int(rowHeights.size()), int(columns.size()),
                                        tables->DefaultTableConfig);
  table->TableID = id;
  table->TableName = name;
  int c = 0;
  for (const ColumnDef &def : columns) {
    TTableColumn *column = table->Columns.Get(c++);
    column->Width = def.width;
    column->AutoSize = def.autoSize;
    column->PercentWidth = def.percent;
  }
  // Rows are placed by their top edge, so the heights are summed on the way: 8, 8, 6, 6 gives the
  // tops 0, 8, 16 and 22.
  double top = 0.0;
  int r = 0;
  for (double height : rowHeights) {
    table->Rows.SetRowProperies(r++, top, height, 50.0, false);
    top += height;
  }
  // The unique pointer is empty after the move, so the fields must be added through the pointer
  // the list returns.
  TTable *added = tables->Add(std::move(table));
  for (const CellDef &cell : cells)
    added->AddField(cell.header, cell.column, cell.columns, cell.row, cell.rows, cell.field1, cell.field2);
  return added;
}

ColumnDef Fixed(double width)
{
  return {width, false, 50.0};
}

ColumnDef Auto(double percent)
{
  // In each built-in table the percents of the auto columns add up to 100, as 50 and 50 or three
  // times 100 / 3; keep this when a column is added or removed.
  return {10.0, true, percent};
}

} // namespace

// The file, its root element and its version are checked before the first style is added. After
// that an incomplete entry is skipped on its own, so true means that the file was accepted, not
// that it held a usable style.
bool LoadDisplayStyles(const QString &fileName, TDELayerTypes *layerTypes, const QString &imagesFolder)
{
  if (!layerTypes || !QFileInfo(fileName).isFile())
    return false;
  xml::Document document;
  if (!document.loadFromFile(fileName))
    return false;
  const xml::Element *root = document.root();
  const xml::Attribute *version = root->findAttribute(u"Version");
  // The root name may differ in case, while the Display_style elements below must match exactly. A
  // root without a Version counts as foreign.
  if (root->name().compare(QStringLiteral("Pentara_display_styles"), Qt::CaseInsensitive) != 0 || !version ||
      numtext::readInt(version->valueView()) != kDisplayStylesVersion)
    return false;

  // One white picture, made once, serves each style that has no loadable image.
  QImage empty(kEmptyBitmapWidth, kEmptyBitmapHeight, QImage::Format_RGB32);
  empty.fill(Qt::white);
  for (const auto &child : root->allChildren()) {
    const xml::Element *e = child;
    if (e->name() != QStringLiteral("Display_style"))
      continue;
    const xml::Attribute *color = e->findAttribute(u"Color");
    const xml::Attribute *id = e->findAttribute(u"ID");
    const xml::Attribute *bmpName = e->findAttribute(u"BMPName");
    const xml::Attribute *description = e->findAttribute(u"Description");
    if (!color || !id || !bmpName || !description)
      continue;
    const int colorValue = numtext::readInt(color->valueView());
    const int idValue = numtext::readInt(id->valueView());
    // -1 counts as no value in both attributes, so a style that really has the colour or ID -1 is
    // not taken over either.
    if (colorValue == -1 || idValue == -1)
      continue;

    QString path;
    QImage bitmap;
    if (!bmpName->value().isEmpty()) {
      const QFileInfo name(bmpName->value());
      // The stored folder is dropped and the last extension replaced, so sand.v2.png becomes
      // sand.v2.bmp. The parts are joined without a separator, so imagesFolder must end with one.
      path = imagesFolder + name.completeBaseName() + QStringLiteral(".bmp");
      if (QFileInfo::exists(path))
        bitmap = regularfile::loadImage(path);
    }
    // Covers an empty name, a missing file and an image that fails to load. In the last two cases
    // path is already set, so the style keeps its file name although it gets the white picture.
    if (bitmap.isNull())
      bitmap = empty;
    // bitmap lives for one pass of the loop, so the address is valid only during this call.
    layerTypes->AddExt(idValue, TColor(colorValue), &bitmap, QFileInfo(path).fileName(), description->value(),
                       -1);
  }
  return true;
}

void AddStandardTableLogoRight(TDaneSondowania *test, const TTableDisplayDevice *device, TTableList *tables)
{
  // Cells with header -1 carry negative field numbers; -1 is the field under which
  // CreateTableHeader stores the logo file name. Here it takes the last column over four rows of
  // 6, an area 35 wide and 24 high.
  AddTable(test, device, tables, 1, QStringLiteral("Table standard, logo on right"),
           {Auto(50), Auto(50), Fixed(20), Fixed(20), Fixed(25), Fixed(35)}, {6, 6, 6, 6},
           {{-1, 5, 0, 1, 4, -1, 0},
            {1, 4, 0, 1, 1, 302, 0},
            {1, 4, 1, 1, 1, 317, 318},
            {1, 4, 2, 1, 1, 319, 320},
            {-1, 4, 3, 1, 1, -2, 0},
            {1, 3, 0, 1, 1, 100, 0},
            {1, 3, 1, 1, 1, 312, 313},
            {-1, 3, 2, 1, 1, -3, 0},
            {1, 2, 3, 2, 1, 205, 0},
            {1, 2, 0, 1, 1, 204, 0},
            {1, 2, 1, 1, 1, 115, 0},
            {-1, 2, 2, 1, 1, -4, 0},
            {1, 1, 0, 1, 1, 208, 209},
            {1, 1, 1, 1, 1, 15, 0},
            {1, 0, 2, 2, 1, 1, 0},
            {1, 0, 3, 2, 1, 126, 0},
            {1, 0, 0, 1, 1, 200, 0},
            {1, 0, 1, 1, 1, 2, 0}});
}

void AddNonStandardTableLogoLeft(TDaneSondowania *test, const TTableDisplayDevice *device, TTableList *tables)
{
  // The logo spans the two taller rows, 30 wide and 16 high, and the columns beside it hold
  // separate cells. The last row is a single cell across all four columns.
  AddTable(test, device, tables, 2, QStringLiteral("Table non standard, logo on left"),
           {Fixed(30), Auto(100), Fixed(30), Fixed(30)}, {8, 8, 6, 6, 6, 6},
           {{-1, 0, 0, 1, 2, -1, 0},
            {1, 0, 2, 1, 1, 200, 0},
            {1, 0, 3, 1, 1, 208, 209},
            {1, 0, 4, 1, 1, 204, 0},
            {1, 0, 5, 4, 1, 126, 0},
            {1, 1, 0, 1, 1, 1, 0},
            {1, 1, 1, 1, 1, 100, 0},
            {1, 1, 2, 1, 1, 15, 0},
            {1, 1, 3, 1, 1, 13, 0},
            {1, 1, 4, 1, 1, 14, 0},
            {1, 2, 0, 2, 1, 115, 0},
            {1, 2, 1, 2, 1, 300, 0},
            {1, 2, 2, 1, 1, 319, 320},
            {1, 3, 2, 1, 1, 317, 318},
            {-1, 2, 3, 2, 1, -5, 0},
            {-1, 2, 4, 1, 1, -3, 0},
            {-1, 3, 4, 1, 1, -4, 0}});
}

void AddMinimalTableLogoLeft(TDaneSondowania *test, const TTableDisplayDevice *device, TTableList *tables)
{
  // The logo takes column 0 in all three rows, so the wide cell of the last row starts in column 1
  // and spans four columns.
  AddTable(test, device, tables, 3, QStringLiteral("Table minimal, logo on left"),
           {Fixed(30), Auto(50), Auto(50), Fixed(35), Fixed(30)}, {6, 6, 6},
           {{-1, 0, 0, 1, 3, -1, 0},
            {1, 1, 0, 1, 1, 100, 0},
            {1, 1, 1, 1, 1, 101, 0},
            {1, 1, 2, 4, 1, 126, 0},
            {1, 2, 0, 1, 1, 1, 0},
            {1, 2, 1, 1, 1, 2, 0},
            {1, 3, 0, 1, 1, 208, 209},
            {1, 3, 1, 1, 1, 204, 0},
            {-1, 4, 0, 1, 1, -3, 0},
            {-1, 4, 1, 1, 1, -4, 0}});
}

void AddMinimalTableNoLogo(TDaneSondowania *test, const TTableDisplayDevice *device, TTableList *tables)
{
  // No cell spans here: ten cells fill five columns by two rows.
  AddTable(test, device, tables, 4, QStringLiteral("Table minimal, no logo"),
           {Auto(100.0 / 3.0), Auto(100.0 / 3.0), Auto(100.0 / 3.0), Fixed(35), Fixed(30)}, {6, 6},
           {{1, 0, 0, 1, 1, 1, 0},
            {1, 0, 1, 1, 1, 100, 0},
            {1, 1, 0, 1, 1, 15, 0},
            {1, 1, 1, 1, 1, 13, 0},
            {1, 2, 0, 1, 1, 208, 209},
            {1, 2, 1, 1, 1, 204, 0},
            {1, 3, 0, 1, 1, 300, 0},
            {-1, 3, 1, 1, 1, -2, 0},
            {-1, 4, 0, 1, 1, -3, 0},
            {-1, 4, 1, 1, 1, -4, 0}});
}

void AddMinimalTableLogoRight(TDaneSondowania *test, const TTableDisplayDevice *device, TTableList *tables)
{
  // The wide cell covers columns 0 to 3 and leaves column 4 to the logo in each row.
  AddTable(test, device, tables, 5, QStringLiteral("Table minimal, logo on right"),
           {Auto(50), Auto(50), Fixed(35), Fixed(30), Fixed(30)}, {6, 6, 6},
           {{1, 0, 0, 1, 1, 100, 0},
            {1, 0, 1, 1, 1, 101, 0},
            {1, 0, 2, 4, 1, 126, 0},
            {1, 1, 0, 1, 1, 1, 0},
            {1, 1, 1, 1, 1, 2, 0},
            {1, 2, 0, 1, 1, 208, 209},
            {1, 2, 1, 1, 1, 204, 0},
            {-1, 3, 0, 1, 1, -3, 0},
            {-1, 3, 1, 1, 1, -4, 0},
            {-1, 4, 0, 1, 3, -1, 0}});
}

void AddBuiltInTables(TDaneSondowania *test, const TTableDisplayDevice *device, TTableList *tables)
{
  AddStandardTableLogoRight(test, device, tables);
  AddNonStandardTableLogoLeft(test, device, tables);
  AddMinimalTableLogoLeft(test, device, tables);
  AddMinimalTableNoLogo(test, device, tables);
  AddMinimalTableLogoRight(test, device, tables);
}

void ResetSoilDescriptionDefaults(bool lancelma, bool newZealand)
{
  static const char *const granular[] = {"Very Loose", "Loose", "Medium Dense", "Dense", "Very Dense"};
  static const char *const granularShort[] = {"VL", "L", "MD", "D", "VD"};
  static const char *const cohesive[] = {"Very Soft", "Soft", "Firm", "Stiff", "Very stiff", "Hard"};
  static const char *const cohesiveShort[] = {"VSo", "So", "F", "St", "VSt", "Hd"};

  if (lancelma) {
    TInternalEvalSetting_1 &s = LancelmaEvalSettings;
    for (int i = 0; i < 5; ++i) {
      // The IDs keep the two soil groups apart: granular soils get 0 to 4, cohesive ones 10 to 14.
      // This set has five cohesive names, so "Hard" is used only by the New Zealand set.
      s.GranularSoilsDef[std::size_t(i)] = {i, QString::fromLatin1(granular[i]),
                                            QString::fromLatin1(granularShort[i])};
      s.CohisiveSoilsDef[std::size_t(i)] = {10 + i, QString::fromLatin1(cohesive[i]),
                                            QString::fromLatin1(cohesiveShort[i])};
    }
    s.GranularSoils.clear();
    s.CohisiveSoils.clear();
    s.DrawShort = false;
    s.UseSmooth = false;
    s.UseChannel = -1;
    s.SmoothValues = 1;
  }
  if (newZealand) {
    TInternalEvalSetting_2 &s = NewZealandEvalSettings;
    for (int i = 0; i < 5; ++i) {
      s.GranularSoilDecription[std::size_t(i)] = QString::fromLatin1(granular[i]);
      s.GranularSoilDecriptionShort[std::size_t(i)] = QString::fromLatin1(granularShort[i]);
    }
    // Six names here against five granular ones, hence the second loop.
    for (int i = 0; i < 6; ++i) {
      s.CohisiveSoilDecription[std::size_t(i)] = QString::fromLatin1(cohesive[i]);
      s.CohisiveSoilDecriptionShort[std::size_t(i)] = QString::fromLatin1(cohesiveShort[i]);
    }
    s.GranularSoils.clear();
    s.CohisiveSoils.clear();
    s.DrawShort = false;
    s.UseSmooth = false;
    s.SuChannel = 72;
    s.IDChannel = 71;
    s.Selected_Su = 34;
    s.Selected_ID = 31;
    s.SmoothValues = 1;
  }
  // Assigning a new object brings back the member initialisers of the struct, so a field added
  // there is reset without a change here.
  Level2ClassificationSettings = TLevel2ClassificationSettings();
}

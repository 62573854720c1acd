/*
 * Fills the layout list with eight system layouts and the two table lists with their factory
 * header tables, all from data written as brace lists. For layouts, small helpers each make a
 * ColumnDef for one kind of column, and addLayout turns the sequence into graphics windows. For
 * tables, makeTable turns column sizes, row heights and cells into a TTable. Widths follow one
 * convention in both: a plain size when fixed, a per cent when auto-sized. At start-up both entry
 * points run before the user's files are loaded into the same lists.
 */
#include "BuiltInLayouts.h"

#include "HeaderTables.h"
#include "HoleLogLayout.h"

#include <initializer_list>
#include <vector>

namespace
{

// One column of a built-in layout as the tables of the factory state give it.
struct ColumnDef {
  TGraphicsType Kind;
  // The helpers use 0 for the soil name, 1 for the comment, 4 for the depth, 5 for one layer
  // parameter, 7 for a parameter set and 12 for a soil property. Columns that are not gsText pass
  // 0.
  int TextSource;
  const char *Title; // UTF-8
  double Width;      // mm, or the per cent of an auto-sized column
  bool Auto;
  bool Vertical;
  // From here on members have defaults, so a helper's brace list can stop early. The lists are
  // positional: a member inserted above this one would shift their values. An empty unit leaves
  // the column's own display unit alone; the pointer itself must not be null, since addLayout
  // reads its first character.
  const char *Unit = "";
  // Here and in SoilProperty -1 means "not set"; addLayout tests for >= 0, so 0 would count as a
  // real id.
  int Parameter = -1;               // layer parameter of text source 5
  std::vector<int> Parameters = {}; // the set of text source 7
  // Has an effect only together with Parameter or Parameters.
  bool Shortcut = false;            // display style cdShortcut
  bool Symbol = false;              // soil names as symbols
  int SoilProperty = -1;            // text source 12
  bool Elevation = false;           // layer depths as levels
  int VAlign = 6, HAlign = 6;
  TTextDirection Direction = tdHorizontal;
};

ColumnDef axis(const char *title, double w, bool v = true)
{
  return {gsDepthAxis, 0, title, w, false, v};
}
ColumnDef water(const char *title, double w)
{
  return {gsWaterLevels, 0, title, w, false, true, "m"};
}
ColumnDef leaks(const char *title, double w)
{
  return {gsWaterLeaks, 0, title, w, false, true};
}
ColumnDef samples(const char *title, double w)
{
  return {gsSoilSamples, 0, title, w, false, true};
}
ColumnDef profile(const char *title, double w, bool v = false)
{
  return {gsSoilProfile, 0, title, w, false, v};
}
ColumnDef soilProperty(const char *title, double w, TSoilProperty p)
{
  ColumnDef d{gsText, 12, title, w, false, true};
  d.SoilProperty = p;
  return d;
}
ColumnDef depth(const char *title, double w)
{
  return {gsText, 4, title, w, false, true, "m"};
}
// With automatic set, w is a per cent: soilName("Opis litologiczny", 70, true) asks for 70 per
// cent, while soilName("Litologia", 21, false) is 21 mm wide.
ColumnDef soilName(const char *title, double w, bool automatic, bool symbol = false, bool v = false)
{
  ColumnDef d{gsText, 0, title, w, automatic, v};
  d.Symbol = symbol;
  return d;
}
// Auto-sized unless told otherwise, unlike the other helpers, so the bare number in
// comment("Komentarz", 30) is 30 per cent and not 30 mm.
ColumnDef comment(const char *title, double w, bool automatic = true)
{
  return {gsText, 1, title, w, automatic, false};
}
ColumnDef parameter(const char *title, double w, int id, bool shortcut = false)
{
  ColumnDef d{gsText, 5, title, w, false, true};
  d.Parameter = id;
  d.Shortcut = shortcut;
  return d;
}
// Shows several layer parameters in one column, in the order of ids. The two trailing flags are
// easy to swap: automatic comes first, then the vertical title.
ColumnDef parameterSet(const char *title, double w, std::vector<int> ids, bool shortcut,
                       bool automatic = false, bool v = true)
{
  ColumnDef d{gsText, 7, title, w, automatic, v};
  d.Parameters = std::move(ids);
  d.Shortcut = shortcut;
  return d;
}

// Makes one window per ColumnDef, in the order given, and hands the finished layout to the list.
// The layout is created with 0 and gets its real id on the next line; IsSystem marks it as built
// in.
void addLayout(THoleLogList &list, int id, const char *name, const std::vector<ColumnDef> &columns)
{
  auto layout = std::make_unique<THoleLogLayout>(0);
  layout->ID = id;
  layout->SetDescription(QString::fromUtf8(name));
  layout->IsSystem = true;
  TGraphicsWindows &windows = layout->Windows();
  windows.DescriptionHeight = 20.0;
  windows.SetInsideOffsetTop(2.0);
  int columnID = 0;
  for (const ColumnDef &def : columns) {
    // The increment comes before use, so column ids start at 1 in each layout: the eight columns
    // of the standard layout get 1 to 8.
    auto column = std::make_unique<TGraphicsWindow>(++columnID, true, &windows);
    column->WindowType = def.Kind;
    column->SetTextSource(def.TextSource);
    column->Description = QString::fromUtf8(def.Title);
    column->AutoSize = def.Auto;
    // Only the width that applies is set; the other keeps the value the window was created with.
    if (def.Auto)
      column->PercentWidth = def.Width;
    else
      column->Width = def.Width;
    column->DescriptionVertical = def.Vertical;
    if (*def.Unit)
      column->SetDisplayUnit(QString::fromUtf8(def.Unit));
    // Set on every column whatever its kind, so a soil profile column needs no case of its own.
    column->SoilProfile.FillingMethod = lfsColor;
    if (def.Parameter >= 0) {
      column->LayerParameter.ParameterID = def.Parameter;
      if (def.Shortcut)
        column->LayerParameter.DispalyMode = cdShortcut;
    }
    if (!def.Parameters.empty()) {
      column->SetLayerParameters.AddRange(def.Parameters);
      if (def.Shortcut)
        column->SetLayerParameters.SetDisplayMethod(cdShortcut);
    }
    if (def.Symbol)
      column->SoilName.DisplayMode = sdSymbol;
    // The definition holds a plain int so that -1 can mean none; it becomes the enum again only
    // after the test.
    if (def.SoilProperty >= 0)
      column->SoilProperty.SoilProperty = TSoilProperty(def.SoilProperty);
    column->LayerDepth.Elevation = def.Elevation;
    column->VerticalTextAligment = def.VAlign;
    column->HorizontalTextAligment = def.HAlign;
    column->TextDirection = def.Direction;
    // Ownership passes to the windows here and column is null afterwards, so every setting has to
    // be made above this line.
    windows.Add(std::move(column));
  }
  list.Add(std::move(layout));
}

// Shared by Layout 5 and Layout 7, so an edit here changes both. Of the 14 columns only the
// comment is auto-sized, at 100 per cent. Each call returns a fresh vector that the caller may
// extend.
std::vector<ColumnDef> layout5Columns()
{
  ColumnDef symbol = soilName("Symbol gruntu", 7, false, true, true);
  return {soilProperty("Stratygrafia", 7, spStratygraphy),
          soilProperty("Geneza", 7, spGenesis),
          soilName("Litologia", 21, false),
          symbol,
          axis("Odniesienie", 10),
          profile("Profil", 10),
          depth("Głębokość", 7),
          comment("Opis makroskopowy", 100),
          water("Zwierciadło wody", 15),
          samples("Próbki", 10),
          parameter("Spoistość", 10, 11),
          parameter("Wilgotność", 10, 18, true),
          parameterSet("Uziarnienie", 10, {12, 13, 14, 15}, true),
          parameter("Uzysk rdzenia", 10, 33)};
}

} // namespace

// Takes id 1, which puts the numbered layouts one ahead of their names: "Layout 1" has id 2 and
// "Layout 7" has id 8.
void AddStandardLayout(THoleLogList &aList)
{
  // There is no helper for a level column; it is a depth column in metres with Elevation switched
  // on, so it gives levels instead of depths.
  ColumnDef elevation = depth("Elevation", 12.5);
  elevation.Elevation = true;
  elevation.VAlign = 8;
  elevation.HAlign = 6;
  ColumnDef symbol = parameter("Symbol", 5, 31);
  symbol.Direction = tdVertical;
  // The soil description is auto-sized by its second flag, so its 50 and the comment's 50 are per
  // cents that share the free width equally, adding up to 100.
  addLayout(aList, 1, "Standard layout",
            {axis("", 10, false), water("Water levels", 12.5), samples("Samples", 5),
             profile("Profile", 12.5, true), elevation, symbol,
             parameterSet("Soil description", 50, {1, 2}, true, true, false), comment("Soil comment", 50)});
}

// The auto-sized columns are the lithological description and the comment, at 70 + 30 = 100 per
// cent; keep that sum when changing either.
void AddLayout1(THoleLogList &aList)
{
  addLayout(aList, 2, "Layout 1",
            {axis("Odniesienie", 8), water("Zwierciadło wody", 10), soilProperty("Geneza", 7, spGenesis),
             soilProperty("Stratygrafia", 7, spStratygraphy), profile("Profil", 15), depth("Głębokość", 10),
             soilName("Opis litologiczny", 70, true), soilName("Symbol gruntu", 15, false, true),
             parameter("Wilgotność", 7, 18, true), parameter("Kąt tarcia wewnętrznego", 7, 10),
             parameter("Spoistość", 7, 11), parameter("Gęstość objętościowa", 7, 16),
             comment("Komentarz", 30)});
}

// The two moisture columns differ in their parameter, 18 and 19. The auto-sized pair adds up to 60
// + 40 = 100 per cent.
void AddLayout2(THoleLogList &aList)
{
  addLayout(aList, 3, "Layout 2",
            {water("Zwierciadło wody", 13), soilProperty("Stratygrafia", 8, spStratygraphy),
             axis("Odniesienie", 9), profile("Profil", 15), soilName("Opis litologiczny", 60, true),
             soilName("Symbol gruntu", 15, false, true), comment("Komentarz", 40),
             parameter("Wilgotność", 10, 18, true), parameter("Wilgotność (wartość)", 10, 19, true),
             parameter("Stopień zagęszczenia", 10, 5, true), parameter("Spoistość", 10, 11),
             parameter("Zawartość żwiru", 10, 12), parameter("Zawartość piasku", 10, 13),
             parameter("Gęstość właściwa", 9, 17)});
}

// One auto-sized column takes the whole 100 per cent. The set {5, 7} is left in its default
// display here, while Layout 6 shows the same set with cdShortcut.
void AddLayout3(THoleLogList &aList)
{
  addLayout(aList, 4, "Layout 3",
            {water("Zwierciadło wody", 12), soilProperty("Stratygrafia", 10, spStratygraphy),
             axis("Odniesienie", 8), profile("Profil", 12), depth("Głębokość", 12),
             soilName("Opis litologiczny", 100, true), soilName("Symbol gruntu", 15, false, true),
             parameter("Wilgotność", 15, 18, true), parameterSet("Stan gruntu", 15, {5, 7}, false),
             parameter("Uzysk rdzenia", 15, 33, true)});
}

void AddLayout4(THoleLogList &aList)
{
  addLayout(aList, 5, "Layout 4",
            {axis("Odniesienie", 15), soilProperty("Stratygrafia", 10, spStratygraphy), profile("Profil", 10),
             soilName("Opis litologiczny", 70, true), water("Zwierciadło wody", 20),
             parameter("Porowatość", 11, 34), parameter("Domieszki", 10, 39, true),
             parameter("Kurczliwość", 10, 36), leaks("Wycieki i sączenia", 10),
             parameter("Wskaźnik kompresji", 10, 38), parameter("Wilgotność", 10, 18, true),
             comment("Komentarz", 30)});
}

void AddLayout5(THoleLogList &aList)
{
  addLayout(aList, 6, "Layout 5", layout5Columns());
}

void AddLayout6(THoleLogList &aList)
{
  addLayout(aList, 7, "Layout 6",
            {axis("Odniesienie", 15), profile("Profil", 15), depth("Głębokość", 10),
             water("Zwierciadło wody", 15), comment("Opis makroskopowy", 100),
             parameter("Wilgotność", 10, 18, true), parameterSet("Stan gruntu", 10, {5, 7}, true),
             parameter("Spoistość", 10, 11), soilProperty("Geneza", 10, spGenesis),
             leaks("Wycieki i sączenia", 10), parameter("Kolor", 10, 21), parameter("Uzysk rdzenia", 10, 33),
             samples("Próbki", 10)});
}

// Appends two untitled axes of 15 mm to the 14 shared columns, which gives them column ids 15 and
// 16.
void AddLayout7(THoleLogList &aList)
{
  std::vector<ColumnDef> columns = layout5Columns();
  columns.push_back(axis("", 15));
  columns.push_back(axis("", 15));
  addLayout(aList, 8, "Layout 7", columns);
}

// Adds in ascending id order, 1 to 8. A new layout needs an id that none of these uses.
void AddBuiltInLayouts(THoleLogList &aList)
{
  AddStandardLayout(aList);
  AddLayout1(aList);
  AddLayout2(aList);
  AddLayout3(aList);
  AddLayout4(aList);
  AddLayout5(aList);
  AddLayout6(aList);
  AddLayout7(aList);
}

// ---- header tables ----------------------------------------------------------------------------

namespace
{

// Value is the fixed width, or the per cent when Auto is true.
struct ColumnSize {
  double Value;
  bool Auto;
};

// Col and Row count from 0. A cell that spans several rows or columns is listed once, at its top
// left corner, and the places it covers get no entry. Field2 of 0 means no second field.
struct CellDef {
  int Col, Row, ColSpan, RowSpan, Header, Field1;
  int Field2 = 0;
  bool NoTitle = false;
};

TTable *makeTable(TTableList &list, int id, const char *name, std::initializer_list<ColumnSize> columns,
                  std::initializer_list<double> rows, std::initializer_list<CellDef> cells, int noSecond = 0)
{
  auto table = std::make_unique<TTable>(nullptr, 0, 0, list.DefaultTableConfig);
  table->TableID = id;
  table->TableName = QString::fromUtf8(name);
  bool first = true;
  for (const ColumnSize &c : columns) {
    // The constructor takes a width, the auto flag and a per cent, and the one that does not apply
    // gets a filler: {75, true} becomes (10, true, 75) and {30, false} becomes (30, false, 50).
    auto column = std::make_unique<TTableColumn>(c.Auto ? 10.0 : c.Value, c.Auto, c.Auto ? c.Value : 50.0);
    // Only the first left edge is known here. The others are NaN, which cannot be mistaken for a
    // position; since NaN is unequal even to itself, a test for it needs std::isnan.
    column->Left = first ? 0.0 : std::nan("");
    first = false;
    table->Columns.Add(std::move(column));
  }
  // Each row's top is the sum of the heights above it: 10, 10, 8, 8, 8, 8 gives 0, 10, 20, 28, 36,
  // 44.
  double top = 0.0;
  for (double height : rows) {
    TTableRow *row = table->Rows.Add(std::make_unique<TTableRow>(height));
    row->Top = top;
    top += height;
  }
  for (const CellDef &c : cells) {
    // AddField wants each position followed by its span, while CellDef holds both positions first.
    // {1, 1, 2, 1, 2, 110} therefore becomes header 2, column 1 across 2, row 1 across 1, field
    // 110.
    TTableField *field = table->AddField(c.Header, c.Col, c.ColSpan, c.Row, c.RowSpan, c.Field1,
                                         c.Field2 ? c.Field2 : noSecond);
    field->ShowTableDescription = !c.NoTitle;
  }
  return list.Add(std::move(table));
}

} // namespace

// Ids have to be unique within one list only: the hole-log tables use 1, 3 and 4, and the sieve
// table uses 1 again in its own list.
void AddBuiltInTables(TTableList &aHoleLogTables, TTableList &aSieveAnalysisTables)
{
  // The first cell runs down all four rows and the last one covers rows 2 and 3 of column 5. The
  // two auto-sized columns share 75 + 25 = 100 per cent.
  makeTable(aHoleLogTables, 1, "Standard table",
            {{30, false}, {75, true}, {25, true}, {40, false}, {30, false}, {20, false}}, {6, 6, 6, 6},
            {{0, 0, 1, 4, -1, -1, 0, true},
             {1, 0, 1, 1, 2, 100},
             {2, 0, 1, 1, 2, 101},
             {1, 1, 2, 1, 2, 110},
             {3, 0, 1, 1, 2, 102},
             {4, 0, 1, 1, 2, 208, 209},
             {5, 0, 1, 1, -1, -3},
             {1, 2, 2, 1, 3, 15},
             {1, 3, 2, 1, 2, 200},
             {3, 1, 1, 1, 2, 136},
             {3, 2, 1, 1, 2, 109},
             {3, 3, 1, 1, 2, 401},
             {4, 1, 1, 1, 2, 204},
             {4, 2, 1, 1, 2, 115},
             {4, 3, 1, 1, 2, 137},
             {5, 1, 1, 1, -1, -4},
             {5, 2, 1, 2, 3, 14}});
  // All four columns are auto-sized, 30 + 40 + 15 + 15 = 100, so no part of this table has a fixed
  // width. Columns 2 and 3 are joined in each row but the last.
  makeTable(aHoleLogTables, 3, "Table 3", {{30, true}, {40, true}, {15, true}, {15, true}},
            {10, 10, 8, 8, 8, 8},
            {{0, 0, 1, 2, -1, -1, 0, true},
             {1, 0, 1, 1, -1, -6, 0, true},
             {1, 1, 1, 1, 2, 100},
             {2, 0, 2, 1, -1, -5},
             {2, 1, 2, 1, 2, 114},
             {0, 2, 1, 1, 3, 9},
             {1, 2, 1, 1, 2, 200},
             {2, 2, 2, 1, 2, 362},
             {0, 3, 1, 1, 3, 6},
             {1, 3, 1, 1, 3, 15},
             {2, 3, 2, 1, 2, 136},
             {0, 4, 1, 1, 3, 8},
             {1, 4, 1, 1, 2, 314},
             {2, 4, 2, 1, 2, 204},
             {0, 5, 1, 1, 3, 7},
             {1, 5, 1, 1, 2, 140},
             {2, 5, 1, 1, -1, -3},
             {3, 5, 1, 1, 2, 115}});
  // The cell at column 1, row 2 spans two rows, which is why no entry names column 1, row 3. Cells
  // need not be listed row by row, since each carries its own position.
  makeTable(aHoleLogTables, 4, "Table 4", {{45, false}, {100, true}, {35, false}, {35, false}},
            {6, 6, 6, 6, 6, 6, 6, 6, 6},
            {{0, 0, 1, 2, -1, -1, 0, true},
             {1, 0, 1, 1, -1, -6, 0, true},
             {2, 0, 2, 1, -1, -5},
             {1, 1, 1, 1, 2, 100},
             {2, 1, 1, 1, 2, 362},
             {3, 1, 1, 1, -1, -3},
             {0, 2, 1, 1, 3, 6},
             {1, 2, 1, 2, 3, 1},
             {2, 2, 2, 1, 2, 136},
             {0, 3, 1, 1, 3, 7},
             {2, 3, 2, 1, 2, 204},
             {0, 4, 1, 1, 3, 8},
             {1, 4, 1, 1, 3, 13},
             {2, 4, 2, 1, 2, 202},
             {0, 5, 1, 1, 2, 215, 216},
             {0, 6, 1, 1, 2, 314},
             {1, 5, 1, 1, 3, 14},
             {2, 5, 1, 1, 2, 208},
             {3, 5, 1, 1, 2, 209},
             {0, 7, 1, 1, 2, 140},
             {1, 6, 1, 1, 2, 110},
             {2, 6, 2, 1, 2, 205},
             {0, 8, 1, 1, 2, 401},
             {1, 7, 1, 1, 2, 112},
             {2, 7, 1, 1, 2, 115},
             {3, 7, 1, 1, 2, 420},
             {1, 8, 1, 1, 2, 114},
             {2, 8, 2, 1, -1, -7}});
  makeTable(aSieveAnalysisTables, 1, "Sieve analysis", {{35, false}, {100, true}, {45, false}},
            {8, 8, 6, 6, 6, 6, 6, 6},
            {{0, 0, 1, 2, -1, -1, 0, true},
             {1, 0, 1, 1, -1, -6, 0, true},
             {2, 0, 1, 1, -1, -5},
             {1, 1, 1, 1, 2, 110},
             {2, 1, 1, 1, 2, 136},
             {0, 2, 1, 1, 3, 5},
             {1, 2, 1, 1, 3, 1},
             {2, 2, 1, 1, 4, 2},
             {0, 3, 1, 1, 3, 7},
             {1, 3, 1, 1, 3, 13},
             {2, 3, 1, 1, 4, 13},
             {0, 4, 1, 1, 3, 6},
             {1, 4, 1, 1, 2, 100},
             {2, 4, 1, 1, 8, 5001},
             {0, 5, 1, 1, 3, 9},
             {1, 5, 1, 1, 4, 11},
             {2, 5, 1, 1, 8, 5002},
             {0, 6, 1, 1, 4, 9},
             {1, 6, 1, 1, 4, 12},
             {2, 6, 1, 1, 8, 5000},
             {0, 7, 1, 1, 4, 1},
             {1, 7, 1, 1, 8, 5004},
             {2, 7, 1, 1, 8, 5003}},
            -1);
}

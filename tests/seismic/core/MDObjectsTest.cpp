/*
 * Checks the calculation model: variables, objects that hold or compute columns of values, the
 * blocks that own them, and their groups and templates. Setting a formula links the object to the
 * objects and variables its text names. A later change to one of those marks the object as needing
 * refresh, and Calculate or Activate then fills its data again. Because the links are made when
 * the text is set, the tests create the named objects and variables first. Saving and loading,
 * name checks and unit suffixes are covered on the same structures.
 */
#include "MDObjects.h"
#include "MDManager.h"
#include "PelorUnits.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{

// Stands for a missing value in a column of data.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Every row of the output is the first variable plus the first input's row (0 without inputs).
int methodCalls = 0;
// Follows the calling convention of plug-in methods: a negative index asks for all count rows, any
// other index for that row alone. With vars[0] = 2 and no inputs each requested row becomes 2. The
// call counter lets a test prove that the method was not run.
bool addVariable(void *, int32_t index, int32_t count, PMDDataList in, PMDCalcMethodData vars,
                 PMDCalcMethodData out)
{
  ++methodCalls;
  for (int r = 0; r < count; ++r)
    if (index < 0 || index == r)
      out[r] = vars[0] + (in && in[0] ? in[0][r] : 0.0);
  return true;
}

// The values go straight into Data and not through SetData, so preparing an object sends no change
// notice. The block owns the object; the returned pointer is only for access.
TMDObject *native(TMDObjectsBlock &block, const QString &variable, std::vector<double> values)
{
  TMDObject *o = block.CreateNewObject(mdoNative);
  o->Variable = variable;
  o->SetNewName(variable);
  o->Data = std::move(values);
  return o;
}

// The text is resolved inside SetFormula, so whatever it names must already be in the block. Unit
// set null means that the result is stored as calculated.
TMDObject *formula(TMDObjectsBlock &block, const QString &variable, const QString &text)
{
  TMDObject *o = block.CreateNewObject(mdoFormula);
  o->Variable = variable;
  o->SetNewName(variable);
  o->SetFormula(text, nullptr, 0);
  return o;
}

// Each factor says how many of the unit make one metre, so a stored value is multiplied to show
// it: 2 m is 200 cm or 0.002 km. Declare it before the block that uses it, because objects and
// variables keep a pointer to the set.
struct Lengths {
  TPelorUnits units;
  int32_t m, cm, km;
  Lengths()
  {
    units.SetUnitsName(QStringLiteral("Distance"));
    m = units.Add(QStringLiteral("metre"), QStringLiteral("m"), 1);
    cm = units.Add(QStringLiteral("centimetre"), QStringLiteral("cm"), 100);
    km = units.Add(QStringLiteral("kilometre"), QStringLiteral("km"), 0.001);
    units.SetMainUnitID(m);
  }
};

} // namespace

TEST(MDVariable, UnitValuesAndTextsFallBackOutsideTheSet)
{
  TPelorUnits units;
  units.Add(QStringLiteral("base"), QStringLiteral("b"), 1);
  const int32_t milli = units.Add(QStringLiteral("milli"), QStringLiteral("m"), 1000);
  TMDVariables list(nullptr);
  TMDVariable *h = list.Register(QStringLiteral("Height"), QStringLiteral("h"), &units, 2, milli);
  // The variable holds 2 in the base unit, and the factor 1000 makes it 2000.
  EXPECT_DOUBLE_EQ(h->GetSafeUnitValue(milli), 2000);
  EXPECT_EQ(h->GetSafeUnitValueString(milli), QStringLiteral("2000 m"));
  EXPECT_EQ(h->GetSafeUnitFormulaString(milli), QStringLiteral("h[m]"));
  // An ID that is not in the set gives the stored value and leaves the unit suffix out of both
  // texts.
  const int32_t absent = 424242;
  EXPECT_DOUBLE_EQ(h->GetSafeUnitValue(absent), 2);
  EXPECT_EQ(h->GetSafeUnitValueString(absent), QStringLiteral("2"));
  EXPECT_EQ(h->GetSafeUnitFormulaString(absent), QStringLiteral("h"));
  h->SetSafeValue(NaN);
  EXPECT_EQ(h->GetSafeUnitValueString(milli), QString());
}

TEST(MDVariable, RegisterIgnoresLetterCaseAndCheckRegisterCreates)
{
  TMDVariables list(nullptr);
  TMDVariable *h = list.Register(QStringLiteral("Height"), QStringLiteral("h"), nullptr, 2, NoUnitID);
  // "H" finds the variable "h", so nothing is added: the same pointer comes back with the new name
  // and value.
  EXPECT_EQ(list.Register(QStringLiteral("Other"), QStringLiteral("H"), nullptr, 5, NoUnitID), h);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_DOUBLE_EQ(h->Value(), 5);
  EXPECT_EQ(h->Name(), QStringLiteral("Other"));

  // Unlike Register, CheckRegister leaves an existing variable alone: the value stays 5, not 9. A
  // missing one is created with its variable text as its name.
  EXPECT_EQ(list.CheckRegister(QStringLiteral("h"), nullptr, 9, NoUnitID), h);
  EXPECT_DOUBLE_EQ(h->Value(), 5);
  TMDVariable *w = list.CheckRegister(QStringLiteral("w"), nullptr, 3, NoUnitID);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(w->Name(), QStringLiteral("w"));
  EXPECT_EQ(w->Variable(), QStringLiteral("w"));
  EXPECT_DOUBLE_EQ(w->Value(), 3);
}

TEST(MDVariable, ValueChangeReachesUsersAndDeletionUnbindsFormulas)
{
  TMDObjectsBlock block;
  block.SetValuesCount(3);
  TMDVariable *h = block.Variables().Register(QStringLiteral("h"), QStringLiteral("h"), nullptr, 2, NoUnitID);

  TMDObjectInfo info(nullptr);
  info.ObjectType = mdoCalc;
  info.Variable = QStringLiteral("c");
  info.VariablesList = {QStringLiteral("h")};
  // Without a method the object would turn into a formula, so the code has to be set before the
  // object is created.
  info.CalcMethod.Code = &addVariable;
  const int calcIndex = block.CreateObjectFromInfo(&info);
  ASSERT_GE(calcIndex, 0);
  TMDObject *calc = block.Item(calcIndex);
  ASSERT_EQ(calc->ObjectType(), mdoCalc);
  TMDObject *f = formula(block, QStringLiteral("f"), QStringLiteral("h*10"));
  TMDObject *g = formula(block, QStringLiteral("g"), QStringLiteral("h+1"));
  // The calc object is bound through VariablesList, the two formulas through their text.
  ASSERT_EQ(h->RelativeObjects().Count(), 3);

  calc->Activate();
  ASSERT_TRUE(f->Calculate());
  ASSERT_EQ(calc->ValuesCount(), 3);
  // The calc object has no inputs, so its rows are 2 + 0, while f gives 2 * 10.
  EXPECT_DOUBLE_EQ(calc->Data[2], 2);
  EXPECT_DOUBLE_EQ(f->Data[0], 20);
  EXPECT_FALSE(calc->NeedRefresh());

  // g's compiled formula no longer names h, but it is still on h's list until h changes.
  g->Formula = QStringLiteral("1");
  g->Equation()->Prepare(g->Formula);
  // The change marks the remaining users for refresh and drops those whose formula no longer names
  // h. That is why g leaves the list only now.
  h->SetValue(3);
  EXPECT_TRUE(calc->NeedRefresh());
  EXPECT_TRUE(f->NeedRefresh());
  EXPECT_FALSE(h->RelativeObjects().IsObject(g));
  EXPECT_TRUE(h->RelativeObjects().IsObject(f));
  ASSERT_TRUE(f->Calculate());
  EXPECT_DOUBLE_EQ(f->Data[1], 30);

  // Removing the variable makes the formulas that name it incorrect, so f can no longer be
  // calculated although its text is unchanged.
  block.Variables().Remove(h);
  EXPECT_FALSE(f->Equation()->Correct());
  EXPECT_EQ(f->Variables().Count(), 0);
  f->SetNeedRefresh(true);
  EXPECT_FALSE(f->Calculate());
  // The method reads its variables by position: without h it is not called.
  methodCalls = 0;
  calc->SetNeedRefresh(true);
  EXPECT_FALSE(calc->Calculate());
  EXPECT_EQ(methodCalls, 0);
}

TEST(MDObject, FormulaResultIsStoredInTheFormulaUnit)
{
  TMDObjectsBlock block;
  block.SetValuesCount(5);
  TPelorUnits units;
  units.Add(QStringLiteral("base"), QStringLiteral("b"), 1);
  const int32_t kilo = units.Add(QStringLiteral("kilo"), QStringLiteral("k"), 1000);
  TMDObject *o = formula(block, QStringLiteral("f"), QStringLiteral("7"));
  // The second call adds the unit: 7 kilo is 7 / 1000 = 0.007 in the base unit, which is what gets
  // stored. A constant formula fills all five rows of the block.
  o->SetFormula(QStringLiteral("7"), &units, kilo);
  ASSERT_TRUE(o->Calculate());
  ASSERT_EQ(o->ValuesCount(), 5);
  for (double v : o->Data)
    EXPECT_DOUBLE_EQ(v, 0.007);
}

TEST(MDObject, GetDataExtSkipsMissingValues)
{
  // The index may fall between rows or outside the column, and rows without a value are bridged.
  // In {1, NaN, 3, 7} index 1 gives 2, halfway between 1 and 3, and index 2.5 gives 5.
  struct Case {
    std::vector<double> values;
    double index;
    // The style decides what happens beyond the known values. For {NaN, 2, 4} style 0 extends the
    // line, giving 0 at index 0 and 6 at index 3; style 1 holds the nearest value, giving 2 and 4;
    // style 2 gives NaN at index 0. A column with a single value gives that value in the cases
    // listed, whatever the style.
    int style;
    double expected;
  } cases[] = {
      {{1, NaN, 3, 7}, 2.5, 0, 5}, {{1, NaN, 3, 7}, 1, 0, 2}, {{1, NaN, NaN}, 0.5, 0, 1},
      {{1, NaN, NaN}, 5, 1, 1},    {{1, NaN, NaN}, -3, 2, 1}, {{NaN, 2, 4}, 0, 0, 0},
      {{NaN, 2, 4}, 0, 1, 2},      {{NaN, 2, 4}, 0, 2, NaN},  {{NaN, 2, 4}, 2, 0, 4},
      {{NaN, 2, 4}, 3, 0, 6},      {{NaN, 2, 4}, 3, 1, 4},    {{NaN, NaN}, 1, 0, NaN},
  };
  TMDObjectsBlock block;
  TMDObject *o = block.CreateNewObject(mdoNative);
  for (const Case &c : cases) {
    o->Data = c.values;
    const double got = o->GetDataExt(c.index, c.style);
    // NaN is not equal to itself, so a missing result needs its own check.
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(got)) << c.index << " style " << c.style;
    else
      EXPECT_DOUBLE_EQ(got, c.expected) << c.index << " style " << c.style;
  }
}

TEST(MDObject, FormulaReadsOtherObjectsRowByRow)
{
  TMDObjectsBlock block;
  block.SetValuesCount(3);
  TMDObject *x = native(block, QStringLiteral("x"), {1, 2, 3});
  TMDObject *y = formula(block, QStringLiteral("y"), QStringLiteral("x*2+1"));
  // The link is held on both sides: y knows its parent, and x knows whom to mark when it changes.
  EXPECT_TRUE(y->ParentObjects().IsObject(x));
  EXPECT_TRUE(x->ChildObjects().IsObject(y));
  ASSERT_TRUE(y->Calculate());
  EXPECT_EQ(y->Data, (TMDData{3, 5, 7}));
}

TEST(MDObject, CycleIsNotCorrect)
{
  TMDObjectsBlock block;
  block.SetValuesCount(2);
  // The circle can't be written at once, since b does not exist yet. So a starts as a constant and
  // is pointed at b afterwards.
  TMDObject *a = formula(block, QStringLiteral("a"), QStringLiteral("1"));
  TMDObject *b = formula(block, QStringLiteral("b"), QStringLiteral("a+1"));
  EXPECT_TRUE(b->Correct());
  a->SetFormula(QStringLiteral("b+1"), nullptr, 0);
  // Both members of the circle become incorrect, including b, whose own text did not change.
  EXPECT_FALSE(a->Correct());
  EXPECT_FALSE(b->Correct());
  TMDCustomObjects list(ownNone, false);
  // Collecting the parents of a circle has to end and report false, not follow the links for ever.
  EXPECT_FALSE(a->PrepareFullParentObjectsList(list));
  EXPECT_TRUE(a->IsInParentPathID(a->ID()));
}

TEST(MDObject, CalculationChangesPreviewsWithoutKeeping)
{
  TMDObjectsBlock block;
  block.SetValuesCount(3);
  TMDObject *x = native(block, QStringLiteral("x"), {1, 2, 3});
  TMDObject *y = formula(block, QStringLiteral("y"), QStringLiteral("x*2"));
  ASSERT_TRUE(y->Calculate());
  std::vector<bool> changes;
  // The return value is the number of rows that a new calculation would change, and the vector
  // gets one flag for each row.
  EXPECT_EQ(y->CalculationChanges(changes), 0);
  EXPECT_EQ(changes, (std::vector<bool>{false, false, false}));

  x->SetData(1, 5);
  ASSERT_TRUE(y->NeedRefresh());
  // With x = {1, 5, 3} the second row would go from 4 to 10. The preview leaves the old data and
  // the refresh mark as they were, so a real calculation is still due.
  EXPECT_EQ(y->CalculationChanges(changes), 1);
  EXPECT_EQ(changes, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(y->Data, (TMDData{2, 4, 6}));
  EXPECT_TRUE(y->NeedRefresh());
}

TEST(MDObject, CalcWithoutMethodBecomesFormula)
{
  TMDObjectsBlock block;
  EXPECT_EQ(block.CreateNewObject(mdoCalc)->ObjectType(), mdoFormula);

  xml::Document doc;
  xml::Element *root = doc.createRoot(QStringLiteral("Object"));
  root->setAttribute(QStringLiteral("ID"), QStringLiteral("FFFFFF00"));
  root->addChild(QStringLiteral("Object_Type"))->setText(QStringLiteral("calc"));
  TMDObject *o = block.CreateNewObject(mdoNative);
  // The type in the XML replaces the native one. As no method can be found for it, the object ends
  // as a formula and has an equation, which later code can rely on.
  o->LoadFromXML(root);
  EXPECT_EQ(o->ObjectType(), mdoFormula);
  EXPECT_NE(o->Equation(), nullptr);
}

TEST(MDObject, SetInfoDataRefusesAnEmptyName)
{
  TMDObjectsBlock block;
  TMDObject *o = native(block, QStringLiteral("x"), {});
  o->Shortcut = QStringLiteral("X");
  QString warnings;
  // The check comes before any assignment, so a refused call leaves name, shortcut and variable
  // all at their old values.
  EXPECT_EQ(o->SetInfoData(QString(), QStringLiteral("S"), QStringLiteral("v"), nullptr, warnings),
            QStringLiteral("No specified Name"));
  EXPECT_EQ(o->Name(), QStringLiteral("x"));
  EXPECT_EQ(o->Shortcut, QStringLiteral("X"));
  EXPECT_EQ(o->Variable, QStringLiteral("x"));

  // Blanks around the name are cut off before it is stored.
  EXPECT_EQ(
      o->SetInfoData(QStringLiteral(" A "), QStringLiteral("S"), QStringLiteral("v"), nullptr, warnings),
      QString());
  EXPECT_EQ(o->Name(), QStringLiteral("A"));
  EXPECT_EQ(o->Variable, QStringLiteral("v"));
}

TEST(MDObject, ReadOnlySetDataNeitherChangesNorNotifies)
{
  TMDObjectsBlock block;
  TMDObject *o = native(block, QStringLiteral("x"), {1, 2});
  int notified = 0;
  // Counts the notices: the refused write must send none, the accepted one exactly one.
  o->OnChange = [&](TUpdateRefreshEChangeObject *) { ++notified; };
  o->ReadOnly = true;
  o->SetData(0, 9);
  EXPECT_DOUBLE_EQ(o->Data[0], 1);
  EXPECT_EQ(notified, 0);
  o->ReadOnly = false;
  o->SetData(0, 9);
  EXPECT_DOUBLE_EQ(o->Data[0], 9);
  EXPECT_EQ(notified, 1);
}

TEST(MDManager, CheckInfoTrimsAndNamesEveryFault)
{
  TMDManager manager;
  auto *taken = new TMDObjectInfo(&manager);
  taken->ObjectID = -5;
  taken->SetNewName(QStringLiteral("Depth"));
  taken->Variable = QStringLiteral("d");
  manager.Add(taken);

  QString name = QStringLiteral(" A ");
  QString shortcut;
  QString variable = QStringLiteral("2x");
  QString warnings;
  // Name, shortcut and variable are passed by reference, and the trimmed name is written back. All
  // faults are collected and joined by line breaks, so the caller sees both the missing shortcut
  // and the name that starts with a digit.
  EXPECT_EQ(manager.CheckInfo(-1, name, shortcut, variable, warnings),
            QStringLiteral("No specified Shortcut\r\nIncorrect Variable Name (2x)"));
  EXPECT_EQ(name, QStringLiteral("A"));

  name = QStringLiteral("depth");
  shortcut = QStringLiteral("s");
  variable = QStringLiteral("D");
  // Names are compared without regard to letter case. A duplicate name is only a warning, but a
  // duplicate variable is an error, since a formula could not tell the two apart.
  EXPECT_EQ(manager.CheckInfo(-1, name, shortcut, variable, warnings),
            QStringLiteral("Duplicated Variable Name (D)"));
  EXPECT_EQ(warnings, QStringLiteral("Duplicated Name (depth)"));
  // The description itself is no clash.
  EXPECT_EQ(manager.CheckInfo(-5, name, shortcut, variable, warnings), QString());

  // Blanks, brackets and operators have a meaning in formulas: "x*y" would be read as a product,
  // not as one name.
  for (const char *bad : {"a b", "a(", "x*y", "p+q", "m-n", "a/b", "a[1]", "a\\b", "a^2", ""})
    EXPECT_FALSE(IsCorrectVariableName(QString::fromLatin1(bad))) << bad;
  EXPECT_TRUE(IsCorrectVariableName(QStringLiteral("x2_a")));
}

TEST(MDObjectsBlock, ConstantsResolveWithUnitSuffixes)
{
  Lengths lengths;
  TMDObjectsBlock block;
  block.Variables().Register(QStringLiteral("h"), QStringLiteral("h"), &lengths.units, 2, NoUnitID);
  double v = 0;
  // The result is 0 on success, -1 for an unknown name, and otherwise the position of the fault
  // counted from 1. In "h[mm]" the unknown unit starts at 3, and in "h[cm]x" the extra letter
  // stands at 6.
  EXPECT_EQ(block.GetConstant(QStringLiteral("h[cm]"), v), 0);
  EXPECT_DOUBLE_EQ(v, 200);
  EXPECT_EQ(block.GetConstant(QStringLiteral("H"), v), 0);
  EXPECT_DOUBLE_EQ(v, 2);
  EXPECT_EQ(block.GetConstant(QStringLiteral("h[mm]"), v), 3);
  EXPECT_EQ(block.GetConstant(QStringLiteral("h[cm]x"), v), 6);
  EXPECT_EQ(block.GetConstant(QStringLiteral("q"), v), -1);

  // The same suffixes scale another object's values inside a formula.
  block.SetValuesCount(2);
  TMDObject *d = native(block, QStringLiteral("d"), {1, 3});
  d->Units = &lengths.units;
  TMDObject *f = formula(block, QStringLiteral("f"), QStringLiteral("d[cm]+h[km]"));
  ASSERT_TRUE(f->Calculate());
  // The rows are 1 * 100 + 2 * 0.001 = 100.002 and 3 * 100 + 0.002 = 300.002.
  EXPECT_EQ(f->Data, (TMDData{100.002, 300.002}));
}

TEST(MDObjectsBlock, OwnIdentifierDoesNotResolve)
{
  TMDObjectsBlock block;
  TMDObject *x = native(block, QStringLiteral("x"), {});
  native(block, QStringLiteral("y"), {});
  TRPNFunctionInfo f;
  // While an object is set as the one being formed, its own identifier is unknown, which keeps a
  // formula from referring to itself. Other objects still resolve.
  block.SetFormObject(x);
  EXPECT_EQ(block.GetFunction(QStringLiteral("x"), f), -1);
  EXPECT_EQ(block.GetFunction(QStringLiteral("y"), f), 0);
  block.SetFormObject(nullptr);
  x->UpdateParentsList();
  EXPECT_NE(block.CheckFormula(x->ID(), QStringLiteral("y+")), 0);
  // CheckFormula only tests the text: 0 means correct, and x gains no parents from it.
  EXPECT_EQ(block.CheckFormula(x->ID(), QStringLiteral("y*2")), 0);
  EXPECT_EQ(x->ParentObjects().Count(), 0);
}

TEST(MDObjectsBlock, ValuesCountSizesOnlyObjectsHoldingValues)
{
  TMDObjectsBlock block;
  block.SetValuesCount(10);
  TMDObject *full = native(block, QStringLiteral("a"), std::vector<double>(10, 1.0));
  TMDObject *empty = native(block, QStringLiteral("b"), {});
  // The column with values grows from 10 to 12 rows. The empty one stays empty, so it is not
  // mistaken for a column of data.
  block.SetValuesCount(12);
  EXPECT_EQ(full->ValuesCount(), 12);
  EXPECT_EQ(empty->ValuesCount(), 0);
}

TEST(MDObjectsBlock, TemplateKeepsOnlyItsMembers)
{
  TMDObjectsBlock block;
  TMDObject *a = native(block, QStringLiteral("a"), {});
  TMDObject *b = native(block, QStringLiteral("b"), {});
  TMDObject *c = native(block, QStringLiteral("c"), {});
  TMDObject *d = native(block, QStringLiteral("d"), {});
  TMDObjectsGroup *group = block.CreateNewGroup(QStringLiteral("G"));
  for (TMDObject *o : {a, c, d})
    group->Add(o);
  TMDObjectsGroupTemplate tmpl(nullptr);
  tmpl.Assign(group);
  tmpl.SetNewName(QStringLiteral("Renamed"));
  tmpl.Table().Clear();
  tmpl.Table().RegisterObject(a);
  tmpl.Table().RegisterObject(b);
  // The group holds a, c, d and the template a, b. Only a is in both, so c and d are dropped, and
  // b is not added to a group that already exists.
  tmpl.PrepareBlock(&block, true);
  ASSERT_EQ(group->Count(), 1);
  EXPECT_EQ(group->Item(0), a);
  EXPECT_EQ(group->Name(), QStringLiteral("Renamed"));

  // A block without that group gets a new one holding the members it has.
  TMDObjectsBlock other;
  other.Assign(&block);
  other.ClearGroups();
  tmpl.PrepareBlock(&other, true);
  ASSERT_EQ(other.Groups().Count(), 1);
  // Here the group is made new, so it takes both template members, a and b.
  EXPECT_EQ(other.GetGroup(0)->Count(), 2);
}

TEST(MDObjectsBlock, DeletingAnObjectLeavesGroupsAndRefreshesChildren)
{
  TMDObjectsBlock block;
  block.SetValuesCount(2);
  TMDObject *x = native(block, QStringLiteral("x"), {1, 2});
  TMDObject *y = formula(block, QStringLiteral("y"), QStringLiteral("x+1"));
  ASSERT_TRUE(y->Calculate());
  TMDObjectsGroup *g1 = block.CreateNewGroup(QStringLiteral("one"));
  TMDObjectsGroup *g2 = block.CreateNewGroup(QStringLiteral("two"));
  g1->Add(x);
  g2->Add(x);
  g2->Add(y);
  // The removed object leaves both groups. Its child y is marked for refresh and loses the parent
  // link, and since its text still names x, calculating it fails.
  block.Remove(x);
  EXPECT_EQ(g1->Count(), 0);
  EXPECT_EQ(g2->Count(), 1);
  EXPECT_TRUE(y->NeedRefresh());
  EXPECT_EQ(y->ParentObjects().Count(), 0);
  EXPECT_FALSE(y->Calculate());
}

TEST(MDObjectsBlock, GroupWithDatabaseIDKeepsIt)
{
  TMDObjectsBlock block;
  // A group created with a given ID keeps it and gets no GUID. One created by name alone gets a
  // positive ID and a GUID of its own.
  TMDObjectsGroup *g = block.CreateNewGroup(-7, QStringLiteral("db"));
  EXPECT_EQ(g->ID(), -7);
  EXPECT_TRUE(g->GUID().isNull());
  TMDObjectsGroup *n = block.CreateNewGroup(QStringLiteral("run"));
  EXPECT_GT(n->ID(), 0);
  EXPECT_FALSE(n->GUID().isNull());
}

TEST(MDObjectsBlock, SavedBlockLoadsBack)
{
  TMDObjectsBlock block;
  block.SetValuesCount(3);
  block.BlockStyle = mdbsHorizontal;
  block.Variables().Register(QStringLiteral("k"), QStringLiteral("k"), nullptr, 4, NoUnitID);
  // The gap in the middle shows that a missing value survives being written as text.
  TMDObject *x = native(block, QStringLiteral("x"), {1, NaN, 3.25});
  TMDObject *y = formula(block, QStringLiteral("y"), QStringLiteral("x*k"));
  block.CreateNewGroup(QStringLiteral("both"))->Add(y);

  xml::Document doc;
  block.SaveToXML(doc.createRoot(QStringLiteral("Block")));
  // An object without identity is skipped.
  doc.root()
      ->findChild(u"Objects")
      ->addChild(QStringLiteral("Object"))
      ->addChild(QStringLiteral("Formula"))
      ->setText(QStringLiteral("1"));
  xml::Document reread;
  // Goes through the saved bytes, so that the text form is tested and not just the tree in memory.
  ASSERT_TRUE(reread.loadFromData(doc.saveToData()));

  // From fresh tables, as in a new run: identities read from the file must not meet those made here.
  ClearMDIDTables();
  TMDObjectsBlock loaded;
  // A variable present before loading is kept: the count of 2 is this one plus k from the file.
  loaded.Variables().CheckRegister(QStringLiteral("a"), nullptr, 1, NoUnitID);
  loaded.LoadFromXML(reread.root());
  EXPECT_EQ(loaded.Variables().Count(), 2);
  EXPECT_EQ(loaded.ValuesCount(), 3);
  EXPECT_EQ(loaded.BlockStyle, mdbsHorizontal);
  ASSERT_EQ(loaded.Count(), 2);
  // Looked up by GUID, because that identity is the one that carries over between runs.
  TMDObject *lx = loaded.ItemGUID(x->GUID());
  TMDObject *ly = loaded.ItemGUID(y->GUID());
  ASSERT_TRUE(lx && ly);
  EXPECT_EQ(lx->ObjectType(), mdoNative);
  EXPECT_DOUBLE_EQ(lx->Data[2], 3.25);
  EXPECT_TRUE(std::isnan(lx->Data[1]));
  EXPECT_TRUE(ly->ParentObjects().IsObject(lx));
  ASSERT_TRUE(ly->Calculate());
  // 3.25 * 4 = 13 needs both the formula's parent and the loaded variable k.
  EXPECT_DOUBLE_EQ(ly->Data[2], 13);
  ASSERT_EQ(loaded.Groups().Count(), 1);
  EXPECT_EQ(loaded.GetGroup(0)->Count(), 1);
  // Compares pointers: the group has to refer to the loaded object itself, not to a copy.
  EXPECT_EQ(loaded.GetGroup(0)->Item(0), ly);
}

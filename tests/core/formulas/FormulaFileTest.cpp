/*
 * Exercises TFormulaList's loading from and saving to XML against real files in the test's own
 * folder, including the copies kept beside the file and the questions put to the user. A typical
 * test writes a document, queues the replies the load will need, calls LoadFromXML, then compares
 * the resulting list, the channel settings, the recorded messages and the bytes on disk. Replies
 * have to be queued before the load, because the dialogs are answered while it runs. The channels,
 * the interaction recorder and the folder come from the base fixture and are shared by the steps
 * of a test, so state left by one step shapes the next.
 */
#include "FormulaFixtures.h"

#include "FormulaFileBackups.h"
#include "XmlDom.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace
{

using namespace formulatest;

// Builds formula files and reads results back for the tests below. Its paths lie inside dir, so
// the copies made by loading and saving land there too and can be found by name.
class FormulaFile : public FormulaEnvironment
{
protected:
  QString File() const { return dir.filePath(QStringLiteral("CFormula.def")); }
  QString Beside(const QString &name) const { return dir.filePath(name); }

  // A current-form formula element writing the channel given.
  static QByteArray Function(const char *name, int destination, int unitGroup = 6,
                             const char *formula = "qc*2")
  {
    // The unit group fills both OutputUnitGroup and the destination's UnitGroup, so a file built
    // here agrees with itself; a quantity mismatch has to come from the channel list. Texts go in
    // without XML escaping, so a name or formula holding &, < or a quote would break the document.
    return QStringLiteral("<Function Name=\"%1\" Parameter=\"-1\" ClassIgnore=\"-1\" OutputUnitGroup=\"%3\" "
                          "OutputUnit=\"0\"><Destination Number=\"%2\" Name=\"Dest %1\" Shortcut=\"d\" "
                          "UnitGroup=\"%3\" Defined=\"-1\"/><Classification ClassID=\"0\"><Soil_group "
                          "Soil_count=\"1\" Soil_0=\"-1\"><Range From=\"NAN\" To=\"NAN\" Formula=\"%4\"/>"
                          "</Soil_group></Classification></Function>")
        // One call: a name holding "%1" must not be substituted again.
        .arg(QLatin1String(name), QString::number(destination), QString::number(unitGroup),
             QLatin1String(formula))
        .toUtf8();
  }
  void WriteFunctions(std::initializer_list<QByteArray> functions)
  {
    // The Version attribute marks the current form. Without it the load treats the file as an
    // older one and first makes a timestamped copy, as the tests on older files show.
    QByteArray content = "<?xml version=\"1.0\"?><Functions Version=\"CPTFormula_100\">";
    for (const QByteArray &f : functions)
      content += f;
    WriteFile(File(), content + "</Functions>");
  }
  // Keeps list order, so comparing the result checks count, order and names at once.
  QStringList Names(const TFormulaList &list) const
  {
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
      names << list.Get(i)->Name;
    return names;
  }
  QStringList Shown() const
  {
    QStringList texts;
    for (const auto &s : interaction.shown)
      texts << s.text;
    return texts;
  }
};

// Checks the written XML first and the reloaded list second, so that a writer and a reader sharing
// the same mistake cannot pass by agreeing with each other.
TEST_F(FormulaFile, SavedFormulasReadBackAsTheyWere)
{
  TFormulaList list;
  // Holds characters that XML must escape, plus a "%1" that a later arg() call would replace.
  auto f = NewFormula(QStringLiteral("Cone & <ratio> \"%1\""));
  f->SetSelectedParameter(1);
  f->IgnoreClass = false;
  f->StopOnCritical = false;
  f->SetOutputUnitGroup(6);
  f->SetOutputUnit(1);
  TSoilsGroup *group = AddGroup(f->GetClassSettings(9), {3, 5, 7});
  // Both limits are compared for exact equality after reloading, so the text in the file has to
  // carry enough digits to give back the same doubles.
  AddRange(group, 0.1, 2.5e-7, QStringLiteral("qc*1000/(fs+1)"));
  AddRange(group, NaN, 1e20, QStringLiteral("fs"));
  // A group without soils must come back as an empty group, not vanish.
  AddGroup(f->GetClassSettings(5), {});
  auto g = NewFormula(QStringLiteral("Second"));
  g->Destination.Number = 251;
  g->CriticalErrorValue = -1.5;
  list.Add(std::move(f));
  list.Add(std::move(g));
  ASSERT_TRUE(list.SaveToXML(File()));

  xml::Document doc;
  ASSERT_TRUE(doc.loadFromFile(File()));
  EXPECT_EQ(doc.root()->attribute(u"Version"), QStringLiteral("CPTFormula_100"));
  const xml::Element *first = doc.root()->child(0);
  QStringList order;
  for (const auto &a : first->attributes())
    order << a.name();
  EXPECT_EQ(order.join(u','),
            QStringLiteral("Name,Parameter,ClassIgnore,OutputUnitGroup,OutputUnit,StopOnCritical,"
                           "CriticalErrorValue"));
  // The attribute is present, as the order above shows, but holds no text: this is how a NaN error
  // value is stored, and it reads back as NaN below. Range limits differ and spell out NAN.
  EXPECT_EQ(first->attribute(u"CriticalErrorValue"), QString());
  EXPECT_EQ(first->attribute(u"ClassIgnore"), QStringLiteral("0"));
  EXPECT_EQ(first->child(0)->name(), QStringLiteral("Destination"));
  EXPECT_EQ(first->childCount(), 1 + 12); // the destination and every classification entry
  // Child 0 is the destination, so child 7 is the seventh classification entry; the entry for
  // class 9 sits there, which means class IDs are not positions. Child 1 of its group is the
  // second range, from NaN to 1e20.
  const xml::Element *range = first->child(7)->findChild(u"Soil_group")->child(1);
  EXPECT_EQ(range->attribute(u"From"), QStringLiteral("NAN"));
  EXPECT_EQ(range->attribute(u"To"), QStringLiteral("1E20"));

  TFormulaList back;
  ASSERT_TRUE(back.LoadFromXML(File(), true));
  ASSERT_EQ(back.Count(), 2);
  const TConditionalFormula *r = back.Get(0);
  EXPECT_EQ(r->Name, QStringLiteral("Cone & <ratio> \"%1\""));
  EXPECT_EQ(r->SelectedParameter(), 1);
  EXPECT_FALSE(r->IgnoreClass);
  EXPECT_FALSE(r->StopOnCritical);
  EXPECT_TRUE(std::isnan(r->CriticalErrorValue));
  EXPECT_EQ(r->OutputUnit(), 1);
  EXPECT_EQ(r->Destination.Number, 250);
  EXPECT_EQ(r->Destination.Name, QStringLiteral("Result"));
  EXPECT_EQ(r->Classification[0]->SoilGroups.size(), 1u);
  ASSERT_EQ(r->GetClassSettings(9)->SoilGroups.size(), 1u);
  const TSoilsGroup *rg = r->GetClassSettings(9)->SoilGroups[0].get();
  EXPECT_EQ(rg->SoilList, (std::vector<int>{3, 5, 7}));
  ASSERT_EQ(rg->Ranges.Count(), 2);
  EXPECT_EQ(rg->Ranges.Get(0)->FValueFrom, 0.1);
  EXPECT_EQ(rg->Ranges.Get(0)->FValueTo, 2.5e-7);
  // Equals the parameter selected on the formula before its ranges were added.
  EXPECT_EQ(rg->Ranges.Get(0)->FParameter, 1);
  EXPECT_EQ(rg->Ranges.Get(0)->Formula, QStringLiteral("qc*1000/(fs+1)"));
  EXPECT_TRUE(std::isnan(rg->Ranges.Get(1)->FValueFrom));
  EXPECT_EQ(rg->Ranges.Get(1)->FValueTo, 1e20);
  ASSERT_EQ(r->GetClassSettings(5)->SoilGroups.size(), 1u);
  EXPECT_TRUE(r->GetClassSettings(5)->SoilGroups[0]->SoilList.empty());
  EXPECT_EQ(back.Get(1)->CriticalErrorValue, -1.5);
  // The two formulas use different channels, 250 and 251, both acceptable, so nothing needs to be
  // asked or reported.
  EXPECT_TRUE(interaction.shown.empty());
}

// Separates two outcomes: a missing required attribute drops the whole formula, while an
// unreadable value falls back to a default and the formula stays.
TEST_F(FormulaFile, UnreadableValuesAndMissingAttributes)
{
  WriteFile(File(),
            "<Functions Version=\"CPTFormula_100\">"
            "<Function Name=\"NoParameter\" ClassIgnore=\"0\"/>"
            "<Function Name=\"NoClassIgnore\" Parameter=\"1\"/>"
            "<Function Name=\"Odd\" Parameter=\"x\" ClassIgnore=\"True\" StopOnCritical=\"False\" "
            "CriticalErrorValue=\"abc\" OutputUnitGroup=\"6\" OutputUnit=\"99\">"
            "<Destination Number=\"250\" Defined=\"-1\" UnitGroup=\"6\"/>"
            "<Classification><Soil_group Soil_count=\"1\" Soil_0=\"4\"/></Classification>"
            "<Classification ClassID=\"9\"><Soil_group Soil_count=\"3\" Soil_0=\"4\" Soil_2=\"6\">"
            "<Range From=\"inf\" To=\"x\" Formula=\"1\"/><Range From=\"1\" Formula=\"2\"/></Soil_group>"
            "<Soil_group Soil_count=\"2000000000\" Soil_1=\"8\"/></Classification>"
            "<Classification ClassID=\"77\"><Soil_group/></Classification></Function>"
            "<Function Name=\"NoSoilCount\" Parameter=\"1\" ClassIgnore=\"0\"><Classification ClassID=\"9\">"
            "<Soil_group/></Classification></Function></Functions>");
  TFormulaList list;
  ASSERT_TRUE(list.LoadFromXML(File(), false));
  // NoParameter, NoClassIgnore and NoSoilCount each lack one required attribute and are left out,
  // yet the load as a whole succeeds.
  ASSERT_EQ(Names(list), QStringList{QStringLiteral("Odd")});
  const TConditionalFormula *f = list.Get(0);
  EXPECT_EQ(f->SelectedParameter(), -1);
  EXPECT_TRUE(f->IgnoreClass);
  EXPECT_FALSE(f->StopOnCritical);
  // Text that is no number gives 0, unlike the empty text of a saved NaN.
  EXPECT_EQ(f->CriticalErrorValue, 0);
  EXPECT_EQ(f->OutputUnit(), 0); // not a unit of pressure: the base unit
  // The classification without a ClassID is ignored instead of falling into entry 0. The one for
  // class 77 is ignored as well: its group lacks Soil_count, which costs NoSoilCount its place
  // under class 9 but does no harm here.
  EXPECT_TRUE(f->Classification[0]->SoilGroups.empty());
  ASSERT_EQ(f->GetClassSettings(9)->SoilGroups.size(), 2u);
  const TSoilsGroup *g = f->GetClassSettings(9)->SoilGroups[0].get();
  // The count is 3 but Soil_1 is missing, so the gap is skipped and soils 4 and 6 move together.
  EXPECT_EQ(g->SoilList, (std::vector<int>{4, 6}));
  // The second range has no To and is dropped; the first has an unreadable To, which becomes 0.
  ASSERT_EQ(g->Ranges.Count(), 1);
  EXPECT_TRUE(std::isinf(g->Ranges.Get(0)->FValueFrom));
  EXPECT_EQ(g->Ranges.Get(0)->FValueTo, 0);
  // Two billion soils are declared and one is given. The list must follow the attributes present;
  // sizing it by the count would demand gigabytes.
  EXPECT_EQ(f->GetClassSettings(9)->SoilGroups[1]->SoilList, std::vector<int>{8});
}

TEST_F(FormulaFile, EverySaveKeepsTheFileBeforeItInFiveRotatingCopies)
{
  TFormulaList list;
  list.Add(NewFormula());
  // The first save finds no file to keep, so seven saves make six copies, one more than the five
  // places, and the oldest has to go.
  for (int save = 1; save <= 7; ++save) {
    list.Get(0)->Name = QStringLiteral("v%1").arg(save);
    ASSERT_TRUE(list.SaveToXML(File())) << save;
  }
  // Gives an empty name when the file does not load or does not hold exactly one formula, so a
  // missing copy shows up as a failed comparison instead of an access to an absent formula.
  auto nameIn = [&](const QString &file) {
    TFormulaList copy;
    return copy.LoadFromXML(file, false) && copy.Count() == 1 ? copy.Get(0)->Name : QString();
  };
  EXPECT_EQ(nameIn(File()), QStringLiteral("v7"));
  // Number 1 is the oldest copy and 5 the newest: after v7 is written, CFormula.1 holds v2 and
  // CFormula.5 holds v6, while v1 is gone.
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(nameIn(Beside(QStringLiteral("CFormula.%1").arg(n))), QStringLiteral("v%1").arg(n + 1)) << n;
  EXPECT_FALSE(QFileInfo::exists(Beside(QStringLiteral("CFormula.6"))));

  EXPECT_FALSE(list.SaveToXML(QString()));
  // A folder in the place of the next copy stops the save and leaves the file as it was.
  const QByteArray before = ReadFile(File());
  ASSERT_TRUE(QFile::remove(Beside(QStringLiteral("CFormula.1"))));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("CFormula.1")));
  // Differs from the v7 on disk, so a save that went through in spite of the folder would change
  // the bytes compared below.
  list.Get(0)->Name = QStringLiteral("v8");
  EXPECT_FALSE(list.SaveToXML(File()));
  EXPECT_EQ(ReadFile(File()), before);
}

// The older form names the channel number Channel and writes Unit_group and Unit_base. Loading it
// must leave the file alone, put an identical copy beside it and still yield a usable destination.
TEST_F(FormulaFile, FileWithoutVersionIsCopiedAndItsOlderDestinationRead)
{
  const QByteArray old =
      "<Functions><Function Name=\"Old\" Parameter=\"-1\" ClassIgnore=\"-1\">"
      "<Destination Channel=\"260\" Name=\"Res\" Shortcut=\"r\" Unit_group=\"6\" Unit_base=\"1\" "
      "Min=\"0\" Max=\"10\" Grid=\"2\" Color=\"clRed\" AltColor=\"255\" Style=\"2\" Width=\"3\"/>"
      "<Classification ClassID=\"0\"><Soil_group Soil_count=\"1\" Soil_0=\"-1\">"
      "<Range From=\"NAN\" To=\"NAN\" Formula=\"qc*2\"/></Soil_group></Classification>"
      "</Function></Functions>";
  WriteFile(File(), old);
  TFormulaList list;
  ASSERT_TRUE(list.LoadFromXML(File(), false));
  ASSERT_EQ(list.Count(), 1);
  const TCPTChannelSettings &d = list.Get(0)->Destination;
  EXPECT_EQ(d.Number, 260);
  EXPECT_EQ(d.Name, QStringLiteral("Res"));
  EXPECT_EQ(d.UnitGroup(), 6);
  EXPECT_EQ(d.DisplayUnit(), 1);
  EXPECT_EQ(d.Maximum, 10);
  EXPECT_EQ(d.Step, 2);
  // Colours keep red in the lowest byte, so the name clRed and the decimal 255 give the same
  // value, 0x0000FF.
  EXPECT_EQ(d.Line.Color(), 0x0000FF);
  EXPECT_EQ(d.AltLine.Color(), 255);
  EXPECT_EQ(d.Line.Style(), psDot);
  // The file says Width 3, but that attribute comes after AltStyle in reading order and is not
  // reached, so the width stays at 0.2. Style comes before it and is read as 2, psDot.
  EXPECT_EQ(d.Line.Width(), 0.2) << "reading stops at the missing AltStyle";
  // The older form has no Defined attribute; a destination read from it counts as defined.
  EXPECT_TRUE(d.Defined);
  EXPECT_EQ(ReadFile(File()), old) << "the file stays in its form until the list is written";
  const QStringList copies = QDir(dir.path()).entryList({QStringLiteral("CFormula.def_*.backup")});
  ASSERT_EQ(copies.size(), 1);
  EXPECT_EQ(ReadFile(Beside(copies[0])), old);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^CFormula\\.def_\\d{8}_\\d{6}\\.backup$"))
                  .match(copies[0])
                  .hasMatch());

  // Written once, the destination stays.
  ASSERT_TRUE(list.SaveToXML(File()));
  TFormulaList again;
  ASSERT_TRUE(again.LoadFromXML(File(), false));
  EXPECT_EQ(again.Get(0)->Destination.Number, 260);
  EXPECT_EQ(again.Get(0)->Destination.Name, QStringLiteral("Res"));
}

TEST_F(FormulaFile, TimestampedCopyNeverFailsOnANameThatIsTaken)
{
  const QString file = File();
  WriteFile(file, "<Functions/>");
  // A fixed time makes the name predictable: 31 January 2024, 15:45:02 becomes 20240131_154502.
  const QDateTime now(QDate(2024, 1, 31), QTime(15, 45, 2));
  const QString taken = Beside(QStringLiteral("CFormula.def_20240131_154502.backup"));
  WriteFile(taken, "someone else's");
  EXPECT_EQ(formulas::KeepTimestampedCopy(file, now),
            Beside(QStringLiteral("CFormula.def_20240131_154502_2.backup")));
  // The file already using the name keeps its content; the new copy moves on to the suffix _2.
  EXPECT_EQ(ReadFile(taken), "someone else's");
  EXPECT_EQ(ReadFile(Beside(QStringLiteral("CFormula.def_20240131_154502_2.backup"))), "<Functions/>");
  // The same content a second time within the second needs no further copy.
  EXPECT_EQ(formulas::KeepTimestampedCopy(file, now),
            Beside(QStringLiteral("CFormula.def_20240131_154502_2.backup")));

  // Loading: every name of the next seconds is taken by other files, and the load still succeeds.
  const QByteArray content = "<Functions><Function Name=\"A\" Parameter=\"-1\" ClassIgnore=\"-1\">"
                             "<Destination Channel=\"250\"/></Function></Functions>";
  WriteFile(file, content);
  // The load takes its time from the real clock, so the test cannot know the exact second.
  // Occupying the names of this second and the next four makes a collision certain unless the load
  // starts five seconds late.
  const QDateTime start = QDateTime::currentDateTime();
  for (int s = 0; s < 5; ++s)
    WriteFile(file + u'_' + start.addSecs(s).toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                  QStringLiteral(".backup"),
              "other");
  TFormulaList list;
  EXPECT_TRUE(list.LoadFromXML(file, false));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_TRUE(interaction.shown.empty());
}

TEST_F(FormulaFile, FailedLoadNeverLeadsToSavingOverTheUsersFile)
{
  struct Case {
    const char *what;
    QByteArray content;
    // Formulas left in the list after the failure. The cut document gives 0 although A is complete
    // in it, since the XML as a whole cannot be parsed; the bad colour in B gives 1, because A was
    // read before it.
    int formulasKept;
  };
  const Case cases[] = {
      {"cut document", "<Functions Version=\"CPTFormula_100\">" + Function("A", 250) + "<Function Name=", 0},
      {"unreadable colour",
       "<Functions><Function Name=\"A\" Parameter=\"-1\" ClassIgnore=\"-1\"><Destination "
       "Channel=\"250\"/></Function>"
       "<Function Name=\"B\" Parameter=\"-1\" ClassIgnore=\"-1\"><Destination "
       "Channel=\"251\" Name=\"n\" Shortcut=\"s\" Unit_group=\"6\" Unit_base=\"0\" Min=\"0\" "
       "Max=\"1\" Grid=\"1\" Color=\"notacolour\"/></Function></Functions>",
       1},
  };
  for (const Case &c : cases) {
    // Starts each case with an empty folder, or the .damaged file of the previous case would push
    // the next one to another name.
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    interaction.shown.clear();
    WriteFile(File(), c.content);
    TFormulaList list;
    EXPECT_FALSE(list.LoadFromXML(File(), true)) << c.what;
    EXPECT_EQ(list.Count(), c.formulasKept) << c.what;
    // The failed load itself must not touch the file; only the later save moves things.
    EXPECT_EQ(ReadFile(File()), c.content) << c.what;

    // The editor saves the list it has: the user's file is kept aside first, and said so.
    list.Add(NewFormula(QStringLiteral("New")));
    ASSERT_TRUE(list.SaveToXML(File())) << c.what;
    EXPECT_EQ(ReadFile(Beside(QStringLiteral("CFormula.def.damaged"))), c.content) << c.what;
    ASSERT_EQ(interaction.shown.size(), 1u) << c.what;
    EXPECT_TRUE(interaction.shown[0].text.contains(QStringLiteral("CFormula.def.damaged"))) << c.what;
    // From then on the list saves as usual.
    ASSERT_TRUE(list.SaveToXML(File()));
    EXPECT_FALSE(QFileInfo::exists(Beside(QStringLiteral("CFormula.def.damaged2"))));
    EXPECT_EQ(interaction.shown.size(), 1u);
  }

  // A missing file has nothing to protect; a wrong root is protected like a damaged document.
  TFormulaList list;
  EXPECT_FALSE(list.LoadFromXML(Beside(QStringLiteral("none.def")), true));
  WriteFile(File(), "<Other/>");
  EXPECT_FALSE(list.LoadFromXML(File(), true));
  ASSERT_TRUE(list.SaveToXML(File()));
  // The folder was not emptied after the last case, so CFormula.def.damaged is still taken and the
  // name gets a 2.
  EXPECT_EQ(ReadFile(Beside(QStringLiteral("CFormula.def.damaged2"))), "<Other/>");
}

TEST_F(FormulaFile, DestinationBelowTheUserChannelsIsConvertedAndTheFileWrittenBack)
{
  WriteFunctions({Function("Low", 150), Function("Kept", 250)});
  const QByteArray before = ReadFile(File());
  // "Low" is read first, when 250, 251 and 260 are all free pressure channels.
  interaction.queueChoice(1);
  TFormulaList list;
  ASSERT_TRUE(list.LoadFromXML(File(), true));
  ASSERT_EQ(interaction.prompts.size(), 1);
  EXPECT_TRUE(interaction.prompts[0].startsWith(QStringLiteral("Formula conversion settings")));
  EXPECT_TRUE(interaction.prompts[0].contains(QStringLiteral("Low")));
  ASSERT_EQ(Names(list), (QStringList{QStringLiteral("Low"), QStringLiteral("Kept")}));
  EXPECT_EQ(list.Get(0)->Destination.Number, 251);
  EXPECT_EQ(list.Get(0)->OutputUnitGroup(), 6);
  EXPECT_TRUE(interaction.shown.empty());

  // A second list reads the file again to show that the conversion reached the disk, not just the
  // list in memory.
  TFormulaList written;
  ASSERT_TRUE(written.LoadFromXML(File(), false));
  EXPECT_EQ(written.Get(0)->Destination.Number, 251);
  // The write-back goes through the normal save, so the unconverted file survives as the first
  // rotating copy.
  EXPECT_EQ(ReadFile(Beside(QStringLiteral("CFormula.1"))), before);

  // Declining the conversion discards the formula after asking, and the file is written without it.
  WriteFunctions({Function("Low", 150), Function("Kept", 250)});
  interaction.prompts.clear();
  // A choice of -1 declines. Answering No to the confirmation brings the choice back, so two
  // choices and two answers are consumed before the formula is dropped.
  interaction.queueChoice(-1);
  interaction.queueAnswer(ui::No); // back to the choice
  interaction.queueChoice(-1);
  interaction.queueAnswer(ui::Yes);
  ASSERT_TRUE(list.LoadFromXML(File(), true));
  EXPECT_EQ(interaction.prompts.size(), 2);
  // The list still held the formulas of the first load; loading replaces them instead of adding to
  // them.
  EXPECT_EQ(Names(list), QStringList{QStringLiteral("Kept")});
  // The first half showed no message, so these two are the confirmation asked twice.
  ASSERT_EQ(interaction.shown.size(), 2u);
  EXPECT_EQ(interaction.shown[1].text,
            QStringLiteral(
                "Formula \"Low\" cannot be converted and will be discarded.\n\rAre you sure to continue?"));
  ASSERT_TRUE(written.LoadFromXML(File(), false));
  EXPECT_EQ(Names(written), QStringList{QStringLiteral("Kept")});
}

// Formulas are checked in file order: "First" already holds channel 250 when the second one claims
// it, so the later one is questioned.
TEST_F(FormulaFile, LaterOfTwoFormulasWithOneDestinationIsReportedFirst)
{
  // Names with format characters reach the user unchanged.
  WriteFunctions({Function("First", 250), Function("Second 100% %1 %s", 250)});
  interaction.queueChoice(-1);
  interaction.queueAnswer(ui::Ok);  // the message
  interaction.queueAnswer(ui::Yes); // discard
  TFormulaList list;
  ASSERT_TRUE(list.LoadFromXML(File(), true));
  EXPECT_EQ(Names(list), QStringList{QStringLiteral("First")});
  ASSERT_EQ(interaction.shown.size(), 2u);
  // The doubled full stop is expected: the reason ends with one and the surrounding sentence adds
  // its own.
  EXPECT_EQ(interaction.shown[0].text,
            QStringLiteral("Formula \"Second 100% %1 %s\": Destination channel cannot be destination "
                           "another formula.. Please select different destination channel"));
  EXPECT_EQ(interaction.shown[1].text,
            QStringLiteral("Formula \"Second 100% %1 %s\" cannot be converted and will be "
                           "discarded.\n\rAre you sure to continue?"));
}

// Each case spoils channel 250 in one way, expects the matching reason in the first message, and
// moves the formula to 251.
TEST_F(FormulaFile, DestinationProblemsAreReportedWithTheirReasons)
{
  struct Case {
    const char *reason;
    std::function<void(TCPTChannelList &)> arrange;
  };
  // The two mean value cases share a text but differ in direction: in one, channel 250 has a mean
  // destination of its own; in the other, channel 1 names 250 as its mean destination.
  const Case cases[] = {
      {"Destination channel cannot be system channel.",
       [](TCPTChannelList &c) { c.GetByNumber(250)->SystemChannel = true; }},
      {"Destination channel cannot be result of mean values another channel.",
       [](TCPTChannelList &c) { c.GetByNumber(250)->MeanDestination = 12; }},
      {"Destination channel cannot be result of mean values another channel.",
       [](TCPTChannelList &c) { c.GetByNumber(1)->MeanDestination = 250; }},
      {"Output formaula quantity is different than destination channel settings",
       [](TCPTChannelList &c) { c.GetByNumber(250)->SetUnitGroup(2); }},
  };
  for (const Case &c : cases) {
    c.arrange(channels);
    WriteFunctions({Function("F", 250)});
    interaction.shown.clear();
    interaction.queueAnswer(ui::Ok);
    // A quantity mismatch brings one more question than the other reasons, and the answer No leads
    // on to the choice of a channel.
    if (QByteArray(c.reason).startsWith("Output"))
      interaction.queueAnswer(ui::No); // no correction of the channel
    // Channel 250 is not offered here, so position 0 is 251.
    interaction.queueChoice(0);        // 251 instead
    TFormulaList list;
    ASSERT_TRUE(list.LoadFromXML(File(), true)) << c.reason;
    ASSERT_FALSE(interaction.shown.empty()) << c.reason;
    EXPECT_EQ(interaction.shown[0].text,
              QStringLiteral("Formula \"F\": %1. Please select different destination channel")
                  .arg(QLatin1String(c.reason)));
    ASSERT_EQ(list.Count(), 1) << c.reason;
    EXPECT_EQ(list.Get(0)->Destination.Number, 251) << c.reason;
    // The channels outlive each pass of the loop. Whatever any case changed is put back, or the
    // next case would report the wrong reason.
    channels.GetByNumber(250)->SystemChannel = false;
    channels.GetByNumber(250)->SetUnitGroup(6);
    channels.GetByNumber(250)->MeanDestination = -1;
    channels.GetByNumber(1)->MeanDestination = -1;
  }
}

// Answering Yes changes the channel to suit the formula, from unit group 2 to 6, so the formula
// keeps channel 250 and no other channel has to be chosen.
TEST_F(FormulaFile, ChannelOfAnotherQuantityIsCorrectedOnRequest)
{
  channels.GetByNumber(250)->SetUnitGroup(2);
  WriteFunctions({Function("F", 250)});
  interaction.queueAnswer(ui::Ok);
  interaction.queueAnswer(ui::Yes);
  TFormulaList list;
  ASSERT_TRUE(list.LoadFromXML(File(), true));
  ASSERT_EQ(interaction.shown.size(), 2u);
  EXPECT_EQ(interaction.shown[1].text,
            QStringLiteral("Would you like to correct channel definition to fit formula settings?"));
  EXPECT_EQ(channels.GetByNumber(250)->UnitGroup(), 6);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_TRUE(interaction.prompts.isEmpty());
}

TEST_F(FormulaFile, UndefinedDestinationChannelTakesTheFormulasDefinition)
{
  TCPTChannelSettings *d = channels.GetByNumber(260);
  d->Defined = false;
  // The formula's Destination element carries no such attribute, so this value shows that defining
  // the channel from the file leaves the rest of its settings in place.
  d->Variable = QStringLiteral("kept");
  WriteFunctions({Function("F", 260)});
  TFormulaList list;
  ASSERT_TRUE(list.LoadFromXML(File(), true));
  EXPECT_TRUE(d->Defined);
  EXPECT_EQ(d->Name, QStringLiteral("Dest F"));
  EXPECT_EQ(d->Variable, QStringLiteral("kept"));
  EXPECT_TRUE(interaction.shown.empty());
  // The second argument names a formula to leave out of the search, so a formula can be checked
  // against the others without finding itself.
  EXPECT_EQ(list.IsFunctionDestination(260, nullptr), list.Get(0));
  EXPECT_EQ(list.IsFunctionDestination(260, list.Get(0)), nullptr);
}

TEST_F(FormulaFile, ConversionDialogOfTheProgramReplacesTheQuestion)
{
  int asked = 0;
  // Once set, this function is called in place of the built-in choice; it puts the new channel
  // into the formula and returns true to accept it. It refers to the local counter, so it must not
  // be called after the test has ended.
  FormulaConversionDialog() = [&](TConditionalFormula &f, const TFormulaList &) {
    ++asked;
    f.Destination.Number = 260;
    return true;
  };
  WriteFunctions({Function("F", 120)});
  TFormulaList list;
  ASSERT_TRUE(list.LoadFromXML(File(), false));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(list.Get(0)->Destination.Number, 260);
  EXPECT_TRUE(interaction.prompts.isEmpty());
}

TEST_F(FormulaFile, FileOperationsSwitchedOffDoNothing)
{
  // A valid file, so the failing load below can only come from the switch.
  WriteFunctions({Function("F", 250)});
  TFormulaList::FileOperations = false;
  TFormulaList list;
  EXPECT_FALSE(list.LoadFromXML(File(), true));
  list.Add(NewFormula());
  EXPECT_FALSE(list.SaveToXML(Beside(QStringLiteral("other.def"))));
  // The switch is static and would stay off for later tests. The checks before this line are
  // EXPECTs, which do not leave the test early, so it is reached even when one fails.
  TFormulaList::FileOperations = true;
  // Only the formula added by hand: the refused load contributed nothing.
  EXPECT_EQ(list.Count(), 1);
  EXPECT_FALSE(QFileInfo::exists(Beside(QStringLiteral("other.def"))));
}

} // namespace

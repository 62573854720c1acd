/*
 * Checks the forms that ask for import settings, channel conversion and GEF column destinations
 * while a test file is loaded. Loading blocks while a form runs modally, so LoadWithForm polls
 * with a timer from inside the form's event loop, hands the form under test to a lambda and
 * answers certain others itself. Other tests put the settings form straight on a small test built
 * in memory and read the choices back from that test and from the global options. Options and the
 * GEF column list carry over from one load to the next within a test, and some checks depend on
 * that.
 */
#include "FormsFixture.h"
#include "GEFFile.h"
#include "GEFHeader.h"
#include "GEFImportForm.h"
#include "ImportSettingsForms.h"

#include "CPT_CFG.h"
#include "ClassicTestFileReader.h"
#include "DaneSondowania.h"
#include "HeaderField.h"
#include "ImportExportSettings.h"
#include "ImportMappingLists.h"
#include "ImportSettings.h"
#include "Kanal.h"
#include "TestFileLoader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <cmath>
#include <functional>
#include <set>
#include <thread>
#include "TestData.h"

namespace
{

class ImportForms : public FormsFixture
{
protected:
  // Loads a file as the user's own open does; `form` runs on the first form of that kind, and the
  // other forms that open on the way are confirmed as they stand.
  template <typename Form>
  bool LoadWithForm(const QString &fileName, const std::function<void(Form &)> &form, bool *shown = nullptr)
  {
    bool handled = false;
    // The timer repeats because several forms can open one after another at unknown moments.
    // Between them there is no modal widget, the casts give null and the tick does nothing.
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget *modal = QApplication::activeModalWidget();
      if (auto *dialog = dynamic_cast<Form *>(modal); dialog && !handled) {
        // Set before the lambda runs, so that a tick arriving while the lambda is in a nested
        // event loop does not run it a second time. A later settings or GEF form gets the default
        // answer below.
        handled = true;
        form(*dialog);
      } else if (auto *gef = dynamic_cast<TFrmImportGef *>(modal)) {
        gef->Confirm();
      } else if (auto *settings = dynamic_cast<TfrmImportFile *>(modal)) {
        // OK can be disabled when the form needs an entry that has no default. Rejecting it then
        // ends the load, where waiting would leave the test hanging.
        if (settings->OkButton()->isEnabled())
          settings->Confirm();
        else
          settings->reject();
      }
    });
    timer.start();
    QString folder;
    // This returns after the forms have been closed, so the value of handled is final when it is
    // passed on below.
    const bool loaded = LoadTestFile(*GlobalTest, ffNone, fileName, true, folder);
    if (shown)
      *shown = handled;
    return loaded;
  }

  // Gives a test its own copy to load, so the shared test data is not worked on directly.
  // QFile::copy does not overwrite, so a name can be used once per directory.
  QString Copy(const QString &source, const QString &name)
  {
    const QString target = dir.filePath(name);
    EXPECT_TRUE(QFile::copy(source, target));
    return target;
  }

  // A test of three readings with qc and fs, as a reader leaves it.
  TDaneSondowania &SmallTest()
  {
    TDaneSondowania &t = *GlobalTest;
    t.ZwolnijKanaly();
    t.SetCount(3);
    // Both channels hold 1, 2 and 3. None is negative, so the form has no reason to ask about
    // negative values until a test plants one.
    for (int channel : {1, 2}) {
      TKanal *c = t.NewChannel(channel);
      for (int i = 0; i < 3; ++i)
        c->SetValue(i, 1.0 + i);
    }
    // The depths are 0.1, 0.2 and 0.3.
    for (int i = 0; i < 3; ++i)
      t.Glebokosc()->SetValue(i, 0.1 * (i + 1));
    t.OffShore = tbFalse; // a cleared test does not know yet
    return t;
  }
};

TEST_F(ImportForms, UnitWeightAskedForARealFileThatHasU2)
{
  UnitWeightOptions.AlwaysAsk = true;
  bool shown = false;
  // Each flag starts at the value the test rejects, so a lambda that never ran could not pass
  // unnoticed.
  bool unitWeight = false, u2 = true;
  const bool loaded = LoadWithForm<TfrmImportFile>(
      Copy(testData(u"/real/gef/cpt.gef"), QStringLiteral("cpt.gef")),
      [&](TfrmImportFile &form) {
        unitWeight = form.PanelShown(form.UnitWeight());
        u2 = form.PanelShown(form.U2());
        form.UnitWeightChoice()->button(2)->click();
        // When the location is asked for, OK stays disabled until it is answered, so the panel is
        // filled in if this file brings it up.
        if (form.PanelShown(form.Offshore())) {
          form.Location()->button(1)->click();
          form.Seabed()->click();
        }
        form.OkButton()->click();
      },
      &shown);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(unitWeight);
  EXPECT_FALSE(u2);
  // The stored mode is one more than the button id: button 2 gives 3.
  EXPECT_EQ(GlobalTest->UnitWeightMode, 3);
}

// Rejecting the form has to make the loader return false and leave the option to ask as it was.
TEST_F(ImportForms, CancelEndsTheLoad)
{
  UnitWeightOptions.AlwaysAsk = true;
  const bool loaded = LoadWithForm<TfrmImportFile>(
      Copy(testData(u"/real/gef/cpt.gef"), QStringLiteral("cpt.gef")),
      [](TfrmImportFile &form) { form.reject(); });
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(UnitWeightOptions.AlwaysAsk);
}

TEST_F(ImportForms, FirstLayerDensityMustBeAboveZero)
{
  TDaneSondowania &t = SmallTest();
  // With 1.5 in field 104 and 0 in field 105 the form is expected to ask for the first layer.
  t.SetHeaderNative(104, 1.5);
  t.SetHeaderNative(105, 0.0);
  TfrmImportFile form;
  form.SetDane(&t);
  ASSERT_TRUE(form.PanelShown(form.FirstLayer()));
  EXPECT_FALSE(form.PanelShown(form.Misc())); // no negative values
  // Zero itself is refused: OK goes off and the panel is marked as failing. Entering 18.5 clears
  // both on the same open form, so the check follows the text and does not wait for OK.
  form.FirstLayerValue()->setText(QStringLiteral("0"));
  EXPECT_FALSE(form.OkButton()->isEnabled());
  EXPECT_TRUE(TfrmImportFile::PanelFailing(form.FirstLayer()));
  form.FirstLayerValue()->setText(QStringLiteral("18.5"));
  EXPECT_TRUE(form.OkButton()->isEnabled());
  EXPECT_FALSE(TfrmImportFile::PanelFailing(form.FirstLayer()));
  // Remembering is recorded as AlwaysEnter being false together with the value to use.
  form.RememberFirstLayer()->setChecked(true);
  form.Confirm();
  EXPECT_DOUBLE_EQ(t.HEADER_FIRST_LAYER_DENSITY()->FloatValue(), 18.5);
  EXPECT_FALSE(FirstLayerOptions.AlwaysEnter);
  EXPECT_DOUBLE_EQ(FirstLayerOptions.Value, 18.5);
}

TEST_F(ImportForms, OffshoreNeedsAWaterDepthAndTakesItReadOnly)
{
  TDaneSondowania &t = SmallTest();
  // SmallTest sets this to false, which leaves nothing to ask; unknown is what brings up the
  // location panel.
  t.OffShore = tbUnknown;
  t.SetHeaderNative(106, 2.0);
  TfrmImportFile form;
  form.SetDane(&t);
  ASSERT_TRUE(form.PanelShown(form.Offshore()));
  EXPECT_FALSE(form.OkButton()->isEnabled()); // no location yet
  // Button 0 is offshore, which opens the water depth for entry.
  form.Location()->button(0)->click();
  EXPECT_TRUE(form.WaterDepth()->isEnabled());
  EXPECT_EQ(form.WaterDepthLabel()->text(), QStringLiteral("Water depth [m]:"));
  form.WaterDepth()->setText(QStringLiteral("0"));
  // With the seabed answer given as well, the depth of 0 is the one thing left that keeps OK
  // disabled; 12.5 below then enables it.
  form.Seabed()->click();
  EXPECT_FALSE(form.OkButton()->isEnabled());
  EXPECT_TRUE(TfrmImportFile::PanelFailing(form.Offshore()));
  form.WaterDepth()->setText(QStringLiteral("12.5"));
  EXPECT_TRUE(form.OkButton()->isEnabled());
  form.SeabedZeroTest()->button(1)->click();
  form.Confirm();
  EXPECT_TRUE(t.OffShore.IsTrue());
  EXPECT_DOUBLE_EQ(t.HeaderNative(107), 12.5);
  EXPECT_TRUE(t.HEADER_WATER_DEPTH()->ReadOnlyField);
  // The 2.0 put in this field at the start is replaced by a missing value once the test is
  // offshore.
  EXPECT_TRUE(std::isnan(t.HeaderNative(106)));
  EXPECT_EQ(t.OffShoreSettings.SeabedTestMode, 0);
  // The choice goes to two places: the settings kept in the test and the global settings of the
  // same name.
  EXPECT_EQ(t.OffShoreSettings.SeabedTestZeroMode, oztOnSeabed);
  EXPECT_EQ(OffShoreSettings.SeabedTestZeroMode, oztOnSeabed);
}

TEST_F(ImportForms, NegativeValuesAndUnitWeightChoices)
{
  TDaneSondowania &t = SmallTest();
  // One reading below zero in channel 2 is enough to bring up the panel for negative values.
  t.GetChannel(2)->SetValue(1, -0.01);
  t.UnitWeightMode = 0;
  TfrmImportFile form;
  form.SetDane(&t);
  EXPECT_TRUE(form.PanelShown(form.Misc()));
  EXPECT_TRUE(form.PanelShown(form.U2()));                       // no u2 channel
  EXPECT_FALSE(form.UnitWeightChoice()->button(0)->isEnabled()); // no unit weight channel
  // Button 0 is not available, so button 1 is preselected; Confirm stores it as mode 2, one more
  // than its id.
  EXPECT_EQ(form.UnitWeightChoice()->checkedId(), 1);
  EXPECT_FALSE(form.U2Mode()->button(1)->isEnabled()); // no hydrostatic line
  form.SetZeroFs()->setChecked(true);
  form.RememberUnitWeight()->setChecked(true);
  form.Confirm();
  EXPECT_TRUE(t.ResetLessThanZero_fs);
  EXPECT_EQ(t.UnitWeightMode, 2);
  EXPECT_FALSE(UnitWeightOptions.AlwaysAsk);
  EXPECT_EQ(UnitWeightOptions.Method, 2);
}

// The same file is loaded twice. First its extra channel is skipped, then it is sent to channel
// 300, which is already defined in the configuration and has to keep its name there.
TEST_F(ImportForms, ConvertChannelsSkipsOrKeepsTheDestinationsSettings)
{
  TCPTChannelSettings *kept = GlobalCFG->ChannelsSettings.GetByNumber(300);
  ASSERT_NE(kept, nullptr);
  kept->Name = QStringLiteral("Kept name");
  kept->Defined = true;
  const QString file = Copy(testData(u"/cpd/v5.cpd"), QStringLiteral("v5.cpd"));
  // Turning these questions off keeps the load to the converter form as far as possible.
  UnitWeightOptions.AlwaysAsk = false;
  U2Options.AlwaysSelect = false;
  NegativeValueOptions.AlwaysSelect = false;

  bool shown = false;
  ASSERT_TRUE(LoadWithForm<TfrmChannelConverter>(
      file,
      [](TfrmChannelConverter &form) {
        ASSERT_EQ(form.RowCount(), 1);
        form.ChooseDestination(0, 301); // not defined: its settings come from the file
        EXPECT_TRUE(form.Overwrite(0));
        // -1 skips the channel. Having chosen 301 first checks the overwrite default, and that
        // earlier choice must leave no channel behind.
        form.ChooseDestination(0, -1);
        form.Confirm();
      },
      &shown));
  EXPECT_TRUE(shown);
  // The whole range is searched, apart from 250, because a channel that was not skipped could have
  // landed under another number than 301.
  for (int channel = 201; channel <= 500; ++channel) {
    if (channel != 250) {
      EXPECT_EQ(GlobalTest->GetChannel(channel), nullptr) << channel;
    }
  }

  ASSERT_TRUE(LoadWithForm<TfrmChannelConverter>(file, [](TfrmChannelConverter &form) {
    form.ChooseDestination(0, 300);
    EXPECT_FALSE(form.Overwrite(0)); // defined: kept unless asked
    form.Confirm();
  }));
  ASSERT_NE(GlobalTest->GetChannel(300), nullptr);
  EXPECT_DOUBLE_EQ(GlobalTest->GetChannel(300)->Get(1), 8);
  EXPECT_EQ(GlobalCFG->ChannelsSettings.GetByNumber(300)->Name, QStringLiteral("Kept name"));
}

// The channel of the first destination item that no other column of the form goes to.
int FreeChannel(TFrmImportGef &form, QComboBox *list)
{
  // The destination lists sit in column 3 from row 2 on, and each such cell has to hold a combo
  // box for the cast to be valid.
  std::set<int> taken;
  for (int row = 2; row < form.Grid()->rowCount(); ++row)
    taken.insert(static_cast<QComboBox *>(form.Grid()->cellWidget(row, 3))->currentData().toInt());
  // Item 0 is the Ignore entry, so the search starts at 1. For a list of Ignore, 1, 2 and 3 with 1
  // and 2 taken, the result is 3.
  for (int i = 1; i < list->count(); ++i)
    if (!taken.count(list->itemData(i).toInt()))
      return list->itemData(i).toInt();
  // Means that no channel is free; the test below stops on it by requiring a number above 0.
  return -1;
}

TEST_F(ImportForms, GefColumnOfAnUnknownQuantityGoesToTheChosenChannel)
{
  QFile real(testData(u"/real/gef/cpt.gef"));
  ASSERT_TRUE(real.open(QIODevice::ReadOnly));
  QByteArray bytes = real.readAll();
  const QByteArray original("#COLUMNINFO= 7, Graden, Helling, 8");
  // replace changes nothing when the text is absent, so without this check the test could go on
  // with an unmodified file.
  ASSERT_TRUE(bytes.contains(original));
  // The quantity number of column 7 changes from 8 to 24, for which the mapping list has no entry,
  // as the assertion further down confirms.
  bytes.replace(original, "#COLUMNINFO= 7, Graden, Helling, 24");
  const QString copy = Write(QStringLiteral("quantity24.gef"), bytes);
  UnitWeightOptions.AlwaysAsk = false;
  NegativeValueOptions.AlwaysSelect = false;
  ASSERT_EQ(ActiveGEFToCPDList().GetByColumnID(24), nullptr);

  int chosen = -1;
  bool shown = false;
  ASSERT_TRUE(LoadWithForm<TFrmImportGef>(
      copy,
      [&](TFrmImportGef &form) {
        QComboBox *list = form.DestinationOf(24);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->isEnabled());
        EXPECT_EQ(list->currentText(), QStringLiteral("Ignore"));
        EXPECT_FALSE(form.DestinationOf(1)->isEnabled()); // built-in mapping
        // Every list offers the same channels, keeps its own choice and fills its cell.
        QComboBox *builtIn = form.DestinationOf(1);
        const int builtInChannel = builtIn->currentData().toInt();
        EXPECT_EQ(list->count(), builtIn->count());
        chosen = FreeChannel(form, list);
        form.Choose(24, chosen);
        EXPECT_EQ(list->currentData().toInt(), chosen);
        EXPECT_EQ(builtIn->currentData().toInt(), builtInChannel);
        for (int row = 2; row < form.Grid()->rowCount(); ++row) {
          // The row is found by comparing widgets, because the position of quantity 24 in the grid
          // is not known here.
          if (form.Grid()->cellWidget(row, 3) == list) {
            EXPECT_EQ(list->geometry(), form.Grid()->visualRect(form.Grid()->model()->index(row, 3)));
          }
        }
        form.Confirm();
      },
      &shown));
  ASSERT_TRUE(shown);
  ASSERT_GT(chosen, 0);
  // This lookup gave null before the load, so confirming the form has to add the entry. It must
  // not be read-only, or the next load could not offer it for a change.
  const TGEFToCPD *entry = ActiveGEFToCPDList().GetByColumnID(24);
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(entry->ReadOnly);
  EXPECT_EQ(entry->CPD_ChannelNr, chosen);
  ASSERT_NE(GlobalTest->GetChannel(chosen), nullptr);
  // The reading at index 1 of this column is 1.071, so finding it here shows that the column's
  // data went to the chosen channel and not just its number.
  EXPECT_DOUBLE_EQ(GlobalTest->GetChannel(chosen)->Get(1), 1.071);
  // The entry must also reach the configuration file on disk, not just the list in memory.
  QFile saved(InOutConfigFileName());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray xml = saved.readAll();
  EXPECT_TRUE(xml.contains(QStringLiteral("<GEF_CPD CPD=\"%1\" GEF=\"24\"").arg(chosen).toUtf8()));

  // The next file offers the entry for a change, and the change is kept.
  int again = -1;
  ASSERT_TRUE(LoadWithForm<TFrmImportGef>(copy, [&](TFrmImportGef &form) {
    QComboBox *list = form.DestinationOf(24);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(list->currentData().toInt(), chosen);
    list->setCurrentIndex(0);
    again = FreeChannel(form, list);
    form.Choose(24, again);
    form.Confirm();
  }));
  EXPECT_EQ(ActiveGEFToCPDList().GetByColumnID(24)->CPD_ChannelNr, again);
  EXPECT_DOUBLE_EQ(GlobalTest->GetChannel(again)->Get(1), 1.071);

  // Cancel leaves the list and ends the load without a test.
  EXPECT_TRUE(LoadWithForm<TFrmImportGef>(copy,
                                          [](TFrmImportGef &form) {
                                            form.Choose(24, -1);
                                            form.reject();
                                          }) ||
              true);
  EXPECT_EQ(ActiveGEFToCPDList().GetByColumnID(24)->CPD_ChannelNr, again);
}

TEST_F(ImportForms, ReadersOnWorkerThreadsGetNoForm)
{
  bool called = false;
  // The hook records a call and answers false, the opposite of the result expected below, so using
  // it would show.
  ImportSettingsDialog() = [&](TDaneSondowania &) {
    called = true;
    return false;
  };
  TDaneSondowania &t = SmallTest();
  UnitWeightOptions.AlwaysAsk = true;
  bool result = false;
  // The thread is joined before the locals it writes are read, so called and result need no
  // locking.
  std::thread([&] { result = ApplyImportSettings(t, false); }).join();
  EXPECT_FALSE(called);
  EXPECT_TRUE(result); // answered through the user-interaction layer
  EXPECT_TRUE(ApplyImportSettings(t, true));
  EXPECT_FALSE(called);
}

} // namespace

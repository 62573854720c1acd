/*
 * Drives the program options dialog by the object names of its widgets and checks what it shows,
 * stores and announces. A test either opens the dialog through the main window or ShowOptions and
 * acts inside its modal loop, or builds a TOpcjeProgDlg directly and calls Store() in place of OK.
 * The tests share program-wide settings such as GlobalCFG, Macro5IniSettings(), OffShoreSettings
 * and DatemOptions, so each calls Start() before it touches them. Values that a dialog is to show
 * must be set before it is built.
 */
#include "WindowFixture.h"

#include "ProgramIni.h"
#include "ProgramOptionsDialog.h"
#include "SoilAttributesDialog.h"
#include "VaneDisplayDialog.h"

#include "CPT_CFG.h"
#include "ConfigFolder.h"
#include "GlobalObjects.h"
#include "ImportExportSettings.h"
#include "IniFile.h"
#include "LayerTypes.h"
#include "Macro5IniSettings.h"
#include "ProgramMessages.h"
#include "SettingsFile.h"
#include "XmlDom.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QUuid>

#include <QtEndian>
#include <optional>
#include <utility>

namespace
{

// Widgets are looked up by object name at run time, so renaming a control in the dialog still
// compiles and shows up only when these tests run.
class ProgramOptions : public SondrelWindowFixture
{
protected:
  // Everything the dialog may change, written out: the settings, the program INI switches and the
  // import options, plus the program INI file on disk.
  QByteArray Snapshot()
  {
    const QString iniFile = dir.filePath(QStringLiteral("snapshot.ini"));
    const QString inOutFile = dir.filePath(QStringLiteral("snapshot-inout.cfg"));
    // Both INI writers below add to this one file. Starting without it keeps keys of an earlier
    // snapshot in the same test from counting in the next one.
    QFile::remove(iniFile);
    EXPECT_TRUE(WriteProgramIni(iniFile, GlobalTest));
    EXPECT_TRUE(SaveDatemSettings(iniFile));
    EXPECT_TRUE(SaveCommonSettings(inOutFile));
    // The parts are joined only to be compared byte for byte with another snapshot; the result is
    // not meant to be parsed. The -1 stands for layer types that are not loaded, so a null pointer
    // is not followed.
    return SettingsBytes() + ReadFile(iniFile) + ReadFile(inOutFile) + ReadFile(ProgramIniFilePath()) +
           QByteArray::number(GlobalLayerTypes ? GlobalLayerTypes->Scale : -1);
  }
  // The work runs while the menu action's modal dialog is open. Callers end it by clicking OK or
  // Cancel, which closes the dialog and lets the action return.
  bool RunFromMenu(TSondrelMainWindow &window, const std::function<void(TOpcjeProgDlg &)> &work)
  {
    return RunModal(window.Action("formatOptions"), work);
  }
  // An unknown name gives null, and callers use the result directly, so the name must match the
  // object name exactly.
  static QRadioButton *Radio(const QWidget &dialog, const char *name)
  {
    return dialog.findChild<QRadioButton *>(QLatin1String(name));
  }
  // The button's slots have run by the time this returns. Qt ignores click() on a disabled button,
  // so the button must be enabled for this to have an effect.
  static void Click(const QWidget &dialog, const char *button)
  {
    dialog.findChild<QPushButton *>(QLatin1String(button))->click();
  }
};

// The first run changes values of several kinds and cancels, and the snapshots must match. The
// second run chooses a logo and also cancels, yet the logo stays, in memory and on disk.
TEST_F(ProgramOptions, CancelKeepsEverythingButTheLogoChosen)
{
  TSondrelMainWindow &window = Start();
  ASSERT_NE(GlobalCFG, nullptr);
  ASSERT_TRUE(window.Action("formatOptions")->isEnabled());
  const QString logo = dir.filePath(QStringLiteral("firm.bmp"));
  // The picture must be one that Qt can decode, since the preview is later expected to hold a
  // pixmap.
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(logo));
  // Taken after Start() has set up the settings and before the first dialog opens, so any
  // difference later comes from the cancelled dialog.
  const QByteArray before = Snapshot();

  EXPECT_TRUE(RunFromMenu(window, [&](TOpcjeProgDlg &dialog) {
    Radio(dialog, "rgDepthUnit1")->click();
    dialog.findChild<QDoubleSpinBox *>(QStringLiteral("seWaterSize"))->setValue(9);
    Radio(dialog, "rgTestMode1")->setChecked(true);
    Radio(dialog, "rgBoreholeZero2")->setChecked(true);
    dialog.findChild<QDoubleSpinBox *>(QStringLiteral("edDatemDistance"))->setValue(7);
    Click(dialog, "btnCancel");
  }));
  EXPECT_EQ(Snapshot(), before);

  const QString oldLogo = GlobalCFG->LogoFileName;
  EXPECT_TRUE(RunFromMenu(window, [&](TOpcjeProgDlg &dialog) {
    // The dialog asks this replaceable function for the file, so no file chooser opens and waits
    // for a user.
    dialog.ChooseLogo = [&](const QString &filter) {
      EXPECT_TRUE(filter.startsWith(QStringLiteral("All (*.jpg;")));
      return logo;
    };
    Click(dialog, "btnLogo");
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblLogo"))->text(), QStringLiteral("firm.bmp"));
    EXPECT_FALSE(dialog.findChild<QLabel *>(QStringLiteral("imgLogo"))->pixmap().isNull());
    Click(dialog, "btnCancel");
  }));
  EXPECT_EQ(GlobalCFG->LogoFileName, logo);
  // Read afresh from disk, which shows that the choice was written to the program INI and not
  // merely kept in GlobalCFG.
  EXPECT_EQ(IniFile(ProgramIniFilePath()).readString(u"SONDREL", u"LogoFileName"), logo);
}

TEST_F(ProgramOptions, ADamagedLogoShowsNoPicture)
{
  Start();
  const QString logo = dir.filePath(QStringLiteral("broken.bmp"));
  QFile file(logo);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file has a bitmap's signature but no usable header, so it exists and can be opened while
  // decoding it fails.
  file.write("BM\x10\x00garbage");
  file.close();
  GlobalCFG->LogoFileName = logo;
  TOpcjeProgDlg dialog(*GlobalCFG, nullptr, dir.filePath(QStringLiteral("p.ini")));
  EXPECT_TRUE(dialog.findChild<QLabel *>(QStringLiteral("imgLogo"))->pixmap().isNull());
  // The name is shown even though the picture is not, so the user can still see which file is set.
  EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblLogo"))->text(), QStringLiteral("broken.bmp"));
}

TEST_F(ProgramOptions, FootLeavesFeetAndInchAndSelectsFeet)
{
  Start();
  GlobalCFG->JednostkaGlebokosci = jMetr;
  // The stored number is the index of the radio button: 0 is metre, 1 feet and 2 inch.
  Macro5IniSettings().MinimumLayerUnit = 0;
  TOpcjeProgDlg dialog(*GlobalCFG, nullptr, dir.filePath(QStringLiteral("p.ini")));
  EXPECT_TRUE(Radio(dialog, "rgLayerUnit0")->isEnabled());
  EXPECT_FALSE(Radio(dialog, "rgLayerUnit1")->isEnabled());
  EXPECT_TRUE(Radio(dialog, "rgLayerUnit0")->isChecked());

  // click() also emits clicked(), as a user's click does, while setChecked() emits only toggled().
  // Metre was selected and is now disabled, so the selection has to move to feet.
  Radio(dialog, "rgDepthUnit1")->click();
  EXPECT_FALSE(Radio(dialog, "rgLayerUnit0")->isEnabled());
  EXPECT_TRUE(Radio(dialog, "rgLayerUnit1")->isEnabled());
  EXPECT_TRUE(Radio(dialog, "rgLayerUnit2")->isEnabled());
  EXPECT_TRUE(Radio(dialog, "rgLayerUnit1")->isChecked());
  dialog.Store();
  EXPECT_EQ(GlobalCFG->JednostkaGlebokosci, jStopa);
  EXPECT_EQ(Macro5IniSettings().MinimumLayerUnit, 1);

  // A stored "inch" is kept with a foot depth unit; a stored "feet" falls back to "meter" on metres.
  Macro5IniSettings().MinimumLayerUnit = 2;
  // A new dialog is needed because the stored unit is read when the dialog is built. The depth
  // unit is still foot here, left by the Store() above.
  TOpcjeProgDlg inch(*GlobalCFG, nullptr, dir.filePath(QStringLiteral("p.ini")));
  EXPECT_TRUE(Radio(inch, "rgLayerUnit2")->isChecked());
  GlobalCFG->JednostkaGlebokosci = jMetr;
  Macro5IniSettings().MinimumLayerUnit = 1;
  TOpcjeProgDlg metres(*GlobalCFG, nullptr, dir.filePath(QStringLiteral("p.ini")));
  EXPECT_TRUE(Radio(metres, "rgLayerUnit0")->isChecked());
}

TEST_F(ProgramOptions, GroupsCarryTheirCaptions)
{
  Start();
  TOpcjeProgDlg dialog(*GlobalCFG, nullptr, dir.filePath(QStringLiteral("p.ini")));
  QStringList titles;
  for (const QGroupBox *group : dialog.findChildren<QGroupBox *>())
    titles << group->title();
  // Titles are compared whole, so punctuation and spacing count, as in the space before the colon
  // of the water level caption.
  for (const char *caption :
       {"Grid", "Draw info about:", "Soil layer description font:", "Missing values", "Ground level",
        "Water level symbol :", "Predrilling:", "Draw info about begin zero tests",
        "Draw info about end zero tests", "Dissipation lines options:", "Datem files:"})
    EXPECT_TRUE(titles.contains(QLatin1String(caption))) << caption;
  // The controls the captions name stand inside their groups.
  const auto inside = [&](const char *control, const char *group) {
    // Only the direct parent is compared. A control moved into a further widget within the group
    // would no longer count as inside.
    const QWidget *widget = dialog.findChild<QWidget *>(QLatin1String(control));
    return widget && widget->parentWidget() && widget->parentWidget()->objectName() == QLatin1String(group);
  };
  EXPECT_TRUE(inside("cbAutoStep", "gbGrid"));
  EXPECT_TRUE(inside("cbTopAxis", "gbAxisInfo"));
  EXPECT_TRUE(inside("seFontSize", "gbSoilFont"));
  EXPECT_TRUE(inside("cbGroundLine", "gbGroundLevel"));
}

// The zero tests' "Color:" follows its selector, which "Draw" and "Use channel color" decide.
TEST_F(ProgramOptions, ZeroTestColourLabelIsEnabledWithItsSelector)
{
  Start();
  TOpcjeProgDlg dialog(*GlobalCFG, nullptr, dir.filePath(QStringLiteral("p.ini")));
  struct Case {
    bool draw, channelColour;
  };
  // The prefix completes the widget names, as in BeginDraw and EndColor. Of the four combinations
  // only draw without channel colour leaves the selector enabled.
  for (const QString prefix : {QStringLiteral("Begin"), QStringLiteral("End")})
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
      SCOPED_TRACE(testing::Message()
                   << prefix.toStdString() << " draw " << c.draw << " channel colour " << c.channelColour);
      dialog.findChild<QCheckBox *>(prefix + QStringLiteral("Draw"))->setChecked(c.draw);
      dialog.findChild<QCheckBox *>(prefix + QStringLiteral("UseChannelColor"))->setChecked(c.channelColour);
      auto *selector = dialog.findChild<QWidget *>(prefix + QStringLiteral("Color"));
      ASSERT_NE(selector, nullptr);
      // The label is reached through the form row it shares with the selector, so the two must
      // stay in one QFormLayout.
      auto *form = qobject_cast<QFormLayout *>(selector->parentWidget()->layout());
      ASSERT_NE(form, nullptr);
      QWidget *label = form->labelForField(selector);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(selector->isEnabled(), c.draw && !c.channelColour);
      EXPECT_EQ(label->isEnabled(), selector->isEnabled());
    }
}

// Line widths are edited as whole tenths and rounded half to even: 0.26 gives 2.6, shown as 3 and
// stored as 0.3, while 0.25 gives 2.5 and shows 2, and 0.35 gives 3.5 and shows 4. Storing
// therefore changes a width that nobody edited.
TEST_F(ProgramOptions, WaterSizeAndGroundWidthsConvertOnTheWayInAndOut)
{
  Start();
  struct Case {
    double stored;
    int shown;
    double back;
  };
  for (const Case &c : {Case{0.26, 3, 0.3}, Case{0.25, 2, 0.2}, Case{0.35, 4, 0.4}, Case{2.0, 20, 2.0}}) {
    GlobalCFG->GroundLevelLineWidth = c.stored;
    GlobalCFG->GroundLevelSymbolLineWidth = c.stored;
    TOpcjeProgDlg dialog(*GlobalCFG, nullptr, dir.filePath(QStringLiteral("p.ini")));
    EXPECT_EQ(dialog.findChild<QSpinBox *>(QStringLiteral("seGroundLineWidth"))->value(), c.shown)
        << c.stored;
    EXPECT_EQ(dialog.findChild<QSpinBox *>(QStringLiteral("seGroundSymbolWidth"))->value(), c.shown)
        << c.stored;
    // The one size on the dialog is stored in three fields: both water symbol sizes and the X
    // offset.
    dialog.findChild<QDoubleSpinBox *>(QStringLiteral("seWaterSize"))->setValue(5);
    dialog.Store();
    EXPECT_DOUBLE_EQ(GlobalCFG->GroundLevelLineWidth, c.back) << c.stored;
    EXPECT_DOUBLE_EQ(GlobalCFG->GroundLevelSymbolLineWidth, c.back) << c.stored;
    EXPECT_EQ(GlobalCFG->WaterXSize, 5);
    EXPECT_EQ(GlobalCFG->WaterYSize, 5);
    EXPECT_EQ(GlobalCFG->WaterXOffset, 5);
  }
}

TEST_F(ProgramOptions, ShowOptionsOpensTheRequestedSheet)
{
  Start();
  struct Case {
    int page, subPage;
    const char *tab, *sheet;
  };
  for (const Case &c : {Case{1, 5, "Graph", "Dissipation"}, Case{2, 2, "File", "Offshore options"},
                        Case{1, 2, "Graph", "Transition zones"}, Case{0, 0, "General", nullptr}}) {
    QString tab, sheet;
    bool sheetEnabled = true;
    // ShowOptions blocks until its dialog closes, so the checks are queued first and run inside
    // the dialog's own event loop. The captured locals are still alive then, because ShowOptions
    // has not returned.
    QTimer::singleShot(0, [&] {
      auto *dialog = dynamic_cast<TOpcjeProgDlg *>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      tab = dialog->Pages()->tabText(dialog->Pages()->currentIndex());
      // For page 0 this reads the file pages, but that case has no sheet name and its sheet is not
      // compared.
      QTabWidget *sub = c.page == 1 ? dialog->GraphPages() : dialog->FilePages();
      sheet = sub->tabText(sub->currentIndex());
      sheetEnabled = sub->currentWidget()->isEnabled();
      dialog->reject();
    });
    EXPECT_FALSE(ShowOptions(c.page, c.subPage));
    EXPECT_EQ(tab, QLatin1String(c.tab));
    if (c.sheet)
      EXPECT_EQ(sheet, QLatin1String(c.sheet));
    // Of the cases here only the transition zones sheet, page 1 and sheet 2, is expected to be
    // disabled.
    EXPECT_EQ(sheetEnabled, c.page != 1 || c.subPage != 2) << c.sheet;
  }
}

// Both sub-dialog buttons of the graph pages open their dialogs over the options.
TEST_F(ProgramOptions, SetColorsAndVaneSettingsOpenTheirDialogs)
{
  Start();
  for (const char *button : {"btnSetColors", "btnVaneSettings"}) {
    QString opened;
    bool enabled = false;
    QTimer::singleShot(0, [&] {
      auto *dialog = dynamic_cast<TOpcjeProgDlg *>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      auto *push = dialog->findChild<QPushButton *>(QLatin1String(button));
      enabled = push && push->isEnabled();
      // Queued before the click, because click() does not return while the inner dialog is open.
      // This timer then fires in the inner dialog's event loop and closes it.
      QTimer::singleShot(0, [&] {
        QWidget *inner = QApplication::activeModalWidget();
        if (inner && inner != dialog) {
          if (dynamic_cast<TfrmSoilParameters *>(inner))
            opened = QStringLiteral("soils");
          else if (dynamic_cast<TfrmVaneDisplaySettings *>(inner))
            opened = QStringLiteral("vane");
          // A dialog of neither class is closed as well, so that click() returns. The name then
          // stays empty and the comparison at the end fails instead of the test hanging.
          static_cast<QDialog *>(inner)->reject();
        }
      });
      if (enabled)
        push->click();
      dialog->reject();
    });
    EXPECT_FALSE(ShowOptions(1, 0));
    EXPECT_TRUE(enabled) << button;
    EXPECT_EQ(opened, QLatin1String(QByteArray(button) == "btnSetColors" ? "soils" : "vane")) << button;
  }
}

TEST_F(ProgramOptions, TheBrowserHearsOfOffshoreChangesOnly)
{
  Start();
  // A fresh socket name for each run keeps the notices apart from those of a real browser or a
  // parallel test run.
  const QString browserClass = QStringLiteral("TVistrOptions") + QUuid::createUuid().toString(QUuid::Id128);
  QLocalServer browser;
  ASSERT_TRUE(browser.listen(progmsg::socketPath(browserClass)));
  // Starts from default offshore settings, so values left by earlier work cannot hide or add a
  // change.
  OffShoreSettings = TOffShore();
  const auto runDialog = [&](const std::function<void(TOpcjeProgDlg &)> &edit) {
    TOpcjeProgDlg dialog(*GlobalCFG, nullptr, dir.filePath(QStringLiteral("p.ini")));
    EXPECT_EQ(dialog.BrowserClass, QStringLiteral("TVistr"));
    // Must be set before Store(), which sends the notice, so that it reaches the server of this
    // test.
    dialog.BrowserClass = browserClass;
    edit(dialog);
    dialog.Store();
  };

  // The notices come one connection each, in the order they were sent: a notice of our own sent
  // after the dialog (a sentinel) is the next one only when the dialog sent none.
  const auto nextNotice = [&]() -> std::optional<std::pair<quint32, qint64>> {
    if (!browser.hasPendingConnections() && !browser.waitForNewConnection(10000))
      return std::nullopt;
    QLocalSocket *connection = browser.nextPendingConnection();
    QByteArray data = connection->readAll();
    // A notice is 20 bytes long and may arrive in pieces, so reading goes on until all are there
    // or ten seconds pass without more.
    while (data.size() < 20 && connection->waitForReadyRead(10000))
      data += connection->readAll();
    delete connection;
    if (data.size() < 20)
      return std::nullopt;
    // The message number is in bytes 0 to 3 and the value in bytes 12 to 19, both little-endian.
    // The bytes between are not checked.
    return std::make_pair(qFromLittleEndian<quint32>(data.constData()),
                          qFromLittleEndian<qint64>(data.constData() + 12));
  };
  using Notice = std::optional<std::pair<quint32, qint64>>;
  // Differs from the 1 that the dialog sends, so the two kinds of notice cannot be confused.
  constexpr qint64 sentinel = 99;

  runDialog([](TOpcjeProgDlg &dialog) {
    dialog.findChild<QDoubleSpinBox *>(QStringLiteral("seWaterSize"))->setValue(7);
  });
  ASSERT_TRUE(PostSettingsChanged(browserClass, sentinel));
  EXPECT_EQ(nextNotice(), Notice(std::make_pair(1174u, sentinel))) << "a change of no offshore setting";

  runDialog([](TOpcjeProgDlg &dialog) { Radio(dialog, "rgBoreholeZero2")->setChecked(true); });
  EXPECT_EQ(OffShoreSettings.BottomBoreholeTestZeroMode, oztOnBottomBorehole);
  EXPECT_EQ(OffShoreSettings.SeabedTestMode, 0);
  ASSERT_TRUE(PostSettingsChanged(browserClass, sentinel));
  // The dialog's own notice has to come before the sentinel, which was sent after Store()
  // returned.
  EXPECT_EQ(nextNotice(), Notice(std::make_pair(1174u, qint64(1))));
  EXPECT_EQ(nextNotice(), Notice(std::make_pair(1174u, sentinel))) << "one message only";
}

TEST_F(ProgramOptions, OkWritesTheDatemOptionsAtOnceAndRedraws)
{
  TSondrelMainWindow &window = Start();
  EXPECT_TRUE(RunFromMenu(window, [&](TOpcjeProgDlg &dialog) {
    dialog.findChild<QComboBox *>(QStringLiteral("cbDatemSeparator"))->setCurrentIndex(2);
    // The distance is edited in the reading interval's display unit, millimetres by default.
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblDatemUnit"))->text(), QStringLiteral("[mm]"));
    EXPECT_EQ(dialog.findChild<QDoubleSpinBox *>(QStringLiteral("edDatemDistance"))->value(), 20);
    // Millimetres are divided by 1000 for storage, so 50 here becomes 0.05 below.
    dialog.findChild<QDoubleSpinBox *>(QStringLiteral("edDatemDistance"))->setValue(50);
    dialog.findChild<QCheckBox *>(QStringLiteral("btnBold"))->setChecked(true);
    Click(dialog, "btnOK");
  }));
  EXPECT_EQ(DatemOptions.Separator, 2);
  EXPECT_DOUBLE_EQ(DatemOptions.ReduceToDistance, 0.05);
  EXPECT_TRUE(GlobalCFG->SoilBarFont.Bold);
  // Opened only after the dialog has closed, so the value found was written by OK itself and not
  // at the end of the program.
  const IniFile ini(ProgramIniFilePath());
  EXPECT_EQ(ini.readString(u"DatemFiles", u"Separator"), QStringLiteral("2"));
}

// The disabled sheet shows the stored switches, and OK writes them back as they were.
TEST_F(ProgramOptions, OkWritesTheTransitionZonesBackUnchanged)
{
  TSondrelMainWindow &window = Start();
  TTransitionZonesGraphSettings &zones = GlobalCFG->TransitionZonesGraphicsSettings;
  // The two switches get opposite values, so mixing them up on the way in or out would show.
  zones.DisplayOnGraph = false;
  zones.DisplayOnSoilBar = true;
  zones.FillColor = 0x123456;
  zones.LinePosition = taCenter;
  zones.Line.SetWidth(1.3);
  GlobalCFG->TransitionZonesCalcSettings.CriticalLevel = 0.37;
  // Saving both groups of settings to XML in memory compares every field they save at once,
  // including those with no check of their own here.
  const auto zonesBytes = [] {
    xml::Document doc;
    xml::Element *root = doc.createRoot(QStringLiteral("Zones"));
    GlobalCFG->TransitionZonesGraphicsSettings.SaveToXML(root->addChild(QStringLiteral("Graphics")));
    GlobalCFG->TransitionZonesCalcSettings.SaveToXML(root->addChild(QStringLiteral("Calculation")));
    return doc.saveToData();
  };
  const QByteArray before = zonesBytes();
  EXPECT_TRUE(RunFromMenu(window, [](TOpcjeProgDlg &dialog) {
    auto *onGraph = dialog.findChild<QCheckBox *>(QStringLiteral("cbZonesOnGraph"));
    auto *onSoilBar = dialog.findChild<QCheckBox *>(QStringLiteral("cbZonesOnSoilBar"));
    ASSERT_NE(onGraph, nullptr);
    ASSERT_NE(onSoilBar, nullptr);
    EXPECT_FALSE(onGraph->isChecked());
    EXPECT_TRUE(onSoilBar->isChecked());
    EXPECT_FALSE(onGraph->isEnabled());
    // Even a box changed behind the disabled sheet is not written.
    onGraph->setChecked(true);
    // A real change on another page goes along with OK, so the zones are checked during a store
    // that has something to write.
    Radio(dialog, "rgDepthUnit1")->click();
    Click(dialog, "btnOK");
  }));
  EXPECT_EQ(zonesBytes(), before);
}

} // namespace

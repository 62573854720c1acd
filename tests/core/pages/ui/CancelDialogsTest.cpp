// Cancel on the format dialogs after every control was changed: the settings and the loaded test,
// serialised, stay byte for byte as they were.
#include "LineStyleDialogs.h"
#include "PageSetupDialogs.h"
#include "ParameterAttributesDialog.h"
#include "PointParametersDialog.h"
#include "VaneDisplayDialog.h"
#include "WidgetsApp.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "PageLayout.h"
#include "SettingsFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

namespace
{

// Gives the dialog cases two helpers, one to write a model cell and one to press a closing button.
// An ASSERT in them leaves only the helper, so the case goes on after such a failure.
class CancelDialogs : public LoadedTestObjects
{
protected:
  static void Set(QAbstractItemModel &model, int row, int column, const QVariant &value, int role)
  {
    // A model that refuses the value fails the test here. Otherwise an edit that never happened
    // would make Cancel look correct.
    EXPECT_TRUE(model.setData(model.index(row, column), value, role)) << "column " << column;
  }

  // Cancel, or OK to show that the changes made would have reached the settings.
  static void Close(QDialog &dialog, QPushButton *ok, bool pressOk)
  {
    // Found by object name, so each dialog tested here must call its cancel button btnCancel. It
    // is required in the OK run as well.
    auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"));
    ASSERT_NE(cancel, nullptr);
    (pressOk ? ok : cancel)->click();
    EXPECT_EQ(dialog.result(), pressOk ? QDialog::Accepted : QDialog::Rejected);
  }
};

TEST_F(CancelDialogs, EveryChangedControlIsDroppedOnCancel)
{
  TCPT_CFG *cfg = GlobalCFG;
  TDaneSondowania *test = GlobalTest;
  // The flags dialog lists the flags of the test, so one is added at 1.5 to give its grid a row.
  TFlagsOnDepth *flag = test->Flagi.Append(1.5);
  flag->Append(7, 1.5);
  flag->Get(0)->FlagType = ftUser;
  TPageLayout layout;
  layout.GraphHeight = 250;

  // One dialog together with the code that opens it, changes its controls and closes it. The
  // dialog is built inside run, so each call starts from the settings as they are at that time.
  struct Case {
    const char *dialog;
    std::function<void(bool pressOk)> run;
  };
  const std::vector<Case> cases = {
      {"Scale",
       [&](bool pressOk) {
         TScaleDlg d(*cfg, jMetr, false, layout);
         // Switches between two values, so the result differs from the present one whatever it is:
         // 250 becomes 500 and anything else becomes 250.
         d.ScaleEdit()->setValue(d.ScaleEdit()->value() == 250 ? 500 : 250);
         (d.KeepScale()->isChecked() ? d.Autoscale() : d.KeepScale())->setChecked(true);
         d.SelectedDepth()->setChecked(true);
         d.DepthRange()->setValue(d.DepthRange()->value() + 7);
         Close(d, d.OkButton(), pressOk);
       }},
      {"Vane test settings",
       [&](bool pressOk) {
         TfrmVaneDisplaySettings d(*cfg);
         // The click on the font button blocks in a modal font dialog, so the code that answers it
         // has to be queued first. It runs inside the event loop of that dialog, and its accept()
         // lets the click return.
         QTimer::singleShot(0, [] {
           auto *fonts = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
           ASSERT_NE(fonts, nullptr);
           QFont font(QStringLiteral("Liberation Serif"), 17);
           font.setBold(true);
           font.setItalic(true);
           fonts->setCurrentFont(font);
           fonts->accept();
         });
         d.FontButton()->click();
         d.SetLineColor(QColor(1, 2, 3));
         d.Width()->setValue(d.Width()->value() + 1);
         // Steps to the next entry and wraps after the last, so the choice changes whenever there
         // are at least two entries: with 3 entries, index 2 goes to 0.
         d.Style()->setCurrentIndex((d.Style()->currentIndex() + 1) % d.Style()->count());
         for (int i = 0; i < d.Information()->count(); ++i) {
           QListWidgetItem *item = d.Information()->item(i);
           // Inverted rather than set, so that each entry really changes whatever its state in the
           // settings.
           item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
         }
         d.UnitInformation()->setChecked(!d.UnitInformation()->isChecked());
         d.Unit()->setCurrentIndex((d.Unit()->currentIndex() + 1) % d.Unit()->count());
         Close(d, d.OkButton(), pressOk);
       }},
      {"Flags view",
       [&](bool pressOk) {
         TfrmFlagsOptions d(*cfg, *test);
         ASSERT_EQ(d.Grid()->rowCount(), 1);
         // Takes view 3 unless it is already the checked one, then view 1. Checking the active
         // radio button again would change nothing.
         d.View(d.View(3)->isChecked() ? 1 : 3)->setChecked(true);
         Close(d, d.OkButton(), pressOk);
       }},
      {"Point parameter settings",
       [&](bool pressOk) {
         TfrmPointParametersSettings d(cfg->PointParametersDefinitions, nullptr);
         ASSERT_GT(d.Groups()->count(), 0);
         using M = TPointParametersModel;
         for (int group = 0; group < d.Groups()->count(); ++group) {
           d.Groups()->setCurrentIndex(group);
           // Fetched again after each change of group, so that the rows written belong to the
           // group now selected.
           QAbstractItemModel &m = d.Model();
           for (int r = 0; r < m.rowCount(); ++r) {
             Set(m, r, M::colName, QStringLiteral("Changed"), Qt::EditRole);
             Set(m, r, M::colShortcut, QStringLiteral("CH"), Qt::EditRole);
             Set(m, r, M::colPrecision, QStringLiteral("5"), Qt::EditRole);
             Set(m, r, M::colMinimum, QStringLiteral("-3"), Qt::EditRole);
             Set(m, r, M::colMaximum, QStringLiteral("33"), Qt::EditRole);
             // An empty step is a valid entry too: Set fails the test if the model refuses it.
             Set(m, r, M::colStep, QString(), Qt::EditRole);
             for (int column : {M::colColor, M::colAltColor})
               Set(m, r, column, QColor(9, 8, 7), Qt::UserRole);
             for (int column : {M::colSize, M::colAltSize})
               Set(m, r, column, QStringLiteral("4.5"), Qt::EditRole);
             for (int column : {M::colStyle, M::colAltStyle})
               Set(m, r, column, int(psDiamond), Qt::UserRole);
             for (int column : {M::colJoin, M::colAltJoin}) {
               // The state is read first and then inverted, as a fixed state could match the
               // present one and change nothing.
               const bool joined = m.index(r, column).data(Qt::CheckStateRole).toInt() == Qt::Checked;
               Set(m, r, column, joined ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
             }
             // Another quantity where the parameter allows it; else another unit of its own.
             if (m.flags(m.index(r, M::colQuantity)) & Qt::ItemIsEditable)
               m.setData(m.index(r, M::colQuantity), 1, Qt::UserRole);
             // Called without Set, so a parameter that has no other unit to offer may refuse this
             // without failing the test.
             m.setData(m.index(r, M::colUnit), 1, Qt::UserRole);
           }
         }
         // Leaves the later groups out of view when the button is pressed, so edits made in groups
         // no longer shown are tested as well.
         d.Groups()->setCurrentIndex(0);
         Close(d, d.OkButton(), pressOk);
       }},
      {"Graph colors and styles",
       [&](bool pressOk) {
         TfrmLineSettings d(*cfg);
         using M = TLineStylesModel;
         QAbstractItemModel &m = d.Model();
         ASSERT_GT(m.rowCount(), 0);
         // The values are fixed, so a row that already has them stays as it is. One row that
         // differs is enough for the OK run to show a change.
         for (int r = 0; r < m.rowCount(); ++r) {
           for (int column : {M::colColor, M::colAltColor})
             Set(m, r, column, QColor(10, 20, 30), Qt::UserRole);
           for (int column : {M::colStyle, M::colAltStyle})
             Set(m, r, column, int(psDashDotDot), Qt::UserRole);
           for (int column : {M::colWidth, M::colAltWidth})
             Set(m, r, column, 1.75, Qt::UserRole);
         }
         Close(d, d.OkButton(), pressOk);
       }},
      {"Parameter attributes",
       [&](bool pressOk) {
         TfrmRanges d(*cfg, *test);
         using M = TRangesModel;
         // The rows come from both the settings and the test given to the dialog, which is why the
         // loaded test is compared after Cancel too.
         QAbstractItemModel &m = d.Model();
         for (int r = 0; r < m.rowCount(); ++r) {
           Set(m, r, M::colMin, QStringLiteral("-1.5"), Qt::EditRole);
           Set(m, r, M::colMax, QStringLiteral("12.25"), Qt::EditRole);
           Set(m, r, M::colStep, QStringLiteral("0.5"), Qt::EditRole);
           Set(m, r, M::colValues, QStringLiteral("1, 2.5"), Qt::EditRole);
           Set(m, r, M::colColor, QColor(40, 50, 60), Qt::UserRole);
           Set(m, r, M::colStyle, int(psDot), Qt::UserRole);
           Set(m, r, M::colWidth, 0.8, Qt::UserRole);
           const bool visible = m.index(r, M::colVisible).data(Qt::CheckStateRole).toInt() == Qt::Checked;
           Set(m, r, M::colVisible, visible ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
         }
         d.LineEnd()->setCurrentIndex((d.LineEnd()->currentIndex() + 1) % d.LineEnd()->count());
         Close(d, d.OkButton(), pressOk);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dialog);
    // Taken anew for each case, because the OK run of the case before has changed the settings for
    // good.
    const QByteArray settings = SettingsBytes();
    const QByteArray before = TestBytes();
    // Two empty results would compare equal and prove nothing, so the serialised test must have
    // content.
    ASSERT_FALSE(before.isEmpty());
    // Cancel has to run first: after OK the settings would no longer match the bytes stored above.
    c.run(false);
    EXPECT_EQ(SettingsBytes(), settings);
    EXPECT_EQ(TestBytes(), before);
    // Repeats the same steps with OK. Without this run, controls that are not connected to the
    // settings would pass the Cancel check unnoticed. Only the settings are compared here, since a
    // dialog need not change the test.
    c.run(true);
    EXPECT_NE(SettingsBytes(), settings) << "the same changes, taken with OK";
  }
  // Covers both runs of each case: neither Cancel nor OK may bring up a message.
  EXPECT_TRUE(shownTexts().isEmpty());
}

} // namespace

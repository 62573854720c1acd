/*
 * Checks the translation between a TPelorFilters list and the name filters of a QFileDialog, in
 * both directions. Assigning to an open dialog also extends the list itself with two collecting
 * entries, while a save dialog leaves it as it is.
 */
#include "PelorFilterDialogs.h"
#include "WidgetTestApp.h"

#include <QFileDialog>
#include <gtest/gtest.h>

namespace
{

// Both entries carry the same manager pointer, so a chosen entry can be traced back to it.
TPelorFilters recordTypes(int *manager)
{
  TPelorFilters f;
  f.AddFilter(QStringLiteral("Geotech Files"), QStringLiteral(".aci"), manager, false);
  f.AddFilter(QStringLiteral("Gregg Files"), QStringLiteral(".geo"), manager, false);
  return f;
}

TEST(PelorFilterDialogs, AnOpenDialogGetsTheEntriesForAllSupportedAndAllFiles)
{
  WidgetTestApp();
  int manager = 0;
  TPelorFilters filters = recordTypes(&manager);
  QFileDialog dialog;
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  AssignPelorFilters(filters, dialog);
  EXPECT_EQ(
      filters.Filter(),
      QStringLiteral("Geotech Files|*.aci|Gregg Files|*.geo|All Supported Files|*.aci;*.geo|All Files|*.*"));
  EXPECT_EQ(dialog.nameFilters(), (QStringList{"Geotech Files (*.aci)", "Gregg Files (*.geo)",
                                               "All Supported Files (*.aci *.geo)", "All Files (*)"}));

  // The filter the user picks leads back to the object of its entry.
  dialog.selectNameFilter(QStringLiteral("Gregg Files (*.geo)"));
  // Entries are numbered from 1, so the second one gives 2.
  const int chosen = SelectedPelorFilter(filters, dialog);
  ASSERT_EQ(chosen, 2);
  EXPECT_EQ(filters.GetFilterObject(chosen), &manager);
}

TEST(PelorFilterDialogs, ASaveDialogGetsTheListAsItStands)
{
  WidgetTestApp();
  TPelorFilters filters = recordTypes(nullptr);
  QFileDialog dialog;
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  AssignPelorFilters(filters, dialog);
  EXPECT_EQ(filters.Count(), 2);
  EXPECT_EQ(dialog.nameFilters(), (QStringList{"Geotech Files (*.aci)", "Gregg Files (*.geo)"}));
}

TEST(PelorFilterDialogs, AListIsReadBackFromADialog)
{
  WidgetTestApp();
  // Without a dialog the result is an empty list.
  EXPECT_EQ(CreatePelorFilters(nullptr).Count(), 0);
  QFileDialog dialog;
  // The second caption has parentheses of its own. Only the last pair holds the patterns, whose
  // spaces become semicolons, and a lone * becomes *.*.
  dialog.setNameFilters({"Speed Files (*.scspd)", "Data (*.aci;*.geo) (*.aci *.geo)", "All Files (*)"});
  const TPelorFilters filters = CreatePelorFilters(&dialog);
  EXPECT_EQ(filters.Filter(),
            QStringLiteral("Speed Files|*.scspd|Data (*.aci;*.geo)|*.aci;*.geo|All Files|*.*"));
  // Written back, the same filters come out.
  TPelorFilters copy = filters;
  QFileDialog save;
  save.setAcceptMode(QFileDialog::AcceptSave);
  AssignPelorFilters(copy, save);
  EXPECT_EQ(save.nameFilters(), dialog.nameFilters());
}

} // namespace

/*
 * Two modal dialogs over a sounding test: one picks a classification method and how unit weight is
 * recalculated, the other sets the test's unit weight mode. The widgets only gather a choice; the
 * rules sit in free functions that supply the opening values, accept or refuse the choice and
 * apply it. In the first, Load and New check the choice before the dialog ends with crOK or crYes,
 * and ShowClassificationMethods hands the outcome on after exec returns. The second writes to the
 * test on OK, and can store the mode as the default in the shared UnitWeightOptions.
 */
#include "ClassificationMethodsDialog.h"

#include "BrevandHoleImport.h"
#include "Classification.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "DialogFileChooser.h"
#include "ImportExportSettings.h"
#include "ListaKlasyfikacji.h"
#include "Macro5IniSettings.h"
#include "SoilBar.h"
#include "UserInteraction.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

bool hasColumnOf(const TDaneSondowania &test, int methodNumber)
{
  for (int i = 0; i < test.SoilBarList.Count(); ++i)
    if (test.SoilBarList.Get(i)->MethodID == methodNumber)
      return true;
  return false;
}

} // namespace

TKlasyfikujDlg::TKlasyfikujDlg(TListaKlasyfikacji &list, TDaneSondowania *test, QWidget *parent)
    : QDialog(parent), m_list(list), m_test(test)
{
  setObjectName(QStringLiteral("KlasyfikujDlg"));
  setWindowTitle(QStringLiteral("Classification methods"));
  const TClassificationChoice opening = OpenClassificationMethods(list, test);

  m_cbMetody = new QComboBox(this);
  m_cbMetody->setObjectName(QStringLiteral("cbMetody"));
  m_cbRecalculateUnitWeight = new QCheckBox(QStringLiteral("Recalculate unit weight"), this);
  m_cbRecalculateUnitWeight->setObjectName(QStringLiteral("cbRecalculateUnitWeight"));
  m_cbUnitWeight = new QComboBox(this);
  m_cbUnitWeight->setObjectName(QStringLiteral("cbUnitWeight"));
  // The item data, not the row, is the unit weight mode, and Choice() reads it back, so rows can
  // be reordered without changing what they mean.
  m_cbUnitWeight->addItem(QStringLiteral("Recalculate using Robertson 86 method"), 2);
  m_cbUnitWeight->addItem(QStringLiteral("Recalculate using Robertson/Cabal method"), 3);
  m_cbUnitWeight->addItem(QStringLiteral("Obtain using selected classification values"), 4);
  m_fedLayer = new QDoubleSpinBox(this);
  m_fedLayer->setObjectName(QStringLiteral("fedLayer"));
  m_fedLayer->setDecimals(2);
  // The range must be set before the opening value goes in, because a QDoubleSpinBox stops at
  // 99.99 by default and would clamp a larger thickness.
  m_fedLayer->setRange(0, 1e6);
  m_label7 = new QLabel(this);
  m_label7->setObjectName(QStringLiteral("Label7"));

  m_btnLoad = new QPushButton(QStringLiteral("Load"), this);
  m_btnLoad->setObjectName(QStringLiteral("btnLoad"));
  m_btnLoad->setDefault(true);
  m_btnNew = new QPushButton(QStringLiteral("New"), this);
  m_btnNew->setObjectName(QStringLiteral("btnNew"));
  m_btnClose = new QPushButton(test ? QStringLiteral("Cancel") : QStringLiteral("Close"), this);
  m_btnClose->setObjectName(QStringLiteral("btnClose"));
  m_btnInfo = new QPushButton(QStringLiteral("Info"), this);
  m_btnInfo->setObjectName(QStringLiteral("btnInfo"));

  auto *grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Method:"), this), 0, 0);
  grid->addWidget(m_cbMetody, 0, 1);
  grid->addWidget(m_btnInfo, 0, 2);
  grid->addWidget(m_cbRecalculateUnitWeight, 1, 0, 1, 3);
  grid->addWidget(m_cbUnitWeight, 2, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Minimum layer thickness:"), this), 3, 0);
  grid->addWidget(m_fedLayer, 3, 1);
  grid->addWidget(m_label7, 3, 2);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_btnLoad);
  buttons->addWidget(m_btnNew);
  buttons->addWidget(m_btnClose);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  m_cbRecalculateUnitWeight->setChecked(opening.Recalculate);
  // A mode other than 2, 3 or 4 is not found, which gives row -1: the box shows nothing and
  // Choice() reports -1.
  m_cbUnitWeight->setCurrentIndex(m_cbUnitWeight->findData(opening.UnitWeightMode));
  m_fedLayer->setValue(opening.MinimumLayerShown);
  m_label7->setText(MinimumLayerUnitCaption(Macro5IniSettings().MinimumLayerUnit));
  m_btnLoad->setEnabled(test != nullptr);
  m_btnNew->setEnabled(test != nullptr);
  // Rows are added in list order, since Choice() uses the row number as the index into the list.
  for (int i = 0; i < list.Count(); ++i)
    m_cbMetody->addItem(list.Get(i)->ClassificationName());
  // If the selected method is not in the list, the first row is shown; an empty list gives -1, no
  // row.
  int index = 0;
  for (int i = 0; i < list.Count(); ++i)
    if (list.Get(i) == list.WybranaMetoda())
      index = i;
  m_cbMetody->setCurrentIndex(list.Count() > 0 ? index : -1);
  // Called by hand because the signals are connected only below, so filling the combo box has not
  // run it.
  cbMetodyChange();

  connect(m_cbMetody, &QComboBox::currentIndexChanged, this, [this] { cbMetodyChange(); });
  connect(m_cbRecalculateUnitWeight, &QCheckBox::clicked, this, [this] { cbRecalculateUnitWeightClick(); });
  connect(m_btnLoad, &QPushButton::clicked, this, [this] { btnLoadClick(); });
  connect(m_btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
  connect(m_btnClose, &QPushButton::clicked, this, [this] { done(crCancel); });
  connect(m_btnInfo, &QPushButton::clicked, this, [this] {
    if (const TClassificationChoice c = Choice(); c.Method)
      ShowClassificationMethodInfo(c.Method->Number(), this);
  });
}

// Reads the widgets as they stand, so it also works after exec has returned, as long as the dialog
// object lives. Method is null when no row is selected, and the unit weight mode is filled in even
// when recalculation is unticked.
TClassificationChoice TKlasyfikujDlg::Choice() const
{
  TClassificationChoice choice;
  const int index = m_cbMetody->currentIndex();
  choice.Method = index >= 0 ? m_list.Get(index) : nullptr;
  choice.Recalculate = m_cbRecalculateUnitWeight->isChecked();
  choice.UnitWeightMode = m_cbUnitWeight->currentIndex() >= 0 ? m_cbUnitWeight->currentData().toInt() : -1;
  choice.MinimumLayerShown = m_fedLayer->value();
  return choice;
}

void TKlasyfikujDlg::cbMetodyChange()
{
  const TClassificationChoice choice = Choice();
  // Without a test, Load and New keep the disabled state the constructor gave them, and the
  // methods can only be browsed.
  if (!m_test || !choice.Method)
    return;
  m_btnLoad->setEnabled(ClassificationLoadEnabled(choice, m_test));
  m_btnNew->setEnabled(choice.Method->Number() != 99);
}

void TKlasyfikujDlg::cbRecalculateUnitWeightClick()
{
  // Mode 1 means the unit weight came from the file. The message only warns: the box stays ticked.
  if (m_test && m_test->UnitWeightMode == 1 && m_cbRecalculateUnitWeight->isChecked())
    ui::showWarning(QStringLiteral("Your current unit weight is read from file. If you recalcultae it you "
                                   "have to reload file to revert to previous values"));
}

void TKlasyfikujDlg::btnNewClick()
{
  // An empty text means accepted; otherwise the dialog stays open with the reason shown and the
  // focus on the unit weight box.
  if (const QString refusal = ClassificationNewOK(Choice()); !refusal.isEmpty()) {
    ui::showMessage(refusal);
    m_cbUnitWeight->setFocus();
    return;
  }
  done(crYes);
}

// Returns true when the test has a profile to use, either the column it already holds or one just
// imported, and false when the user backs out or the import fails. The question is asked only if a
// column of method 99 exists; otherwise the file chooser opens at once.
bool TKlasyfikujDlg::importHole(TDaneSondowania &test)
{
  if (hasColumnOf(test, 99)) {
    const int answer = ui::current().chooseItem(
        QStringLiteral("Load existing profile or import a new one from file?"),
        {QStringLiteral("Load existing"), QStringLiteral("Import new")}, 0);
    if (answer == 0)
      return true;
    // Answer 1 goes on to the import; any answer other than 0 or 1 abandons the load.
    if (answer != 1)
      return false;
  }
  TDialogFileRequest request;
  request.DialogName = QStringLiteral("dlgLoadBrevandClass");
  request.Caption = QStringLiteral("Classification methods");
  request.Filter = QStringLiteral("Brevand hole (*.bvd)");
  const QString file = ChooseDialogFile(request, this);
  return !file.isEmpty() && ImportHoleFromBrevand(file, &test);
}

void TKlasyfikujDlg::btnLoadClick()
{
  const TClassificationChoice choice = Choice();
  // The import is passed as a callback, so ClassificationLoadOK decides whether and when the user
  // is asked for a hole.
  const QString refusal =
      ClassificationLoadOK(choice, m_test, [this](TDaneSondowania &test) { return importHole(test); });
  if (refusal.isEmpty()) {
    done(crOK);
    return;
  }
  // There are three outcomes: an empty text closes the dialog, a real text is shown, and a text of
  // blanks only, such as " ", keeps the dialog open without a message.
  if (!refusal.trimmed().isEmpty())
    ui::showMessage(refusal);
  if (!choice.Method)
    m_cbMetody->setFocus();
  else
    m_cbUnitWeight->setFocus();
}

int ShowClassificationMethods(TListaKlasyfikacji &list, TDaneSondowania *test, bool &recalculate,
                              int &unitWeightMode, QWidget *parent)
{
  TKlasyfikujDlg dialog(list, test, parent);
  int result = dialog.exec();
  // Escape or the window's close button ends the dialog with QDialog's own result, so whatever is
  // neither crOK nor crYes is turned into crCancel.
  if (result != crOK && result != crYes)
    result = crCancel;
  // Runs after a cancel too, with the result telling it which case it is; recalculate and
  // unitWeightMode are passed on for it to fill.
  CloseClassificationMethods(list, dialog.Choice(), result, test, recalculate, unitWeightMode);
  return result;
}

// Method picture --------------------------------------------------------------------------------

TMetodaInfoDlg::TMetodaInfoDlg(const QString &pictureFile, QWidget *parent)
    : TPictureInfoDlg(pictureFile, QStringLiteral("Classification Method Info"), true, parent)
{
  setObjectName(QStringLiteral("MetodaInfoDlg"));
}

void ShowClassificationMethodInfo(int number, QWidget *parent)
{
  const QString file = ClassificationMethodInfoFile(number, ProgramFolder(), GetConfigDirectory());
  if (file.isEmpty())
    return;
  TMetodaInfoDlg dialog(file, parent);
  if (dialog.HasPicture()) // a damaged picture shows nothing
    dialog.exec();
}

// Unit weight ------------------------------------------------------------------------------------

TfrmUnitWeight::TfrmUnitWeight(TDaneSondowania &test, QWidget *parent) : QDialog(parent), m_test(test)
{
  setObjectName(QStringLiteral("frmUnitWeight"));
  setWindowTitle(QStringLiteral("Unit weight"));
  auto *layout = new QVBoxLayout(this);
  m_rgUnitWeightMode = new QButtonGroup(this);
  const char *captions[] = {"Unknown method - loaded from file", "Robertson 1986", "Robertson, Cabal, 2010",
                            "Custom"};
  // The button ids are the item numbers 1 to 4, one above the caption index: item 3 takes
  // captions[2], "Robertson, Cabal, 2010". Id 0 stays free to mean that nothing is chosen.
  for (int item = 1; item <= 4; ++item) {
    auto *button = new QRadioButton(QString::fromLatin1(captions[item - 1]), this);
    button->setObjectName(QStringLiteral("rgUnitWeightMode%1").arg(item));
    m_rgUnitWeightMode->addButton(button, item);
    layout->addWidget(button);
  }
  m_cbRemember = new QCheckBox(QStringLiteral("Always use selected method"), this);
  m_cbRemember->setObjectName(QStringLiteral("cbRemember"));
  layout->addWidget(m_cbRemember);
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(box);

  const TUnitWeightItems items = OpenUnitWeightMode(test);
  Item(1)->setEnabled(items.FromFileEnabled);
  Item(3)->setEnabled(items.RobertsonCabalEnabled);
  // An Initial of 0 leaves all the buttons unchecked.
  if (items.Initial > 0)
    Item(items.Initial)->setChecked(true);
  // setChecked does not emit idClicked, so the state of the remember box has to be set here for
  // the opening item.
  rgUnitWeightModeClick();
  connect(m_rgUnitWeightMode, &QButtonGroup::idClicked, this, [this] { rgUnitWeightModeClick(); });
  connect(box, &QDialogButtonBox::accepted, this, [this] { btnOKClick(); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The cast holds because only radio buttons are added to the group; a number outside 1 to 4 gives
// null.
QRadioButton *TfrmUnitWeight::Item(int item) const
{
  return static_cast<QRadioButton *>(m_rgUnitWeightMode->button(item));
}

int TfrmUnitWeight::ChosenItem() const
{
  // checkedId() is -1 when no button is checked, which becomes 0 here.
  return std::max(0, m_rgUnitWeightMode->checkedId());
}

void TfrmUnitWeight::rgUnitWeightModeClick()
{
  const int item = ChosenItem();
  // Only the two Robertson items can be remembered, not the file's own values or the custom ones.
  m_cbRemember->setEnabled(item == 2 || item == 3);
}

void TfrmUnitWeight::btnOKClick()
{
  const int mode = ApplyUnitWeightMode(m_test, ChosenItem());
  // Disabling the box does not untick it: ticking it under item 2 and then choosing item 4 leaves
  // it checked but disabled, so both states are tested. What is stored is the mode
  // ApplyUnitWeightMode returned, not the item number.
  if (m_cbRemember->isEnabled() && m_cbRemember->isChecked()) {
    UnitWeightOptions.Method = short(mode);
    UnitWeightOptions.AlwaysAsk = false;
  }
  accept();
}

// False means either that there is no test or that the dialog was cancelled; the caller cannot
// tell them apart.
bool EditUnitWeightMode(TDaneSondowania *test, QWidget *parent)
{
  if (!test)
    return false;
  TfrmUnitWeight dialog(*test, parent);
  return dialog.exec() == QDialog::Accepted;
}

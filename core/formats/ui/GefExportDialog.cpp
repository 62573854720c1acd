/*
 * Shows the GEF export options on four tabs, with an informative grid of the mapped channels below
 * them. The constructor fills the widgets from a TGefExportOptions, and Options reads them back
 * into a copy of it. OK sends that copy through SaveGefExportOptions and closes the dialog only on
 * success. UseGefExportDialog installs the whole sequence as the export's hook, which changes the
 * caller's options only after an accepted dialog. A new option therefore needs both a line in the
 * constructor and one in Options.
 */
#include "GefExportDialog.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "FormControls.h"
#include "GEFHeader.h"
#include "GridColumns.h"
#include "ImportMappingLists.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
// A five-digit code whose empty places read as zeros.
QLineEdit *codeEdit(QWidget *parent, const char *name, const QString &code)
{
  QLineEdit *e = NamedLineEdit(parent, name);
  // Five optional digits with "0" as the blank character, so the places left empty already show as
  // zeros while the user types.
  e->setInputMask(QStringLiteral("99999;0"));
  e->setText(code);
  return e;
}

// Reads the shown text, because text() leaves out characters equal to the mask's blank, which here
// is "0": for "31000" it would give just "31". A code entered as "28" reads as "28000". Padding,
// cutting and replacing spaces make sure the result has exactly five characters without spaces.
QString code(const QLineEdit *e)
{
  return e->displayText().leftJustified(5, u'0').left(5).replace(u' ', u'0');
}
} // namespace

TFrmExportGef::TFrmExportGef(TDaneSondowania &test, const TGefExportOptions &o, QWidget *parent)
    : QDialog(parent), FDane(test), m_options(o)
{
  setObjectName(QStringLiteral("FrmExportGef"));
  setWindowTitle(QStringLiteral("GEF export options"));
  auto *layout = new QVBoxLayout(this);
  m_pages = new QTabWidget(this);
  m_pages->setObjectName(QStringLiteral("PageControl1"));

  auto *general = new QWidget(m_pages);
  auto *g = new QFormLayout(general);
  TestIDE = NamedLineEdit(general, "TestIDE", o.TestID);
  FileOwnerE = NamedLineEdit(general, "FileOwnerE", o.FileOwner);
  ProjectIDE = NamedLineEdit(general, "ProjectIDE", o.ProjectID);
  DateE = new QDateEdit(o.FileDate, general);
  DateE->setObjectName(QStringLiteral("DateE"));
  DateE->setCalendarPopup(true);
  cbColumnSeparator = new QComboBox(general);
  cbColumnSeparator->setObjectName(QStringLiteral("cbColumnSeparator"));
  // The blank is named: shown as itself the list would look as if no separator were chosen.
  for (const QString &item : GefSeparatorItems())
    cbColumnSeparator->addItem(item == QLatin1String(" ") ? QStringLiteral("Space") : item, item);
  cbColumnSeparator->setCurrentIndex(o.SeparatorItem);
  ExportDiss = new QCheckBox(QStringLiteral("Export dissipation"), general);
  ExportDiss->setObjectName(QStringLiteral("ExportDiss"));
  ExportDiss->setEnabled(o.ExportDissEnabled);
  // A stored tick is not shown when dissipation cannot be exported; Options applies the same
  // condition when reading back.
  ExportDiss->setChecked(o.ExportDiss && o.ExportDissEnabled);
  cbGefVersion = new QComboBox(general);
  cbGefVersion->setObjectName(QStringLiteral("cbGefVersion"));
  cbGefVersion->addItem(QStringLiteral("GEF version 1.1.3"), 113);
  cbGefVersion->addItem(QStringLiteral("GEF version 1.1.2"), 112);
  // Any version other than 112 selects the first item, 1.1.3. The number travels as item data, so
  // Options does not depend on the order of the items, but this index does.
  cbGefVersion->setCurrentIndex(o.Version == 112 ? 1 : 0);
  g->addRow(QStringLiteral("Test ID:"), TestIDE);
  g->addRow(QStringLiteral("File owner:"), FileOwnerE);
  g->addRow(QStringLiteral("Project ID:"), ProjectIDE);
  g->addRow(QStringLiteral("File date:"), DateE);
  g->addRow(QStringLiteral("Column separator"), cbColumnSeparator);
  g->addRow(ExportDiss);
  g->addRow(QStringLiteral("Save as GEF version:"), cbGefVersion);
  m_pages->addTab(general, QStringLiteral("General"));

  auto *coordinates = new QWidget(m_pages);
  auto *c = new QVBoxLayout(coordinates);
  auto *height = new QFormLayout;
  // The two system codes use the masked edit and have to be read back with code(), not with text()
  // like the other line edits.
  ZSysE = codeEdit(coordinates, "ZSysE", o.ZSys);
  ZE = NamedLineEdit(coordinates, "ZE", o.Z);
  edDeltaZ = NamedLineEdit(coordinates, "edDeltaZ", o.DeltaZ);
  ZSysDesc = NamedLineEdit(coordinates, "ZSysDesc", o.ZSysDesc);
  ReferenceLE = NamedLineEdit(coordinates, "ReferenceLE", o.ReferenceLevel);
  height->addRow(QStringLiteral("Code:"), ZSysE);
  height->addRow(QStringLiteral("Z:"), ZE);
  height->addRow(QStringLiteral("Delta Z:"), edDeltaZ);
  height->addRow(QStringLiteral("Height system description:"), ZSysDesc);
  height->addRow(QStringLiteral("Fixed reference level:"), ReferenceLE);
  auto *heightBox = new QGroupBox(QStringLiteral("Height system:"), coordinates);
  heightBox->setLayout(height);
  c->addWidget(heightBox);
  auto *xy = new QFormLayout;
  CoordSysE = codeEdit(coordinates, "CoordSysE", o.CoordSys);
  XE = NamedLineEdit(coordinates, "XE", o.X);
  YE = NamedLineEdit(coordinates, "YE", o.Y);
  edDeltaX = NamedLineEdit(coordinates, "edDeltaX", o.DeltaX);
  edDeltaY = NamedLineEdit(coordinates, "edDeltaY", o.DeltaY);
  CoordSysDescE = NamedLineEdit(coordinates, "CoordSysDescE", o.CoordSysDesc);
  xy->addRow(QStringLiteral("Code:"), CoordSysE);
  xy->addRow(QStringLiteral("X:"), XE);
  xy->addRow(QStringLiteral("Y:"), YE);
  xy->addRow(QStringLiteral("Delta X:"), edDeltaX);
  xy->addRow(QStringLiteral("Delta Y:"), edDeltaY);
  xy->addRow(QStringLiteral("Coordinate system description:"), CoordSysDescE);
  auto *xyBox = new QGroupBox(QStringLiteral("Coordinate system:"), coordinates);
  xyBox->setLayout(xy);
  c->addWidget(xyBox);
  m_pages->addTab(coordinates, QStringLiteral("Coordinates"));

  auto *cone = new QWidget(m_pages);
  auto *k = new QFormLayout(cone);
  ProbeNrE = NamedLineEdit(cone, "ProbeNrE", o.ConeNumber);
  CTAE = NamedLineEdit(cone, "CTAE", o.CTA);
  AFAE = NamedLineEdit(cone, "AFAE", o.AFA);
  MassE = NamedLineEdit(cone, "MassE", o.Mass);
  StandardE = NamedLineEdit(cone, "StandardE", o.Standard);
  TypePenB = new QComboBox(cone);
  TypePenB->setObjectName(QStringLiteral("TypePenB"));
  TypePenB->addItems(GefPenetrationTypes());
  // The penetration type is stored as a position in GefPenetrationTypes, so the list is added in
  // that order and before the index is set.
  TypePenB->setCurrentIndex(o.PenetrationType);
  k->addRow(QStringLiteral("Cone number:"), ProbeNrE);
  k->addRow(QStringLiteral("Cone tip area"), CTAE);
  k->addRow(QStringLiteral("Area factor a:"), AFAE);
  k->addRow(QStringLiteral("Mass and geometry of probe:"), MassE);
  k->addRow(QStringLiteral("Applied standard:"), StandardE);
  k->addRow(QStringLiteral("Type of penetration test:"), TypePenB);
  m_pages->addTab(cone, QStringLiteral("Cone"));

  auto *company = new QWidget(m_pages);
  auto *m = new QFormLayout(company);
  CompanyNE = NamedLineEdit(company, "CompanyNE", o.CompanyName);
  CompanyNrE = NamedLineEdit(company, "CompanyNrE", o.CompanyNr);
  CountryE = new QSpinBox(company);
  CountryE->setObjectName(QStringLiteral("CountryE"));
  // The range is set before the value, as a spin box clamps the value to its current range: with
  // the default maximum of 99, a code of 528 would become 99.
  CountryE->setRange(0, 999999);
  CountryE->setValue(o.CountryCode);
  m->addRow(QStringLiteral("Company name:"), CompanyNE);
  m->addRow(QStringLiteral("Number ID:"), CompanyNrE);
  m->addRow(QStringLiteral("Country code:"), CountryE);
  m_pages->addTab(company, QStringLiteral("Company"));
  layout->addWidget(m_pages);

  grGEFToCPD = new QTableWidget(0, 4, this);
  grGEFToCPD->setObjectName(QStringLiteral("grGEFToCPD"));
  grGEFToCPD->setHorizontalHeaderLabels({QStringLiteral("Quantity no."), QStringLiteral("Measurement value"),
                                         QStringLiteral("Unit"), QStringLiteral("Source parameter")});
  grGEFToCPD->verticalHeader()->hide();
  grGEFToCPD->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The four columns exist by now, which fillGrid needs for its cells; it appends rows and does
  // not clear old ones, so it runs once per dialog.
  fillGrid();
  ShowAllColumns(grGEFToCPD);
  layout->addWidget(grGEFToCPD);

  layout->addWidget(OkCancelButtons(this, [this] { btnOKClick(); }));
}

// Takes the channel settings from the test's own configuration, or from the global context when
// the test has none. If neither offers channel settings, the last column shows the bare channel
// number instead of its name.
void TFrmExportGef::fillGrid()
{
  // Only informs: one row per mapping whose channel the test holds.
  const TGEFToCPDList &list = ActiveGEFToCPDList();
  const TTestRecordContext *context = FDane.CFG ? FDane.CFG : GlobalTestRecordContext();
  const TCPTChannelList *channels = context ? context->ChannelsSettings : nullptr;
  for (int i = 0; i < list.Count(); ++i) {
    const TGEFToCPD *row = list.Get(i);
    // A negative channel means that the quantity is ignored. It is tested first, so GetChannel is
    // not asked for such a number.
    if (row->CPD_ChannelNr < 0 || !FDane.GetChannel(row->CPD_ChannelNr))
      continue;
    const int r = grGEFToCPD->rowCount();
    grGEFToCPD->insertRow(r);
    const QString texts[] = {
        QString::number(row->GEF_ColumnInfo_ID), row->GEF_ColumnInfo_Name,
        FDane.ChannelUnit(row->CPD_ChannelNr, udShort),
        channels ? channels->GetDisplayString(row->CPD_ChannelNr, cdNameShortcut, true, udNone)
                 : QString::number(row->CPD_ChannelNr)};
    for (int column = 0; column < 4; ++column)
      grGEFToCPD->setItem(r, column, new QTableWidgetItem(texts[column]));
  }
}

// Starts from the options the dialog was given, so values without a widget here, such as
// ExportDissEnabled, come back unchanged. It only reads the widgets and can be called at any time
// while the dialog exists, also after it has closed.
TGefExportOptions TFrmExportGef::Options() const
{
  TGefExportOptions o = m_options;
  o.TestID = TestIDE->text();
  o.FileOwner = FileOwnerE->text();
  o.ProjectID = ProjectIDE->text();
  o.FileDate = DateE->date();
  o.SeparatorItem = cbColumnSeparator->currentIndex();
  o.ExportDiss = ExportDiss->isEnabled() && ExportDiss->isChecked();
  o.Version = cbGefVersion->currentData().toInt();
  o.ZSys = code(ZSysE);
  o.Z = ZE->text();
  o.DeltaZ = edDeltaZ->text();
  o.ZSysDesc = ZSysDesc->text();
  o.ReferenceLevel = ReferenceLE->text();
  o.CoordSys = code(CoordSysE);
  o.X = XE->text();
  o.Y = YE->text();
  o.DeltaX = edDeltaX->text();
  o.DeltaY = edDeltaY->text();
  o.CoordSysDesc = CoordSysDescE->text();
  o.ConeNumber = ProbeNrE->text();
  o.CTA = CTAE->text();
  o.AFA = AFAE->text();
  o.Mass = MassE->text();
  o.Standard = StandardE->text();
  o.PenetrationType = TypePenB->currentIndex();
  o.CompanyName = CompanyNE->text();
  o.CompanyNr = CompanyNrE->text();
  o.CountryCode = CountryE->value();
  return o;
}

// Checking and storing are one call. On failure the message is shown and the dialog stays open
// with the user's entries in place, so they can be corrected and confirmed again.
void TFrmExportGef::btnOKClick()
{
  const TGefExportOptions o = Options();
  QString message;
  if (!SaveGefExportOptions(FDane, o, message)) {
    ui::showError(message);
    return;
  }
  // Taken over only after a successful save, so a refused attempt leaves the starting options as
  // they were.
  m_options = o;
  accept();
}

void UseGefExportDialog(QWidget *parent)
{
  // The hook keeps the bare parent pointer, so the parent has to outlive the hook or be null. The
  // dialog lives for one call, and its fields are still there when Options is read after exec. On
  // Cancel the caller's options stay untouched.
  GefExportDialog() = [parent](TDaneSondowania &test, TGefExportOptions &options) {
    TFrmExportGef dialog(test, options, parent);
    if (dialog.exec() != QDialog::Accepted)
      return false;
    options = dialog.Options();
    return true;
  };
}

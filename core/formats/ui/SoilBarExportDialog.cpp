/*
 * Turns a TSoilBarExportForm into widgets and back, and drives the export of one test. The
 * constructor fills m_form from the test and builds the controls from it; Form() reads the
 * controls back into a copy. OK first builds a trial hole, so bad input is reported before a file
 * name is asked for, and only then runs the export. The dialog closes with OK only when the export
 * reports success.
 */
#include "SoilBarExportDialog.h"

#include "FormControls.h"
#include "ListaKlasyfikacji.h"
#include "UserInteraction.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmMarventoExport::TfrmMarventoExport(const TDaneSondowania &test, QWidget *parent)
    : QDialog(parent), FDane(test)
{
  setObjectName(QStringLiteral("frmMarventoExport"));
  setWindowTitle(QStringLiteral("Export soilbar"));
  // Must run before the controls are created, because each takes its starting value from m_form.
  SetSoilBarExportSettings(m_form, test);
  auto *layout = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  edHoleN = NamedLineEdit(this, "edHoleN", m_form.HoleName);
  edShort = NamedLineEdit(this, "edShort", m_form.ShortName);
  edDate = new QDateTimeEdit(m_form.StartDate, this);
  edDate->setObjectName(QStringLiteral("edDate"));
  edDate->setCalendarPopup(true);
  form->addRow(QStringLiteral("Hole name:"), edHoleN);
  form->addRow(QStringLiteral("Hole short name:"), edShort);
  form->addRow(QStringLiteral("Start date:"), edDate);
  layout->addLayout(form);
  auto *position = new QFormLayout;
  edX = NamedLineEdit(this, "edX", m_form.X);
  edY = NamedLineEdit(this, "edY", m_form.Y);
  edZ = NamedLineEdit(this, "edZ", m_form.Z);
  position->addRow(QStringLiteral("X = "), edX);
  position->addRow(QStringLiteral("Y = "), edY);
  position->addRow(QStringLiteral("Z = "), edZ);
  auto *positionBox = new QGroupBox(QStringLiteral("Position [m]"), this);
  positionBox->setLayout(position);
  layout->addWidget(positionBox);
  auto *rest = new QFormLayout;
  edComment = new QPlainTextEdit(m_form.Comment, this);
  edComment->setObjectName(QStringLiteral("edComment"));
  // Setting the shortened text fires textChanged again; that second pass finds the length equal to
  // the limit and stops, so the handler does not loop.
  connect(edComment, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = edComment->toPlainText();
    if (text.size() > TSoilBarExportForm::MaxCommentLength)
      edComment->setPlainText(text.left(TSoilBarExportForm::MaxCommentLength));
  });
  edWater = NamedLineEdit(this, "edWater", m_form.Water);
  edID = new QComboBox(this);
  edID->setObjectName(QStringLiteral("edID"));
  // DensityItems and DensityChannels are parallel: entry i of one labels entry i of the other, so
  // both need the same length and order.
  for (size_t i = 0; i < m_form.DensityItems.size(); ++i)
    edID->addItem(m_form.DensityItems[int(i)], m_form.DensityChannels[i]);
  edID->setCurrentIndex(m_form.DensityIndex);
  rest->addRow(QStringLiteral("Comment:"), edComment);
  rest->addRow(QStringLiteral("Initial water level [m]:"), edWater);
  rest->addRow(QStringLiteral("Export Relative density "), edID);
  layout->addLayout(rest);
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("btnOK"));
  connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  layout->addWidget(ok, 0, Qt::AlignRight);
}

// Starts from a copy of m_form so that values without an editable control, such as the density
// lists that DensityIndex points into, stay in the result.
TSoilBarExportForm TfrmMarventoExport::Form() const
{
  TSoilBarExportForm form = m_form;
  form.HoleName = edHoleN->text();
  form.ShortName = edShort->text();
  form.StartDate = edDate->dateTime();
  form.X = edX->text();
  form.Y = edY->text();
  form.Z = edZ->text();
  form.Comment = edComment->toPlainText();
  form.Water = edWater->text();
  // An empty combo box reports -1, which becomes 0 here.
  form.DensityIndex = std::max(0, edID->currentIndex());
  return form;
}

void TfrmMarventoExport::btnOKClick()
{
  const TSoilBarExportForm form = Form();
  const int position = ListaKlasyfikacji ? ListaKlasyfikacji->IndeksWybranejMetody : -1;
  TMarventoHole probe;
  QString message, focus;
  // The trial hole is dropped after the check; the export below gets the form again. On failure
  // focus holds an object name, so the names set in the constructor must match those
  // BuildSoilBarHole reports.
  if (!BuildSoilBarHole(form, FDane, position, probe, message, focus)) {
    ui::showError(message);
    if (auto *control = findChild<QWidget *>(focus))
      control->setFocus();
    return;
  }
  const auto ask = [this](QString &fileName) {
    QFileDialog dialog(this, QStringLiteral("Export soilbar"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The export asks its own question about a file that exists.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Kestrand hole files (*.khf)"));
    // A name typed without an extension gets one: "hole1" becomes "hole1.khf".
    dialog.setDefaultSuffix(QStringLiteral("khf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return false;
    fileName = dialog.selectedFiles().constFirst();
    return true;
  };
  // A false result, for instance after a cancelled save dialog, leaves the form open with its
  // entries intact.
  if (ExportSoilBarToFile(form, FDane, position, &WrittenFile, ask))
    accept();
}

bool ShowSoilBarExport(const TDaneSondowania &test, QWidget *parent)
{
  TfrmMarventoExport dialog(test, parent);
  return dialog.exec() == QDialog::Accepted;
}

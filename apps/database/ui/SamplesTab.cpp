/*
 * Builds the page that edits the samples of one hole and moves data between the hole and the
 * widgets. The hole's SelectedSample index is the shared state: SelectedSample() resolves it,
 * LoadSample copies that sample into the widgets, and saveSample checks the widgets and writes
 * them back. The index and the current row of the list have to be changed together, the row
 * through selectRow so that the change does not come back as a click. Picking another sample saves
 * the old one first and returns to it when the save is refused. A save can sort the samples, so a
 * row number from before it is looked up again afterwards.
 */
#include "SamplesTab.h"

#include "CPTHeaderFrame.h"
#include "HeaderField.h"
#include "Hole.h"
#include "NumberText.h"
#include "PropertyDefinitions.h"
#include "SieveAnalysis.h"
#include "SieveAnalysisFrame.h"
#include "SieveSetsAndProbes.h"
#include "TabulonConfig.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace
{

// A typed number: not a number (or nothing) is a missing value, never 0.
double cellNumber(const QTableWidgetItem *item)
{
  // A cell that was never created has no item, so that is tested before its text is read. Text
  // that parses to infinity ends as a missing value too.
  double value = std::nan("");
  if (!item || !numtext::tryParseFloat(item->text().trimmed(), value) || !std::isfinite(value))
    return std::nan("");
  return value;
}

QString cellText(const QTableWidget *grid, int row, int column)
{
  const QTableWidgetItem *item = grid->item(row, column);
  // An empty cell may have no item at all; it reads as an empty string.
  return item ? item->text() : QString();
}

// An existing cell is rewritten, and only when its text differs: switching samples then repaints
// the changed cells instead of laying out and painting the whole grid again.
void setCell(QTableWidget *grid, int row, int column, const QString &text, bool editable = true)
{
  QTableWidgetItem *item = grid->item(row, column);
  if (!item) {
    item = new QTableWidgetItem(text);
    // A new item is editable by default, so only the read-only case changes its flags.
    if (!editable)
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    grid->setItem(row, column, item);
    return;
  }
  const Qt::ItemFlags flags =
      editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable;
  // Qt reports a changed cell when the flags or the text of an item in a grid are set, so both are
  // compared first. A caller whose grid has a cellChanged handler still has to block its signals.
  if (item->flags() != flags)
    item->setFlags(flags);
  if (item->text() != text)
    item->setText(text);
}

// Cell editors live on the viewport of the grid.
bool editorOpen(const QTableWidget *grid)
{
  const QList<QWidget *> children = grid->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
  // A closed editor can stay a hidden child until Qt deletes it later, so only children that are
  // not hidden count as open.
  return std::any_of(children.begin(), children.end(), [](const QWidget *w) { return !w->isHidden(); });
}

QString unitText(const THole *hole)
{
  // Without a hole the unit falls back to metres.
  return hole && hole->DepthUnit() == jStopa ? QStringLiteral("[ft]") : QStringLiteral("[m]");
}

} // namespace

TframeSamplesTab::TframeSamplesTab(const THoleEditorSources &aSources, QWidget *parent)
    : QWidget(parent), m_sources(aSources)
{
  setObjectName("frameSamples");
  auto *layout = new QHBoxLayout(this);
  auto *splitter = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(splitter);

  // The page beside the hole's header has room for two columns on a small screen, not three: the
  // list takes the sample's small grids under it, the header and the sieve analysis (the widest
  // and tallest parts) share the other column.
  auto *left = new QWidget(splitter);
  auto *leftLayout = new QVBoxLayout(left);
  leftLayout->addWidget(new QLabel(QStringLiteral("Samples:"), left));
  lbSamples = new QListWidget(left);
  lbSamples->setObjectName("lbSamples");
  // Every line is one line of text in one font; without this each selection change measures them.
  lbSamples->setUniformItemSizes(true);
  leftLayout->addWidget(lbSamples, 1);
  auto *sampleButtons = new QHBoxLayout;
  btnAddSample = new QPushButton(QStringLiteral("Add sample"), left);
  btnDeleteSample = new QPushButton(QStringLiteral("Delete sample"), left);
  sampleButtons->addWidget(btnAddSample);
  sampleButtons->addWidget(btnDeleteSample);
  leftLayout->addLayout(sampleButtons);
  chkCopyParameters = new QCheckBox(QStringLiteral("Copy parameter list \nfrom previous sample"), left);
  chkCopyParameters->setChecked(true);
  leftLayout->addWidget(chkCopyParameters);

  // Everything of the selected sample; disabled while the hole has none.
  auto *values = new QWidget(left);
  values->setObjectName("pnlSampleValues");
  auto *valuesLayout = new QVBoxLayout(values);
  valuesLayout->setContentsMargins(0, 0, 0, 0);
  auto *parameters = new QGroupBox(QStringLiteral("Geotechnical parameters:"), values);
  auto *parametersLayout = new QVBoxLayout(parameters);
  // One above the other: side by side they would widen the column past a small screen's room.
  auto *parameterButtons = new QVBoxLayout;
  btnAddParameters = new QPushButton(QStringLiteral("Add parameters"), parameters);
  btnDeleteParameter = new QPushButton(QStringLiteral("Delete selected parameter"), parameters);
  parameterButtons->addWidget(btnAddParameters, 0, Qt::AlignLeft);
  parameterButtons->addWidget(btnDeleteParameter, 0, Qt::AlignLeft);
  parametersLayout->addLayout(parameterButtons);
  grValues = new QTableWidget(0, 2, parameters);
  grValues->setObjectName("grValues");
  grValues->setHorizontalHeaderLabels({QStringLiteral("Name:"), QStringLiteral("Value:")});
  grValues->horizontalHeader()->setStretchLastSection(true);
  grValues->setSelectionBehavior(QAbstractItemView::SelectRows);
  grValues->setSelectionMode(QAbstractItemView::SingleSelection);
  parametersLayout->addWidget(grValues);
  valuesLayout->addWidget(parameters, 1);

  auto *rollings = new QGroupBox(QStringLiteral("Rollings test"), values);
  auto *rollingsLayout = new QVBoxLayout(rollings);
  auto *rollingButtons = new QHBoxLayout;
  btnAddRolling = new QPushButton(QStringLiteral("Add"), rollings);
  btnDeleteRolling = new QPushButton(QStringLiteral("Delete"), rollings);
  rollingButtons->addWidget(btnAddRolling);
  rollingButtons->addWidget(btnDeleteRolling);
  rollingButtons->addStretch();
  rollingsLayout->addLayout(rollingButtons);
  grRollings = new QTableWidget(0, 3, rollings);
  grRollings->setObjectName("grRollings");
  grRollings->setHorizontalHeaderLabels(
      {QStringLiteral("No.:"), QStringLiteral("Value"), QStringLiteral("Comment")});
  // The number and the value are short; the comment takes what the column leaves.
  grRollings->horizontalHeader()->setSectionResizeMode(colRollingNo, QHeaderView::ResizeToContents);
  grRollings->horizontalHeader()->setSectionResizeMode(colRollingValue, QHeaderView::ResizeToContents);
  grRollings->horizontalHeader()->setStretchLastSection(true);
  grRollings->setSelectionBehavior(QAbstractItemView::SelectRows);
  grRollings->setSelectionMode(QAbstractItemView::SingleSelection);
  rollingsLayout->addWidget(grRollings);
  valuesLayout->addWidget(rollings, 1);
  leftLayout->addWidget(values, 2);

  pnlSample = new QWidget(splitter);
  pnlSample->setObjectName("pnlSample");
  auto *sampleLayout = new QVBoxLayout(pnlSample);
  frameHeader = new TframeCPTHeader(pnlSample);
  frameHeader->setObjectName("frameSampleHeader");
  sampleLayout->addWidget(frameHeader, 1);
  // The header grid's value, unit and button columns are fixed; its field names take what is left,
  // at least the width of their column's caption (longer names wrap), so the page still fits beside
  // the hole's header on a screen of 1280 pixels.
  const int captions = frameHeader->fontMetrics().horizontalAdvance(QStringLiteral("Field description"));
  // With a caption 100 pixels wide and a frame of 1 pixel this gives 180 + 60 + 24 + 100 + 2 + 24
  // = 390.
  frameHeader->setMinimumWidth(180 + 60 + 24 + captions +
                               2 * frameHeader->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 24);

  auto *sieves = new QGroupBox(QStringLiteral("Sieve analysis"), pnlSample);
  auto *sievesLayout = new QVBoxLayout(sieves);
  btnAddSieve = new QPushButton(QStringLiteral("Add new sieve analysis"), sieves);
  sievesLayout->addWidget(btnAddSieve, 0, Qt::AlignLeft);
  pcSieveAnalysis = new QTabWidget(sieves);
  pcSieveAnalysis->setObjectName("pcSieveAnalysis");
  pcSieveAnalysis->setTabsClosable(true);
  sievesLayout->addWidget(pcSieveAnalysis);
  sampleLayout->addWidget(sieves, 2);
  // These two are switched off together when the hole has no sample. The list and its buttons are
  // outside them, so a first sample can still be added.
  m_sampleControls = {values, pnlSample};
  // Extra width goes to the column of the header and the sieve analysis; the list column keeps its
  // own.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setCollapsible(0, false);
  splitter->setCollapsible(1, false);

  // The list and grValues signal changes made by code as well as by the user, which is why
  // selectRow, fillList and fillValues block them. grRollings has no handler for edits: its cells
  // are read only when the sample is saved.
  connect(lbSamples, &QListWidget::currentRowChanged, this, [this](int row) { sampleClicked(row); });
  connect(btnAddSample, &QPushButton::clicked, this, [this] { AddSample(); });
  connect(btnDeleteSample, &QPushButton::clicked, this, [this] { DeleteSample(); });
  connect(btnAddParameters, &QPushButton::clicked, this, [this] { AddParameters(); });
  connect(btnDeleteParameter, &QPushButton::clicked, this, [this] { DeleteSelectedParameter(); });
  connect(grValues, &QTableWidget::cellChanged, this,
          [this](int row, int column) { valueEdited(row, column); });
  connect(btnAddSieve, &QPushButton::clicked, this, [this] { AddSieveAnalysis(); });
  connect(pcSieveAnalysis, &QTabWidget::tabCloseRequested, this, [this](int index) { CloseSieveTab(index); });
  connect(btnAddRolling, &QPushButton::clicked, this, [this] { AddRollingTest(); });
  connect(btnDeleteRolling, &QPushButton::clicked, this, [this] { DeleteRollingTest(); });
  btnDeleteRolling->setEnabled(false);
}

TSample *TframeSamplesTab::SelectedSample() const
{
  // Null without a hole; the methods here that work on the selected sample test for null before
  // they use it.
  return m_hole ? m_hole->ActiveSample() : nullptr;
}

TframeSieveAnalysis *TframeSamplesTab::SieveFrame(int aIndex) const
{
  // An index out of range gives a null widget, and the cast turns that into a null frame, so
  // callers test the result and not the index.
  return dynamic_cast<TframeSieveAnalysis *>(pcSieveAnalysis->widget(aIndex));
}

void TframeSamplesTab::FillHole(THole *aHole)
{
  m_hole = aHole;
  if (!m_hole)
    return;
  // An index left from an earlier display of this hole must not count as a selection while the
  // list is being filled.
  m_hole->SelectedSample = -1;
  fillList();
  if (lbSamples->count() > 0) {
    enableSampleControls(true);
    selectRow(0);
    // LoadSample finds its sample through this index, so it is set before the call.
    m_hole->SelectedSample = 0;
    LoadSample();
  } else {
    // LoadSample, which otherwise replaces the old contents, is not called for an empty hole, so
    // everything the previous hole showed is emptied here.
    clearSievePages();
    grValues->setRowCount(0);
    grRollings->setRowCount(0);
    frameHeader->SetHeader(nullptr, false);
    enableSampleControls(false);
  }
}

void TframeSamplesTab::fillList()
{
  // Adding or removing lines can move the current row, which would otherwise reach sampleClicked
  // and start a save. With 5 lines and 3 samples the last two lines go and the other three are
  // rewritten; with 3 lines and 5 samples two are appended.
  QSignalBlocker block(lbSamples);
  // The lines are reused: a save refills the list of a hole with hundreds of samples each time.
  while (lbSamples->count() > m_hole->Samples.Count())
    delete lbSamples->takeItem(lbSamples->count() - 1);
  for (int i = 0; i < m_hole->Samples.Count(); ++i) {
    const QString text = lineText(m_hole->Samples.Sample(i));
    if (i < lbSamples->count())
      lbSamples->item(i)->setText(text);
    else
      lbSamples->addItem(text);
  }
}

// Moves only the highlight. The caller sets the hole's SelectedSample, since sampleClicked does
// not hear of this change.
void TframeSamplesTab::selectRow(int aRow)
{
  QSignalBlocker block(lbSamples);
  lbSamples->setCurrentRow(aRow);
}

QString TframeSamplesTab::lineText(const TSample *aSample) const
{
  const double depth = m_hole->DepthInUnit(aSample->Depth());
  // Qt's "%2.f" (halves away from zero, no sign on a zero depth) written by to_chars, which is
  // much faster: a save writes the line of every sample.
  char shown[320] = " "; // room for the largest double
  // A missing depth leaves the single space the buffer starts with, so the line shows the unit
  // without a number.
  if (!std::isnan(depth)) {
    // Minus zero compares equal to 0 and is replaced by plain zero, because to_chars would write
    // it as "-0".
    const double whole = depth == 0 ? 0.0 : std::round(depth);
    char *end = std::to_chars(shown, shown + sizeof shown, whole, std::chars_format::fixed, 0).ptr;
    // One character is padded to a width of two: a depth of 2.5 becomes "3" and then " 3", while
    // 12.5 becomes "13" and stays as it is.
    if (end - shown == 1) {
      shown[1] = shown[0];
      shown[0] = ' ';
      ++end;
    }
    *end = 0;
  }
  // The three texts go in with one call, so a sample name that contains "%2" is not taken for a
  // place marker.
  return QString("%1, %2%3").arg(aSample->Name(), QLatin1StringView(shown), unitText(m_hole));
}

// A negative index refreshes all lines, any other only its own. The loop ends at the shorter of
// list and samples, so a list that is out of step for a moment is not read past its end.
void TframeSamplesTab::UpdateSampleDescriptions(int aIndex)
{
  if (!m_hole)
    return;
  for (int i = 0; i < lbSamples->count() && i < m_hole->Samples.Count(); ++i)
    if (aIndex < 0 || aIndex == i)
      lbSamples->item(i)->setText(lineText(m_hole->Samples.Sample(i)));
}

void TframeSamplesTab::enableSampleControls(bool aEnabled)
{
  for (QWidget *controls : m_sampleControls)
    controls->setEnabled(aEnabled);
}

void TframeSamplesTab::clearSievePages()
{
  // removeTab only takes the page out and leaves it alive, so the page is fetched first and
  // deleted afterwards.
  while (pcSieveAnalysis->count() > 0) {
    QWidget *page = pcSieveAnalysis->widget(pcSieveAnalysis->count() - 1);
    pcSieveAnalysis->removeTab(pcSieveAnalysis->count() - 1);
    delete page;
  }
}

void TframeSamplesTab::fillValues()
{
  // Without the block valueEdited would run for each cell filled here and write the displayed text
  // back over the stored number.
  QSignalBlocker block(grValues);
  TSample *sample = SelectedSample();
  // The grid starts as if new: an open editor is dropped uncommitted, nothing is current, the top
  // is shown. Emptying it only for an open editor keeps the cells that can be reused.
  if (!sample || editorOpen(grValues))
    grValues->setRowCount(0);
  if (!sample)
    return;
  // This drops the current cell as well as the selection, so DeleteSelectedParameter does nothing
  // until the user picks a row.
  grValues->selectionModel()->clear();
  grValues->scrollToTop();
  grValues->setRowCount(sample->Values.Count());
  for (int i = 0; i < sample->Values.Count(); ++i) {
    const TSampleValue *value = sample->Values.Get(i);
    const TPropertyDefinition *definition = value->ParameterLink ? value->ParameterLink->Definition : nullptr;
    setCell(grValues, i, colValueName,
            definition ? definition->GetPropertyDisplayName(cdNameShortcut, true, udShort) : QString(),
            false);
    // A missing value is shown as an empty cell and cellNumber reads an empty cell as missing, so
    // it comes through loading and saving unchanged.
    setCell(grValues, i, colValue, std::isnan(value->NativeValue) ? QString() : value->TextValue());
  }
  // Nothing to edit without values.
  grValues->setEditTriggers(sample->Values.Count() > 0 ? QAbstractItemView::AllEditTriggers
                                                       : QAbstractItemView::NoEditTriggers);
}

// Replaces what the widgets show without saving it; sampleClicked and AddSample save the previous
// sample before they come here.
void TframeSamplesTab::LoadSample()
{
  TSample *sample = SelectedSample();
  if (!sample)
    return;
  // The open pages refer to the analyses of the sample shown before, so they go before new ones
  // are made.
  clearSievePages();
  fillValues();
  for (int i = 0; i < sample->SieveAnalysisList.Count(); ++i)
    CreateSieveTab(sample->SieveAnalysisList.Get(i));
  grRollings->setRowCount(int(sample->Rollings.size()));
  for (int i = 0; i < int(sample->Rollings.size()); ++i) {
    const TRollingTest &rolling = *sample->Rollings[std::size_t(i)];
    setCell(grRollings, i, colRollingNo, QString::number(i + 1), false);
    // A negative count means that none was entered and is shown as an empty cell.
    setCell(grRollings, i, colRollingValue, rolling.Value < 0 ? QString() : QString::number(rolling.Value));
    setCell(grRollings, i, colRollingComment, rolling.Comment);
  }
  btnDeleteRolling->setEnabled(!sample->Rollings.empty());
  frameHeader->SetHeader(&sample->Header,
                         m_sources.Config ? m_sources.Config->DoubleClickToEditDictionaries : true);
}

void TframeSamplesTab::sampleClicked(int aRow)
{
  if (!m_hole || m_filling || aRow < 0 || aRow >= m_hole->Samples.Count())
    return;
  // The sample is kept by pointer because its row can change during the save. With depths 1, 2 and
  // 3, changing the first to 5 and clicking the third gives the order 2, 3, 5, and the clicked
  // sample is then in row 1, not 2.
  TSample *clicked = m_hole->Samples.Sample(aRow);
  if (m_hole->SelectedSample >= 0 && m_hole->ActiveSample() != clicked && !saveSample(false)) {
    // The refused sample stays the selected one.
    selectRow(m_hole->SelectedSample);
    return;
  }
  // A save sorts the samples again, so the clicked one is looked up anew.
  const int row = m_hole->Samples.IndexOf(clicked);
  selectRow(row);
  m_hole->SelectedSample = row;
  LoadSample();
}

void TframeSamplesTab::valueEdited(int aRow, int aColumn)
{
  TSample *sample = SelectedSample();
  if (!sample || aColumn != colValue || aRow < 0 || aRow >= sample->Values.Count())
    return;
  // The value goes into the sample at once and does not wait for the save, so it is still there
  // when AddParameters fills the grid again from the sample.
  sample->Values.Get(aRow)->SetValue(cellNumber(grValues->item(aRow, colValue)));
}

void TframeSamplesTab::AddSample()
{
  if (!m_hole)
    return;
  // The selection is about to move, so a refused save stops here, before a new sample exists.
  if (m_hole->SelectedSample >= 0 && !SaveSample())
    return;
  TSample *sample = m_hole->Samples.AddSample();
  enableSampleControls(true);
  const QString depth = sample->DepthField() ? sample->DepthField()->AsString() : QString();
  lbSamples->addItem(sample->Name() + ";  " + depth + " " + unitText(m_hole));
  const int row = m_hole->Samples.IndexOf(sample);
  selectRow(row);
  m_hole->SelectedSample = row;
  // The previous sample is the one directly before the new one in the hole's order, so a sample in
  // row 0 has nothing to copy from.
  if (m_hole->Samples.Count() > 1 && chkCopyParameters->isChecked() && row > 0) {
    const TSample *previous = m_hole->Samples.Sample(row - 1);
    for (int i = 0; i < previous->Values.Count(); ++i) {
      const TParameter *link = previous->Values.Get(i)->ParameterLink;
      // Only the definition is passed on, not the value the previous sample has for it.
      if (link && link->Definition)
        AddSampleParameter(m_hole, sample, link->Definition);
    }
  }
  // Comes last so that the grid shows the copied parameters too.
  LoadSample();
}

void TframeSamplesTab::DeleteSample()
{
  TSample *sample = SelectedSample();
  if (!sample)
    return;
  int method = 0;
  if (!ShowDeleteSampleDialog(method, this))
    return;
  // Both hooks are optional. SaveParameter runs before the hole's data change and LoadParameter
  // after the sample is gone.
  if (SaveParameter)
    SaveParameter();
  const int row = m_hole->SelectedSample;
  m_hole->DeleteSample(sample->Guid(), method);
  delete lbSamples->takeItem(row);
  m_hole->SelectedSample = -1;
  if (LoadParameter)
    LoadParameter();
  if (m_hole->Samples.Count() > 0) {
    selectRow(0);
    m_hole->SelectedSample = 0;
    LoadSample();
  } else {
    clearSievePages();
    {
      QSignalBlocker block(grValues);
      grValues->setRowCount(0);
    }
    grRollings->setRowCount(0);
    frameHeader->SetHeader(nullptr, false);
    enableSampleControls(false);
  }
}

void TframeSamplesTab::AddParameters()
{
  TSample *sample = SelectedSample();
  if (!sample)
    return;
  // Tells the selection which parameters the sample has by now; values without a linked parameter
  // are left out.
  std::vector<const TPropertyDefinition *> present;
  for (int i = 0; i < sample->Values.Count(); ++i)
    if (const TParameter *link = sample->Values.Get(i)->ParameterLink)
      present.push_back(link->Definition);
  if (SelectParametersForSample(m_hole, present, m_sources, this))
    fillValues();
}

void TframeSamplesTab::DeleteSelectedParameter()
{
  TSample *sample = SelectedSample();
  const int row = grValues->currentRow();
  if (!sample || sample->Values.Count() == 0 || row < 0 || row >= sample->Values.Count())
    return;
  int method = 0;
  if (!ShowDeleteSampleDialog(method, this))
    return;
  // The link is only compared, not followed, until it is found among the hole's own parameters.
  TParameter *parameter = sample->Values.Get(row)->ParameterLink;
  bool known = false;
  for (int i = 0; i < m_hole->Params.Count() && !known; ++i)
    known = m_hole->Params.Get(i) == parameter;
  if (!known)
    return;
  // The reading that belongs to this sample is recognised by the sample's Guid; the first match is
  // taken.
  int reading = -1;
  for (int i = 0; i < parameter->Count() && reading < 0; ++i)
    if (parameter->Get(i)->SampleGuid == sample->Guid())
      reading = i;
  if (reading < 0)
    return;
  // With method 0 the reading stays in the parameter and only loses its tie to the sample;
  // otherwise it is deleted from the parameter as well.
  if (method == 0)
    parameter->Get(reading)->SampleGuid = QUuid();
  else
    parameter->Delete(reading);
  // The value and its grid row go together, because saveSample pairs row i of the grid with value
  // i of the sample.
  sample->Values.Delete(row);
  QSignalBlocker block(grValues);
  grValues->removeRow(row);
}

TframeSieveAnalysis *TframeSamplesTab::CreateSieveTab(TSieveAnalysis *aAnalysis)
{
  // The frame is the page itself, so the frame's own tab lookups (caption, sieve sets) find it.
  auto *frame = new TframeSieveAnalysis(pcSieveAnalysis);
  const int index = pcSieveAnalysis->addTab(frame, aAnalysis ? aAnalysis->Name : QString());
  pcSieveAnalysis->setCurrentIndex(index);
  // The frame is in the tab widget by now, so a lookup of its own tab during this call succeeds.
  frame->SetSieveAnalysis(aAnalysis);
  return frame;
}

void TframeSamplesTab::AddSieveAnalysis()
{
  TSample *sample = SelectedSample();
  if (!sample)
    return;
  // The analysis is created before the dialog so that its name can be offered there. On cancel it
  // is still the last in the list, and that one is deleted again.
  TSieveAnalysis *analysis = sample->SieveAnalysisList.AddAnalysis();
  QString name = analysis->Name;
  const int latest = m_sources.Config ? m_sources.Config->LatestSieveAnalysis : -1;
  TSieveSet *set = ShowAddSieveAnalysisDialog(name, m_sources.SieveSets, latest, this);
  if (!set) {
    sample->SieveAnalysisList.Delete(sample->SieveAnalysisList.Count() - 1);
    return;
  }
  // The chosen set is remembered as the proposal for the next new analysis.
  if (m_sources.Config)
    m_sources.Config->LatestSieveAnalysis = set->ID;
  analysis->SetSieveSetID(set->ID);
  analysis->Name = name;
  CreateSieveTab(analysis);
}

void TframeSamplesTab::CloseSieveTab(int aIndex)
{
  TframeSieveAnalysis *frame = SieveFrame(aIndex);
  TSample *sample = SelectedSample();
  if (!frame || !sample)
    return;
  if (ui::ask(QStringLiteral("You are going to remove sieve analysis from sample. Are you sure to continue?"),
              ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return;
  // The pointer is taken while the frame still exists. The frame is deleted before the analysis,
  // so it never refers to a deleted one.
  TSieveAnalysis *analysis = frame->SieveAnalysis();
  pcSieveAnalysis->removeTab(aIndex);
  delete frame;
  for (int i = 0; i < sample->SieveAnalysisList.Count(); ++i)
    if (sample->SieveAnalysisList.Get(i) == analysis) {
      sample->SieveAnalysisList.Delete(i);
      break;
    }
}

void TframeSamplesTab::AddRollingTest()
{
  // The new test exists only in the grid until saveSample, which refuses an empty value; the row
  // has to be filled or deleted before another sample can be chosen.
  const int row = grRollings->rowCount();
  grRollings->insertRow(row);
  setCell(grRollings, row, colRollingNo, QString::number(row + 1), false);
  setCell(grRollings, row, colRollingValue, QString());
  setCell(grRollings, row, colRollingComment, QString());
  btnDeleteRolling->setEnabled(true);
}

void TframeSamplesTab::renumberRollings()
{
  for (int i = 0; i < grRollings->rowCount(); ++i)
    setCell(grRollings, i, colRollingNo, QString::number(i + 1), false);
}

void TframeSamplesTab::DeleteRollingTest()
{
  const int row = grRollings->currentRow();
  if (row < 0 || row >= grRollings->rowCount())
    return;
  if (ui::ask(QString("Rolling test no %1 will be removed. Continue?").arg(row + 1), ui::Yes | ui::No,
              ui::MessageKind::Warning) != ui::Yes)
    return;
  // Only the grid changes; the sample keeps its old tests until the next successful save.
  grRollings->removeRow(row);
  // The numbers are positions, not stored data: after the second of three tests is removed, the
  // third becomes number 2.
  renumberRollings();
  btnDeleteRolling->setEnabled(grRollings->rowCount() > 0);
}

bool TframeSamplesTab::saveSieveAnalyses(TSample *aSample)
{
  for (int a = 0; a < aSample->SieveAnalysisList.Count(); ++a) {
    TSieveAnalysis *analysis = aSample->SieveAnalysisList.Get(a);
    const TSieveSet *set = analysis->SieveSet();
    const QString setName = set ? set->SieveSetName : QString();
    TframeSieveAnalysis *frame = nullptr;
    // The page is found by the analysis it holds and not by its position, so the order of the tabs
    // does not matter.
    for (int i = 0; i < pcSieveAnalysis->count() && !frame; ++i)
      if (SieveFrame(i) && SieveFrame(i)->SieveAnalysis() == analysis)
        frame = SieveFrame(i);
    if (!frame) {
      ui::showError(QString("Cannot find frame for sieve analysis. Sample: %1 Sieve analysis: %2")
                        .arg(aSample->Name(), setName));
      return false;
    }
    // Each page writes its own analysis and answers with a code. The first one refused ends the
    // loop, and the analyses before it stay saved.
    const int code = frame->SaveAnalysis(true);
    // The set may have changed with the save.
    const TSieveSet *savedSet = analysis->SieveSet();
    const QString savedName = savedSet ? savedSet->SieveSetName : setName;
    QString reason;
    switch (code) {
    case saNoSieveSet:
      reason = QStringLiteral("unknown sieve set");
      break;
    case saNoDryWeight:
      reason = QStringLiteral("invalid sieve sample weight");
      break;
    case saNegativeSieveWeight:
      reason = QStringLiteral("value for sieve is empty or invalid");
      break;
    case saMassesDoNotBalance:
      // Leaving the switch with an empty reason accepts the analysis. A sum that is off is the one
      // code the user may accept; those with a reason stop the save.
      if (m_sources.Config && m_sources.Config->IgnoreSieveSumError)
        break;
      if (ui::ask(QString("Percentage of sieve analysis does not add up to 100. Sample: %1. Analysis: %2")
                          .arg(aSample->Name(), savedName) +
                      "\nDo you want to continue?",
                  ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
        return false;
      break;
    case saNoPanWeight:
      reason = QStringLiteral("invalid pan weight");
      break;
    case saNoIdentifier:
      reason = QStringLiteral("identifier is empty");
      break;
    case saDuplicateIdentifier:
      reason = QStringLiteral("identifier already exists");
      break;
    case saDryAboveInitial:
      reason = QStringLiteral("initial sample weight cannot be lower than dry sample weight");
      break;
    default:
      break;
    }
    if (!reason.isEmpty()) {
      ui::showError(QString("Error saving sieve analysis. Sample: %1. Analysis: %2, Reason: %3")
                        .arg(aSample->Name(), savedName, reason));
      return false;
    }
  }
  return true;
}

bool TframeSamplesTab::SaveSample()
{
  return saveSample(true);
}

// The steps run from the header to the rolling tests, and each refusal shows its message and
// returns false. What earlier steps wrote stays in the sample. aSelectSaved is false when a click
// is moving to another row, so the highlight does not jump back to the saved sample.
bool TframeSamplesTab::saveSample(bool aSelectSaved)
{
  TSample *sample = SelectedSample();
  // With nothing selected there is nothing to refuse, and the caller may go on.
  if (!sample)
    return true;
  // The header frame is saved only while it shows this sample's header.
  if (frameHeader->Header() == &sample->Header && !frameHeader->SaveHeader(true))
    return false;
  UpdateSampleDescriptions(m_hole->SelectedSample);
  // Tested after the header is saved, because the depth is one of its fields and the newly typed
  // one has to be compared.
  if (m_hole->Samples.SearchForDoubleDepth(sample) >= 0) {
    const QString depth = sample->DepthField() ? sample->DepthField()->AsString() : QString();
    ui::showError("Sample at depth " + depth + " already exists. Please enter another depth.");
    return false;
  }
  for (int i = 0; i < sample->Values.Count() && i < grValues->rowCount(); ++i)
    sample->Values.Get(i)->SetValue(cellNumber(grValues->item(i, colValue)));
  if (!saveSieveAnalyses(sample))
    return false;
  // The tests are collected apart and handed over only when every row is valid, so a bad row
  // leaves the sample's present tests untouched.
  std::vector<std::unique_ptr<TRollingTest>> rollings;
  for (int i = 0; i < grRollings->rowCount(); ++i) {
    long long value = -1;
    // A rolling test counts whole rollings.
    if (!numtext::tryParseInt(cellText(grRollings, i, colRollingValue).trimmed(), value) || value <= 0 ||
        value > std::numeric_limits<int>::max()) {
      ui::showError(QString("Invalid rolling test value. Test no %1").arg(i + 1));
      return false;
    }
    rollings.push_back(
        std::make_unique<TRollingTest>(int(value), cellText(grRollings, i, colRollingComment)));
  }
  sample->Rollings = std::move(rollings);
  // Only the saved sample's line can have changed, and it was refreshed above; the other lines
  // are written again only when the sorting moved them.
  const bool moved = m_hole->Samples.SortSamples();
  if (moved || lbSamples->count() != m_hole->Samples.Count())
    fillList();
  // Set again after the sorting and before UpdateSampleParameters, which finds the sample through
  // this index.
  m_hole->SelectedSample = m_hole->Samples.IndexOf(sample);
  if (aSelectSaved)
    selectRow(m_hole->SelectedSample);
  UpdateSampleParameters();
  return true;
}

// The hole's parameters hold readings of their own, tied to a sample by its Guid. This copies the
// sample's depth and values into them, so both sides agree after a save.
void TframeSamplesTab::UpdateSampleParameters()
{
  TSample *sample = SelectedSample();
  if (!sample)
    return;
  const QUuid &guid = sample->Guid();
  const double depth = sample->Depth(); // a lookup in the header, once and not per reading
  for (int p = 0; p < m_hole->Params.Count(); ++p) {
    TParameter *parameter = m_hole->Params.Get(p);
    // Negative when the sample has no value for this parameter; its readings are then left alone.
    const int index = sample->Values.ParamValueIndex(parameter->ID());
    if (index < 0)
      continue;
    const TSampleValue *value = sample->Values.Get(index);
    // The search goes on after a match, so all readings with this Guid are updated.
    for (int r = 0; r < parameter->Count(); ++r) {
      TParamValue *reading = parameter->Get(r);
      if (reading->SampleGuid != guid)
        continue;
      reading->NativeDepth = depth;
      reading->NativeValue = value->NativeValue;
    }
  }
}

void TframeSamplesTab::UpdateSieveAnalysis()
{
  for (int i = 0; i < pcSieveAnalysis->count(); ++i)
    if (TframeSieveAnalysis *frame = SieveFrame(i))
      frame->UpdateSieveSetsAndValues();
  // Goes through all samples of the hole, because the pages above cover only the analyses of the
  // selected one.
  if (m_hole)
    for (int i = 0; i < m_hole->Samples.Count(); ++i)
      m_hole->Samples.Sample(i)->RefreshSieveSets(false);
}

void TframeSamplesTab::UpdateLanguage()
{
  frameHeader->UpdateDictionaryLists();
}

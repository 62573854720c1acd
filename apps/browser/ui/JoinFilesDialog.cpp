/*
 * Keeps a list of holes, the list of the chosen hole's files and three depth charts in step with
 * Model. A change runs downwards: after files are added fillTests rebuilds the holes, lbTestsClick
 * picks one into FSelectedTest and rebuilds its files, then lbFileListClick sets the band and
 * UpdateCharts redraws the curves. List rows serve directly as indexes into Model.Tests and
 * FSelectedTest->Files, so a list must be refilled after its part of the model changes.
 */
#include "JoinFilesDialog.h"

#include "AxisLabels.h"
#include "ChartView.h"
#include "DaneSondowania.h"
#include "FileWorksDialogs.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

TfrmJoinFiles::TfrmJoinFiles(QWidget *aParent) : QDialog(aParent)
{
  setWindowTitle(QStringLiteral("Join files"));
  lbTests = new QListWidget(this);
  lbFileList = new QListWidget(this);
  lbFileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  btnAddFiles = new QPushButton(QStringLiteral("Add files"), this);
  btnDelete = new QPushButton(QStringLiteral("Remove selected"), this);
  btnDelete->setEnabled(false);
  btnSave = new QPushButton(QStringLiteral("Save file"), this);
  btnClose = new QPushButton(QStringLiteral("Close"), this);
  Chart1 = new TChartView(this);
  Chart1->setMinimumSize(360, 360);
  // Pane c - 1 shows channel c, with a single series each; UpdateCharts counts on three panes in
  // this order and on Series(0) in each of them.
  for (int c = 1; c <= 3; ++c) {
    TChart &pane = Chart1->AddPane(QString());
    pane.LeftAxis.Title = QStringLiteral("Length [m]");
    pane.AddSeries(&pane.BottomAxis, &pane.LeftAxis)->Pen = QPen(c == 1   ? Qt::red
                                                                 : c == 2 ? Qt::blue
                                                                          : Qt::darkGreen);
  }

  dlgOpen = new QFileDialog(this, QStringLiteral("Add files"));
  dlgOpen->setOption(QFileDialog::DontUseNativeDialog);
  dlgOpen->setOption(QFileDialog::HideNameFilterDetails);
  dlgOpen->setFileMode(QFileDialog::ExistingFiles);
  dlgOpen->setNameFilters({QtNameFilter(JoinFilesFilterName, JoinFilesFilterMask)});
  dlgSave = new QFileDialog(this, QStringLiteral("Save file"));
  dlgSave->setOption(QFileDialog::DontUseNativeDialog);
  dlgSave->setAcceptMode(QFileDialog::AcceptSave);
  dlgSave->setDefaultSuffix(QStringLiteral("cpd"));
  dlgSave->setNameFilters({QString::fromLatin1(JoinFilesSaveFilterName)});

  auto *lists = new QVBoxLayout;
  lists->addWidget(new QLabel(QStringLiteral("List of holes:"), this));
  lists->addWidget(lbTests);
  lists->addWidget(new QLabel(QStringLiteral("List of files / test numbers:"), this));
  lists->addWidget(lbFileList);
  auto *buttons = new QHBoxLayout;
  for (QPushButton *b : {btnAddFiles, btnDelete, btnSave, btnClose})
    buttons->addWidget(b);
  lists->addLayout(buttons);
  auto *layout = new QHBoxLayout(this);
  layout->addLayout(lists);
  layout->addWidget(Chart1, 1);

  connect(btnAddFiles, &QPushButton::clicked, this, [this] { btnAddFilesClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  // itemClicked comes from the mouse and not from setCurrentRow, so code that changes the row
  // itself has to call lbTestsClick. The file list uses itemSelectionChanged instead, which also
  // follows the keyboard and multiple selection.
  connect(lbTests, &QListWidget::itemClicked, this, [this] { lbTestsClick(); });
  connect(lbFileList, &QListWidget::itemSelectionChanged, this, [this] { lbFileListClick(); });
}

void TfrmJoinFiles::btnAddFilesClick()
{
  if (dlgOpen->exec() != QDialog::Accepted)
    return;
  // True for the first name filter, index 0, and also when the selected filter is not found, index
  // -1. A filter at index 1 or later would give false.
  const bool joinType = dlgOpen->nameFilters().indexOf(dlgOpen->selectedNameFilter()) <= 0;
  Model.AddFiles(dlgOpen->selectedFiles(), joinType);
  fillTests();
  lbTestsClick();
}

// Rebuilds the holes from the model. Clearing loses the current row, so it is remembered by number
// and set again if that row still exists.
void TfrmJoinFiles::fillTests()
{
  const int current = lbTests->currentRow();
  lbTests->clear();
  for (int i = 0; i < Model.Tests.Count(); ++i)
    lbTests->addItem(Model.Tests.Get(i)->TestName);
  if (current >= 0 && current < lbTests->count())
    lbTests->setCurrentRow(current);
}

// Makes the current hole the selected one, taking the first when none is current, and refreshes
// everything that depends on it. It also serves as the general refresh after adding or removing
// files.
void TfrmJoinFiles::lbTestsClick()
{
  if (lbTests->currentRow() < 0 && lbTests->count() > 0)
    lbTests->setCurrentRow(0);
  FSelectedTest = Model.Tests.Get(lbTests->currentRow());
  lbFileList->clear();
  if (FSelectedTest) {
    // Sorting must come before the list is filled: row i has to name Files.Get(i), or the band and
    // the removal would act on another file.
    FSelectedTest->SortByDepth();
    for (int i = 0; i < FSelectedTest->Files.Count(); ++i)
      lbFileList->addItem(FSelectedTest->Files.Get(i)->ListText());
  }
  // The refilled list has no selection, so this disables the remove button and takes away the band
  // of the previous hole.
  lbFileListClick();
  UpdateCharts();
}

// Removing works on any number of files, while the band needs exactly one, since it marks that
// file's own depth range.
void TfrmJoinFiles::lbFileListClick()
{
  const QList<QListWidgetItem *> selected = lbFileList->selectedItems();
  btnDelete->setEnabled(!selected.isEmpty());
  BandActive = false;
  Chart1->ClearBands();
  if (selected.size() == 1 && FSelectedTest) {
    const TCPTFile *file = FSelectedTest->Files.Get(lbFileList->row(selected.front()));
    if (file && file->aDane && file->aDane->Count() > 0) {
      BandActive = true;
      BandFrom = file->aDane->Glebokosc()->Get(1);
      BandTo = file->aDane->Glebokosc()->Get(file->aDane->Count() - 1);
      Chart1->AddBand(BandFrom, BandTo, QBrush(QColor(255, 255, 0, 96)));
    }
  }
  Chart1->update();
}

// Redraws the three curves from all files of the selected hole. The depth range spans every file
// and is shared by the panes, while each pane gets its own value range. With no hole selected the
// series are just emptied.
void TfrmJoinFiles::UpdateCharts()
{
  // NaN stands for "nothing seen yet": the first depth replaces it and later ones widen the range.
  double top = NAN, bottom = NAN;
  for (int c = 0; c < 3; ++c)
    Chart1->Pane(c).Series(0)->Clear();
  for (int k = 0; FSelectedTest && k < FSelectedTest->Files.Count(); ++k) {
    const TDaneSondowania *test = FSelectedTest->Files.Get(k)->aDane.get();
    if (!test)
      continue;
    for (int i = 0; i < test->Count(); ++i) {
      const double depth = test->Glebokosc()->Get(i);
      top = std::isnan(top) ? depth : std::min(top, depth);
      bottom = std::isnan(bottom) ? depth : std::max(bottom, depth);
      for (int c = 0; c < 3; ++c) {
        const TKanal *channel = test->GetChannel(c + 1);
        const double v = channel ? channel->Get(i) : NAN;
        TChartSeries *series = Chart1->Pane(c).Series(0);
        // A missing channel or value is entered as a null point at its depth, which keeps it out
        // of the value range computed below.
        if (std::isnan(v))
          series->AddNull(0, depth);
        else
          series->Add(v, depth);
      }
    }
  }
  for (int c = 0; c < 3; ++c) {
    TChartSeries *series = Chart1->Pane(c).Series(0);
    double lo = NAN, hi = NAN;
    for (int i = 0; i < series->Count(); ++i)
      if (!series->Null[size_t(i)]) {
        lo = std::isnan(lo) ? series->X[size_t(i)] : std::min(lo, series->X[size_t(i)]);
        hi = std::isnan(hi) ? series->X[size_t(i)] : std::max(hi, series->X[size_t(i)]);
      }
    if (!std::isnan(lo)) {
      // An axis needs some width: a channel that is 5 throughout gets 5 to 6, while values 2, null
      // and 7 give 2 to 7. A pane without values keeps its former range.
      Chart1->Pane(c).BottomAxis.SetMinMax(lo, hi > lo ? hi : lo + 1);
      FitLabelDecimals(Chart1->Pane(c).BottomAxis);
    }
  }
  // The same rule for depth: a single record at 3 m is shown from 3 to 4.
  if (!std::isnan(top))
    Chart1->SetDepthRange(top, bottom > top ? bottom : top + 1);
  Chart1->update();
}

void TfrmJoinFiles::btnDeleteClick()
{
  if (!FSelectedTest)
    return;
  // Rows are gathered before the model changes, while they still match Files. They come in the
  // order Qt returns the selection, which need not be ascending.
  std::vector<int> rows;
  for (QListWidgetItem *item : lbFileList->selectedItems())
    rows.push_back(lbFileList->row(item));
  Model.RemoveFiles(*FSelectedTest, rows);
  lbTestsClick();
}

void TfrmJoinFiles::btnSaveClick()
{
  // A hole without files has nothing to join, so the file dialog is not even opened.
  if (!FSelectedTest || FSelectedTest->Files.Count() == 0)
    return;
  if (dlgSave->exec() != QDialog::Accepted || dlgSave->selectedFiles().isEmpty())
    return;
  Model.SaveJoined(*FSelectedTest, dlgSave->selectedFiles().constFirst());
}

void ShowJoinFilesDialog(QWidget *aParent)
{
  // The model belongs to the dialog, so groups that were not saved are gone when it closes.
  TfrmJoinFiles dialog(aParent);
  dialog.exec();
}

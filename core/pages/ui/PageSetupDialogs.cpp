/*
 * Builds the modal forms for page size, user-defined papers, a single paper and the print scale,
 * and turns a printer's page layout into a description that margins can be taken from. The page
 * size, paper and scale forms copy values into widgets and store them when OK is pressed, whereas
 * the paper list form changes the shared list at once on add, edit and delete. The page size form
 * can open the list form, which in turn opens the form for one paper. The forms work on objects
 * that belong to the caller, which must outlive them. The routines at the end run them on the
 * global paper list and configuration.
 */
#include "PageSetupDialogs.h"

#include "CPT_CFG.h"
#include "DisplaySettings.h"
#include "GlobalObjects.h"
#include "PaperList.h"
#include "UserInteraction.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Numbers are typed and shown with ".", whatever the user's locale.
QDoubleSpinBox *NumberEdit(QWidget *parent, const QString &name, int decimals, double maximum)
{
  auto *edit = new QDoubleSpinBox(parent);
  edit->setObjectName(name);
  edit->setLocale(QLocale::c());
  edit->setDecimals(decimals);
  // The range must be set before a caller puts in a value, since a new spin box stops at 99.99 and
  // would cut larger ones down. Values are also rounded to the number of decimals and held between
  // 0 and the maximum.
  edit->setRange(0, maximum);
  return edit;
}

QPushButton *NamedButton(QDialogButtonBox *box, const QString &caption, QDialogButtonBox::ButtonRole role,
                         const QString &name)
{
  QPushButton *button = box->addButton(caption, role);
  button->setObjectName(name);
  return button;
}

} // namespace

TPrinterDescription DescribePrinter(const QPrinter &printer)
{
  const QPageLayout layout = printer.pageLayout();
  // A printer that reports no usable resolution is described at 600 dpi, so the pixel rectangles
  // below never come out at zero for that reason.
  const int dpi = printer.resolution() > 0 ? printer.resolution() : 600;
  const QRect full = layout.fullRectPixels(dpi);
  const QRect paint = layout.paintRectPixels(dpi);
  TPrinterDescription description;
  description.DpiX = dpi;
  description.DpiY = dpi;
  description.PhysicalWidth = full.width();
  description.PhysicalHeight = full.height();
  // The offsets are the unprintable strips at the left and top in dots: a margin of 5.08 mm at 600
  // dpi gives 120.
  description.OffsetLeft = paint.left() - full.left();
  description.OffsetTop = paint.top() - full.top();
  description.PrintableWidth = paint.width();
  description.PrintableHeight = paint.height();
  // The description holds the sheet upright; turning it back gives the page as it lies.
  if (layout.orientation() == QPageLayout::Landscape) {
    // The layout's rectangles are already turned for a landscape page. The flag is set before
    // Oriented() is called and again afterwards, because the assignment replaces the whole
    // description and the result must still be marked as landscape.
    description.Landscape = true;
    description = description.Oriented();
    description.Landscape = true;
  }
  return description;
}

// Page size ---------------------------------------------------------------------------------------

TfrmPageSettings::TfrmPageSettings(TPageSettings &settings, TPaperList &papers, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_papers(papers)
{
  setObjectName(QStringLiteral("frmPageSettings"));
  setWindowTitle(QStringLiteral("Page size"));
  // Remembers every paper's orientation by its address, so that done() can put it back if the
  // dialog is not accepted. The papers belong to the shared list, not to this dialog.
  for (int i = 0; i < papers.Count(); ++i)
    m_orientations[papers.Get(i)] = papers.Get(i)->Orientation;
  // The printer is created anew on each call, so "Get from printer" describes the default printer
  // as it is at that moment and not as it was when the dialog opened.
  CurrentPrinter = [] {
    QPrinter printer(QPrinter::HighResolution);
    return DescribePrinter(printer);
  };
  EditPapers = [this] { return EditCustomPapers(this); };

  auto *layout = new QVBoxLayout(this);
  auto *orientation = new QGroupBox(QStringLiteral("Page orientation:"), this);
  orientation->setObjectName(QStringLiteral("rgOrientation"));
  auto *orientationLayout = new QHBoxLayout(orientation);
  m_portrait = new QRadioButton(QStringLiteral("Portrait"), orientation);
  m_landscape = new QRadioButton(QStringLiteral("Landscape"), orientation);
  orientationLayout->addWidget(m_portrait);
  orientationLayout->addWidget(m_landscape);
  layout->addWidget(orientation);

  m_paper = new QComboBox(this);
  m_paper->setObjectName(QStringLiteral("cbPaperList"));
  layout->addWidget(m_paper);
  auto *size = new QGroupBox(QStringLiteral("Size [mm]"), this);
  auto *sizeLayout = new QFormLayout(size);
  m_width = new QLineEdit(size);
  m_width->setObjectName(QStringLiteral("pWidth"));
  m_width->setReadOnly(true);
  m_height = new QLineEdit(size);
  m_height->setObjectName(QStringLiteral("pHeight"));
  m_height->setReadOnly(true);
  sizeLayout->addRow(QStringLiteral("Width"), m_width);
  sizeLayout->addRow(QStringLiteral("Height"), m_height);
  layout->addWidget(size);

  auto *margins = new QGroupBox(QStringLiteral("Margins [mm]"), this);
  auto *marginLayout = new QFormLayout(margins);
  // The order left, right, top, bottom is fixed: settings.Margin(i), the Margins of values() and
  // the printer button's handler use the same indexes.
  const char *names[4] = {"EdLewy", "EdPrawy", "EdGorny", "EdDolny"};
  const char *captions[4] = {"Left", "Right", "Top", "Bottom"};
  for (int i = 0; i < 4; ++i) {
    m_margins[i] = NumberEdit(margins, QString::fromLatin1(names[i]), 1, 1000);
    m_margins[i]->setValue(settings.Margin(i));
    marginLayout->addRow(QString::fromLatin1(captions[i]), m_margins[i]);
  }
  m_fromPrinter = new QPushButton(QStringLiteral("Get from printer"), margins);
  m_fromPrinter->setObjectName(QStringLiteral("btnFromPrinter"));
  marginLayout->addRow(m_fromPrinter);
  layout->addWidget(margins);

  auto *buttons = new QDialogButtonBox(this);
  m_custom = NamedButton(buttons, QStringLiteral("Custom user papers"), QDialogButtonBox::ActionRole,
                         QStringLiteral("btnCustomPapers"));
  m_ok = NamedButton(buttons, QStringLiteral("OK"), QDialogButtonBox::AcceptRole, QStringLiteral("btnOK"));
  QPushButton *cancel = NamedButton(buttons, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole,
                                    QStringLiteral("btnCancel"));
  layout->addWidget(buttons);

  (settings.Orientation == poLandscape ? m_landscape : m_portrait)->setChecked(true);
  // The orientation button has to be checked by now, because filling the list also shows the
  // paper's size, and that takes the orientation into account. The signals are connected only
  // afterwards, so none of this setup triggers them.
  fillPapers(settings.PaperID);

  connect(m_paper, &QComboBox::currentIndexChanged, this, [this] { showPaperSize(); });
  // One button of the pair is enough: the two exclude each other, so Portrait toggles whichever of
  // them is chosen.
  connect(m_portrait, &QRadioButton::toggled, this, [this] { showPaperSize(); });
  connect(m_fromPrinter, &QPushButton::clicked, this, [this] {
    // The boxes keep one decimal, so a printer margin of 4.23 mm is entered as 4.2. Nothing
    // reaches the settings until OK.
    const TMarginsMM m = MarginsFromPrinter(CurrentPrinter());
    m_margins[0]->setValue(m.Left);
    m_margins[1]->setValue(m.Right);
    m_margins[2]->setValue(m.Top);
    m_margins[3]->setValue(m.Bottom);
  });
  connect(m_custom, &QPushButton::clicked, this, [this] {
    // The paper's ID is taken before the editor runs, since the selected paper may be deleted
    // there and its pointer must not be used afterwards. Without a selection the ID from the
    // settings is used.
    const TPrinterPaper *selected = m_papers.Get(m_paper->currentIndex());
    const int paperID = selected ? selected->PaperID : m_settings.PaperID;
    if (EditPapers && EditPapers()) {
      // Papers added in the editor get an entry of their own. try_emplace leaves existing entries
      // alone, so older papers keep the orientation they had when the dialog opened.
      for (int i = 0; i < m_papers.Count(); ++i)
        m_orientations.try_emplace(m_papers.Get(i), m_papers.Get(i)->Orientation);
      fillPapers(paperID);
    }
  });
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPageSettings::fillPapers(int paperID)
{
  // Clearing and refilling the box would emit currentIndexChanged while the list is only half
  // built. The signals are held back, and the size is shown once at the end instead.
  const QSignalBlocker block(m_paper);
  m_paper->clear();
  // Items are added in the order of the paper list, so an index in the box is also an index into
  // m_papers; values() and the custom papers handler rely on this.
  for (int i = 0; i < m_papers.Count(); ++i)
    m_paper->addItem(m_papers.Get(i)->Name);
  m_paper->setCurrentIndex(SelectPaperIndex(m_papers, paperID));
  showPaperSize();
}

TPageSizeDialogValues TfrmPageSettings::values() const
{
  TPageSizeDialogValues v;
  v.Orientation = m_landscape->isChecked() ? poLandscape : poPortrait;
  // An empty box gives -1 here, so code that takes these values has to allow for no paper being
  // chosen.
  v.PaperIndex = m_paper->currentIndex();
  for (int i = 0; i < 4; ++i)
    v.Margins[i] = m_margins[i]->value();
  return v;
}

void TfrmPageSettings::showPaperSize()
{
  double width = 0, height = 0;
  // When no size can be given, both fields are emptied so that the previous paper's numbers don't
  // stay on view. QString::number writes a "." in any locale, like the margin boxes.
  if (ShownPaperSize(values(), m_papers, width, height)) {
    m_width->setText(QString::number(width, 'f', 1));
    m_height->setText(QString::number(height, 'f', 1));
  } else {
    m_width->clear();
    m_height->clear();
  }
}

void TfrmPageSettings::btnOKClick()
{
  // The settings are stored before accept(), which closes the dialog through done() with Accepted
  // and so leaves the papers' orientations as they now are.
  AcceptPageSizeDialog(values(), m_papers, m_settings);
  accept();
}

void TfrmPageSettings::done(int result)
{
  // Cancel, Escape and closing the window all arrive here with another result, and the remembered
  // orientations are put back. The loop goes through the list and not the map, because the map may
  // still hold addresses of papers that have since been removed.
  if (result != Accepted)
    for (int i = 0; i < m_papers.Count(); ++i) {
      TPrinterPaper *paper = m_papers.Get(i);
      const auto found = m_orientations.find(paper);
      if (found != m_orientations.end())
        paper->Orientation = found->second;
    }
  QDialog::done(result);
}

// User defined pages ------------------------------------------------------------------------------

TfrmCustomPages::TfrmCustomPages(TPaperList &papers, QWidget *parent) : QDialog(parent), m_papers(papers)
{
  setObjectName(QStringLiteral("frmCustomPages"));
  setWindowTitle(QStringLiteral("User defined pages"));
  // The form for one paper is called through this member by both add and edit; its result decides
  // whether the list is refilled.
  EditOnePaper = [](TPrinterPaper &paper, QWidget *owner) { return EditPaper(paper, owner); };
  auto *layout = new QVBoxLayout(this);
  m_list = new QTreeWidget(this);
  m_list->setObjectName(QStringLiteral("lvPapers"));
  m_list->setRootIsDecorated(false);
  m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Width"), QStringLiteral("Height")});
  layout->addWidget(m_list);
  auto *buttons = new QDialogButtonBox(this);
  m_add =
      NamedButton(buttons, QStringLiteral("Add new"), QDialogButtonBox::ActionRole, QStringLiteral("btnAdd"));
  m_edit =
      NamedButton(buttons, QStringLiteral("Edit"), QDialogButtonBox::ActionRole, QStringLiteral("btnEdit"));
  m_delete = NamedButton(buttons, QStringLiteral("Delete"), QDialogButtonBox::ActionRole,
                         QStringLiteral("btnDelete"));
  // There is no Cancel button, because by the time OK is pressed each add, edit or delete has
  // already been made in the shared list.
  QPushButton *ok =
      NamedButton(buttons, QStringLiteral("OK"), QDialogButtonBox::AcceptRole, QStringLiteral("btnOK"));
  layout->addWidget(buttons);
  connect(m_add, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(m_edit, &QPushButton::clicked, this, [this] { btnEditClick(); });
  connect(m_delete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { updateButtons(); });
  connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { btnEditClick(); });
  // Filling comes last because it ends in updateButtons(), which needs the Edit and Delete buttons
  // to exist. Both start disabled, as no row is selected yet.
  fillList();
}

void TfrmCustomPages::fillList()
{
  // Clearing also drops the selection, so after each refill Edit and Delete stay disabled until a
  // row is picked again.
  m_list->clear();
  for (const TUserPaperRow &row : UserPaperRows(m_papers)) {
    auto *item = new QTreeWidgetItem(m_list, {row.Caption, row.Width, row.Height});
    // The row carries the paper's address, not a copy, so it is valid only while the paper stays
    // in the list. For that reason every change to the list is followed by a refill.
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(row.Paper)));
  }
  updateButtons();
}

void TfrmCustomPages::updateButtons()
{
  const bool selected = selectedPaper() != nullptr;
  m_edit->setEnabled(selected);
  m_delete->setEnabled(selected);
}

TPrinterPaper *TfrmCustomPages::selectedPaper() const
{
  const QList<QTreeWidgetItem *> items = m_list->selectedItems();
  // The tree allows one selected row by default, so the first item is the whole selection. The
  // cast must match the void pointer stored by fillList().
  return items.isEmpty() ? nullptr
                         : static_cast<TPrinterPaper *>(items.first()->data(0, Qt::UserRole).value<void *>());
}

void TfrmCustomPages::btnAddClick()
{
  // The new paper belongs to this function until the form is accepted. On Cancel it is destroyed
  // here and the list never sees it; otherwise ownership moves to the list.
  std::unique_ptr<TPrinterPaper> paper = NewUserPaper(m_papers);
  if (!EditOnePaper(*paper, this))
    return;
  m_papers.Add(std::move(paper));
  fillList();
}

void TfrmCustomPages::btnEditClick()
{
  TPrinterPaper *paper = selectedPaper();
  // The form writes straight into the listed paper, so after OK only the rows need refreshing. The
  // null check comes first because a double click can call this without going through the Edit
  // button.
  if (!paper || !EditOnePaper(*paper, this))
    return;
  fillList();
}

void TfrmCustomPages::btnDeleteClick()
{
  TPrinterPaper *paper = selectedPaper();
  // The question is asked only when a row is selected, since the null check cuts the condition
  // short.
  if (!paper || !ui::confirm(QStringLiteral("Are you sure to delete selected paper size?")))
    return;
  // The pointer must not be used after this call; the refill below also discards the row that
  // still holds it.
  m_papers.Remove(paper);
  fillList();
}

// Paper form --------------------------------------------------------------------------------------

TfrmAddEditPaper::TfrmAddEditPaper(TPrinterPaper &paper, QWidget *parent) : QDialog(parent), m_paper(paper)
{
  setObjectName(QStringLiteral("frmAddEditPaper"));
  setWindowTitle(QStringLiteral("Paper"));
  // The sheet is set upright before its width and height are read into the fields, and
  // btnOKClick() does the same before writing them, so both directions use the same orientation.
  paper.Orientation = poPortrait;
  auto *layout = new QFormLayout(this);
  m_name = new QLineEdit(paper.Name, this);
  m_name->setObjectName(QStringLiteral("edPaperName"));
  // One decimal is kept, so a width of 98.44 is shown as 98.4, and that is also what OK stores.
  m_width = NumberEdit(this, QStringLiteral("edWidth"), 1, 10000);
  m_width->setValue(paper.Width());
  m_height = NumberEdit(this, QStringLiteral("edHeight"), 1, 10000);
  m_height->setValue(paper.Height());
  layout->addRow(QStringLiteral("Paper name:"), m_name);
  layout->addRow(QStringLiteral("Width [mm]"), m_width);
  layout->addRow(QStringLiteral("Height [mm]"), m_height);
  auto *buttons = new QDialogButtonBox(this);
  m_ok = NamedButton(buttons, QStringLiteral("OK"), QDialogButtonBox::AcceptRole, QStringLiteral("btnOK"));
  QPushButton *cancel = NamedButton(buttons, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole,
                                    QStringLiteral("btnCancel"));
  layout->addRow(buttons);
  connect(m_name, &QLineEdit::textChanged, this, [this] { updateOk(); });
  connect(m_width, &QDoubleSpinBox::valueChanged, this, [this] { updateOk(); });
  connect(m_height, &QDoubleSpinBox::valueChanged, this, [this] { updateOk(); });
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The fields were filled before their signals were connected, so the first state of the OK
  // button has to be worked out here.
  updateOk();
}

void TfrmAddEditPaper::updateOk()
{
  m_ok->setEnabled(PaperFormAcceptable(m_name->text(), m_width->value(), m_height->value()));
}

void TfrmAddEditPaper::btnOKClick()
{
  // A disabled button sends no clicks; the check keeps a direct call from storing values that
  // updateOk() has refused.
  if (!m_ok->isEnabled())
    return;
  m_paper.Orientation = poPortrait;
  m_paper.Name = m_name->text();
  m_paper.SetWidth(m_width->value());
  m_paper.SetHeight(m_height->value());
  accept();
}

// Scale -------------------------------------------------------------------------------------------

TScaleDlg::TScaleDlg(TCPT_CFG &cfg, TJednostka depthUnit, bool verify, const TPageLayout &lastLayout,
                     QWidget *parent)
    : QDialog(parent), m_cfg(cfg), m_depthUnit(depthUnit), m_verify(verify), m_lastLayout(lastLayout)
{
  setObjectName(QStringLiteral("ScaleDlg"));
  setWindowTitle(QStringLiteral("Scale"));
  // Both the loaded values and the final check in btnOKClick() are given depthUnit, so the depth
  // range is read and stored in the same unit.
  const TScaleDialogValues v = LoadScaleDialog(cfg, depthUnit);
  auto *layout = new QVBoxLayout(this);

  auto *scaleRow = new QHBoxLayout;
  m_scaleLabel = new QLabel(QStringLiteral("Scale 1 : "), this);
  m_scale = new QSpinBox(this);
  m_scale->setObjectName(QStringLiteral("IEditSkala"));
  m_scale->setRange(0, 1000000);
  m_scale->setValue(v.Scale);
  scaleRow->addWidget(m_scaleLabel);
  scaleRow->addWidget(m_scale);
  layout->addLayout(scaleRow);

  auto *scaleGroup = new QGroupBox(this);
  // Radio buttons exclude each other only among children of one parent. This pair therefore needs
  // its own box, or choosing Autoscale would uncheck the choice of depth range, even though the
  // box is placed inside the depth group's grid.
  scaleGroup->setObjectName(QStringLiteral("rgScale"));
  m_scaleGroup = scaleGroup;
  auto *scaleGroupLayout = new QVBoxLayout(scaleGroup);
  m_autoscale = new QRadioButton(QStringLiteral("Autoscale"), scaleGroup);
  m_keepScale = new QRadioButton(QStringLiteral("Keep scale"), scaleGroup);
  scaleGroupLayout->addWidget(m_autoscale);
  scaleGroupLayout->addWidget(m_keepScale);
  (v.Autoscale ? m_autoscale : m_keepScale)->setChecked(true);

  auto *depth = new QGroupBox(QStringLiteral("Depth range per page:"), this);
  auto *depthLayout = new QGridLayout(depth);
  m_autoDepth = new QRadioButton(QStringLiteral("Autocalculate"), depth);
  m_autoDepth->setObjectName(QStringLiteral("rbAutoDepth"));
  m_selectedDepth = new QRadioButton(QStringLiteral("Selected"), depth);
  m_selectedDepth->setObjectName(QStringLiteral("rbSelectedDepth"));
  m_depthRange = NumberEdit(depth, QStringLiteral("edDepthRange"), 4, 1000000);
  m_depthRange->setValue(v.DepthRange);
  // Only the label is chosen here, and no number is converted: jStopa shows feet and any other
  // unit shows metres.
  m_unit = new QLabel(depthUnit == jStopa ? QStringLiteral("[ft]") : QStringLiteral("[m]"), depth);
  depthLayout->addWidget(m_autoDepth, 0, 0);
  depthLayout->addWidget(m_selectedDepth, 1, 0);
  depthLayout->addWidget(m_depthRange, 1, 1);
  depthLayout->addWidget(m_unit, 1, 2);
  depthLayout->addWidget(scaleGroup, 2, 0, 1, 3);
  (v.AutoDepth ? m_autoDepth : m_selectedDepth)->setChecked(true);
  layout->addWidget(depth);

  auto *buttons = new QDialogButtonBox(this);
  m_ok = NamedButton(buttons, QStringLiteral("OK"), QDialogButtonBox::AcceptRole, QStringLiteral("btnOK"));
  QPushButton *cancel = NamedButton(buttons, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole,
                                    QStringLiteral("btnCancel"));
  layout->addWidget(buttons);
  // Switching within a pair emits toggled twice, once for each button; the second call leaves the
  // widgets matching the final choice.
  for (QRadioButton *radio : {m_autoscale, m_keepScale, m_autoDepth, m_selectedDepth})
    connect(radio, &QRadioButton::toggled, this, [this] { updateEnabling(); });
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The buttons were checked before the connections were made, so the first enabling must be done
  // by hand.
  updateEnabling();
}

TScaleDialogValues TScaleDlg::values() const
{
  TScaleDialogValues v;
  // Disabled widgets are read as well, so a scale or depth range that is greyed out still goes
  // along with its last value.
  v.Scale = m_scale->value();
  v.Autoscale = m_autoscale->isChecked();
  v.AutoDepth = m_autoDepth->isChecked();
  v.DepthRange = m_depthRange->value();
  return v;
}

void TScaleDlg::updateEnabling()
{
  // The rules on what may be edited belong to TScaleDialogValues and depend on the values alone,
  // so this function can run at any time, in any order. Each label follows the field it describes.
  const TScaleDialogValues v = values();
  m_depthRange->setEnabled(v.DepthRangeEnabled());
  m_unit->setEnabled(v.DepthRangeEnabled());
  m_scaleGroup->setEnabled(v.ScaleRadioEnabled());
  m_scale->setEnabled(v.ScaleEditEnabled());
  m_scaleLabel->setEnabled(v.ScaleEditEnabled());
}

void TScaleDlg::btnOKClick()
{
  // A refused value leaves the dialog open and the settings as they were.
  if (AcceptScaleDialog(values(), m_cfg, m_depthUnit, m_verify, m_lastLayout))
    accept();
}

// Show routines -----------------------------------------------------------------------------------

bool EditPageSettings(TPageSettings &settings, QWidget *parent)
{
  // Without a paper list no dialog opens, and the caller gets the same false as for Cancel.
  if (!GlobalPaperList)
    return false;
  TfrmPageSettings dialog(settings, *GlobalPaperList, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool EditCustomPapers(QWidget *parent)
{
  if (!GlobalPaperList)
    return false;
  TfrmCustomPages dialog(*GlobalPaperList, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool EditPaper(TPrinterPaper &paper, QWidget *parent)
{
  TfrmAddEditPaper dialog(paper, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool ShowScaleDialog(TJednostka depthUnit, bool verify, const TPageLayout &lastLayout, QWidget *parent)
{
  // The dialog keeps a reference to the configuration, so there has to be one before it is built.
  // True means that the values were accepted, not merely that the dialog was shown.
  if (!GlobalCFG)
    return false;
  TScaleDlg dialog(*GlobalCFG, depthUnit, verify, lastLayout, parent);
  return dialog.exec() == QDialog::Accepted;
}

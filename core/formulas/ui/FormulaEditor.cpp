/*
 * Lets the user build, check, save and run a conditional formula on a working copy that stays
 * apart from the entries of GlobalFormulaList. LinkedFormula ties the copy to the list entry it
 * was loaded from or last saved as. Soil groups of the copy own their editing frames in lPages,
 * and a frame is found again by its group's pointer. While many controls are filled at once,
 * m_filling holds the change handlers back, and they are then called by hand in order of
 * dependency. Saving and running both go through CheckFormula, which takes the remaining controls
 * over into the copy.
 */
#include "FormulaEditor.h"

#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "ConditionalFormula.h"
#include "ConfigFolder.h"
#include "ErrorListHook.h"
#include "FormulaBoxes.h"
#include "FormulaChannels.h"
#include "FormulaList.h"
#include "FormulaManager.h"
#include "FormulaMessageDialogs.h"
#include "FormulaRangesFrame.h"
#include "GlobalObjects.h"
#include "ListaKlasyfikacji.h"
#include "MathInterpreter.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Role under which a row of lbSoilGroups carries the pointer of its soil group.
constexpr int GroupRole = Qt::UserRole;

// The group owns its frame through this link; the frame is a child widget of the page list, so
// the link deletes it unless the dialog already has.
class FrameLink : public TSoilsGroupEditor
{
public:
  explicit FrameLink(TframeFormulas *frame) : m_frame(frame) {}
  // The QPointer turns null once Qt has destroyed the frame, and deleting null does nothing, so
  // the frame is deleted once whichever side goes first.
  ~FrameLink() override { delete m_frame.data(); }
  void SetFormulaParameter(int parameter) override
  {
    if (m_frame)
      m_frame->SetFormulaParameter(parameter);
  }

private:
  QPointer<TframeFormulas> m_frame;
};

// Drags the template text of the first item as UTF-8 under its own MIME type, in place of the
// item-model format that Qt would supply.
class FunctionList : public QListWidget
{
public:
  using QListWidget::QListWidget;

protected:
  QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override
  {
    // Qt's drag takes ownership of the returned object; without items it carries no data.
    auto *data = new QMimeData;
    if (!items.isEmpty())
      data->setData(QLatin1String(formuladrag::FunctionMime), items.first()->text().toUtf8());
    return data;
  }
  QStringList mimeTypes() const override { return {QLatin1String(formuladrag::FunctionMime)}; }
};

// Drags the variable name from column 1, not the channel caption from column 0, because the name
// is what an expression uses.
class VariableList : public QTreeWidget
{
public:
  using QTreeWidget::QTreeWidget;

protected:
  QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
  {
    auto *data = new QMimeData;
    if (!items.isEmpty())
      data->setData(QLatin1String(formuladrag::VariableMime), items.first()->text(1).toUtf8());
    return data;
  }
  QStringList mimeTypes() const override { return {QLatin1String(formuladrag::VariableMime)}; }
};

// Item data holds the pointer as a plain integer. The item neither owns nor tracks the group, so
// its row has to be removed or rebuilt when the group goes.
QVariant GroupData(const TSoilsGroup *group)
{
  return QVariant::fromValue(reinterpret_cast<quintptr>(group));
}

TSoilsGroup *DataGroup(const QVariant &data)
{
  return reinterpret_cast<TSoilsGroup *>(data.value<quintptr>());
}

// Counterpart for the rows of cbFormulas; an invalid variant reads as 0 and so gives null.
TConditionalFormula *DataFormula(const QVariant &data)
{
  return reinterpret_cast<TConditionalFormula *>(data.value<quintptr>());
}

// Null for no entry, for an entry numbered 0 and while no list of methods exists. Callers take
// null to mean that there are no soils to choose from.
const TClassification *MethodOf(const TClassificationSettings *entry)
{
  return entry && entry->Nr != 0 && ListaKlasyfikacji
             ? ListaKlasyfikacji->GetClassificationByNumber(entry->Nr)
             : nullptr;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &caption)
{
  auto *button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  // Push buttons in a QDialog are auto-default, so Enter pressed in another control could
  // otherwise click one of them.
  button->setAutoDefault(false);
  return button;
}

QComboBox *Combo(QWidget *parent, const char *name)
{
  auto *box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

} // namespace

// The whole text is what a drag delivers, with placeholder arguments as in ArcTan2(y,x); e and Pi
// are constants and have none.
QStringList FormulaFunctionTemplates()
{
  return {QStringLiteral("Abs(x)"),          QStringLiteral("ArcCos(x)"),    QStringLiteral("ArcCosh(x)"),
          QStringLiteral("ArcSin(x)"),       QStringLiteral("ArcSinh(x)"),   QStringLiteral("ArcTan(x)"),
          QStringLiteral("ArcTan2(y,x)"),    QStringLiteral("ArcTanh(x)"),   QStringLiteral("Ceil(x)"),
          QStringLiteral("Cos(x)"),          QStringLiteral("Cosh(x)"),      QStringLiteral("Cotan(x)"),
          QStringLiteral("CycleToRad(x)"),   QStringLiteral("DegToRad(x)"),  QStringLiteral("e"),
          QStringLiteral("Exp(x)"),          QStringLiteral("Factorial(x)"), QStringLiteral("Floor(x)"),
          QStringLiteral("Frac(x)"),         QStringLiteral("GradToRad(x)"), QStringLiteral("Hypot(x,y)"),
          QStringLiteral("IfF(cond,e1,e2)"), QStringLiteral("Int(x)"),       QStringLiteral("Ldexp(x,p)"),
          QStringLiteral("Ln(x)"),           QStringLiteral("LnXP1(x)"),     QStringLiteral("Log10(x)"),
          QStringLiteral("Log2(x)"),         QStringLiteral("LogN(n,x)"),    QStringLiteral("Max(x,y)"),
          QStringLiteral("Min(x,y)"),        QStringLiteral("Pi"),           QStringLiteral("RadToCycle(x)"),
          QStringLiteral("RadToDeg(x)"),     QStringLiteral("RadToGrad(x)"), QStringLiteral("RandG(m,d)"),
          QStringLiteral("Round(x)"),        QStringLiteral("Sign(x)"),      QStringLiteral("Sin(x)"),
          QStringLiteral("Sinh(x)"),         QStringLiteral("Sqr(x)"),       QStringLiteral("Sqrt(x)"),
          QStringLiteral("Tan(x)"),          QStringLiteral("Tanh(x)"),      QStringLiteral("Trunc(x)")};
}

TfrmFormulyWarunkowe::TfrmFormulyWarunkowe(QWidget *parent) : QDialog(parent)
{
  // Created before any page, because AddPage hands its raw pointer to the frames.
  fFormula = std::make_unique<TMathInterpreter>();
  // The run compares names exactly, so the trial must too: "QC*2" would pass here and fail there.
  fFormula->SetCaseSensitiveSymbols(true);
  Formula = std::make_unique<TConditionalFormula>();
  BuildLayout();

  // The first item added to an empty combo box makes row 0 current and sends a change signal; the
  // handlers must not act on half-filled lists.
  m_filling = true;
  cbClassGroup->addItem(QStringLiteral("Ignore classification or classification not exists"), 0);
  // The item data is an index into Formula->Classification: 0 is the entry without a
  // classification and method i has i + 1, so the first method of the list selects entry 1.
  for (int i = 0; ListaKlasyfikacji && i < ListaKlasyfikacji->Count(); ++i)
    cbClassGroup->addItem(ListaKlasyfikacji->Get(i)->ClassificationName(), i + 1);
  FillReferenceBox();
  FillUnitGroupBox(cbOutputUnitGroup);
  cbOutputUnitGroup->setCurrentIndex(0);
  m_filling = false;
  // Held back during the filling above, so the unit and destination lists get their first contents
  // here.
  QuantityChanged();
  FillVariables();
  BuildCheckSymbols();
  cbChannels->setCurrentIndex(0);
  cbClassGroup->setCurrentIndex(0);
  FillControls();
  FillFormulaBox();
}

// The frames also hold the raw pointer of fFormula. Freeing them here, while all members are still
// alive, keeps that pointer valid for them whatever the order of member destruction.
TfrmFormulyWarunkowe::~TfrmFormulyWarunkowe()
{
  // The frames go with their groups, before the page list that holds them.
  Formula.reset();
}

// Creates the widgets first and connects the control signals at the end, so that a handler finds
// the widgets it uses. The lists that depend on channels and formulas are filled later by the
// constructor.
void TfrmFormulyWarunkowe::BuildLayout()
{
  setObjectName(QStringLiteral("TfrmFormulyWarunkowe"));
  setWindowTitle(QStringLiteral("Formula Editor"));
  auto *top = new QHBoxLayout(this);

  // Main area: settings, soil groups, the page of the selected group.
  auto *main = new QVBoxLayout;
  auto *settings = new QGridLayout;
  cbChannels = Combo(this, "cbChannels");
  cbClassGroup = Combo(this, "cbClassGroup");
  cbIgnoreClass =
      new QCheckBox(QStringLiteral("Formula for all classifications or when classification does not "
                                   "exist"),
                    this);
  cbIgnoreClass->setObjectName(QStringLiteral("cbIgnoreClass"));
  cbDestination = Combo(this, "cbDestination");
  cbOutputUnitGroup = Combo(this, "cbOutputUnitGroup");
  cbOutputUnit = Combo(this, "cbOutputUnit");
  settings->addWidget(new QLabel(QStringLiteral("Reference parameter:"), this), 0, 0);
  settings->addWidget(cbChannels, 0, 1);
  settings->addWidget(new QLabel(QStringLiteral("Classification group:"), this), 1, 0);
  settings->addWidget(cbClassGroup, 1, 1);
  settings->addWidget(new QLabel(QStringLiteral("Conditions:"), this), 2, 0);
  settings->addWidget(cbIgnoreClass, 2, 1);
  settings->addWidget(new QLabel(QStringLiteral("Select formula destination channel:"), this), 3, 0);
  settings->addWidget(cbDestination, 3, 1);
  settings->addWidget(new QLabel(QStringLiteral("Formula result quantity:"), this), 4, 0);
  settings->addWidget(cbOutputUnitGroup, 4, 1);
  settings->addWidget(new QLabel(QStringLiteral("Formula result unit:"), this), 5, 0);
  settings->addWidget(cbOutputUnit, 5, 1);
  main->addLayout(settings);

  auto *groupTools = new QHBoxLayout;
  btnAddSoilGroup = Button(this, "btnAddSoilGroup", QStringLiteral("Add soil group"));
  btnDelSoilGroup = Button(this, "btnDelSoilGroup", QStringLiteral("Delete soil group"));
  btnEditSoilGroup = Button(this, "btnEditSoilGroup", QStringLiteral("Edit soil group"));
  groupTools->addWidget(btnAddSoilGroup);
  groupTools->addWidget(btnDelSoilGroup);
  groupTools->addWidget(btnEditSoilGroup);
  groupTools->addStretch();
  main->addLayout(groupTools);
  main->addWidget(new QLabel(QStringLiteral("Select soil group:"), this));
  lbSoilGroups = new QListWidget(this);
  lbSoilGroups->setObjectName(QStringLiteral("lbSoilGroups"));
  lbSoilGroups->setMaximumHeight(90);
  main->addWidget(lbSoilGroups);
  lPages = new QStackedWidget(this);
  lPages->setObjectName(QStringLiteral("lPages"));
  // Holds index 0 for good, so the frames of soil groups start at index 1.
  lPages->addWidget(new QWidget(lPages)); // shown while no group is selected
  main->addWidget(lPages, 1);
  top->addLayout(main, 1);

  // Right column: formula choice, functions and variables, run buttons.
  auto *side = new QVBoxLayout;
  side->addWidget(new QLabel(QStringLiteral("Formula:"), this));
  cbFormulas = Combo(this, "cbFormulas");
  side->addWidget(cbFormulas);
  btnLoad = Button(this, "btnLoad", QStringLiteral("Load formula"));
  btnManage = Button(this, "btnManage", QStringLiteral("Manage"));
  btnSave = Button(this, "btnSave", QStringLiteral("Save formula"));
  btnSaveAs = Button(this, "btnSaveAs", QStringLiteral("Save formula as"));
  btnNew = Button(this, "btnNew", QStringLiteral("New"));
  for (QPushButton *b : {btnLoad, btnManage, btnSave, btnSaveAs, btnNew})
    side->addWidget(b);
  // FormulaChosen turns it on once a formula is selected.
  btnLoad->setEnabled(false);

  auto *lists = new QHBoxLayout;
  auto *functions = new QVBoxLayout;
  functions->addWidget(new QLabel(QStringLiteral("Function list:"), this));
  lbFunctionList = new FunctionList(this);
  lbFunctionList->setObjectName(QStringLiteral("lbFunctionList"));
  lbFunctionList->addItems(FormulaFunctionTemplates());
  lbFunctionList->setDragEnabled(true);
  lbFunctionList->setDragDropMode(QAbstractItemView::DragOnly);
  functions->addWidget(lbFunctionList);
  lists->addLayout(functions);
  auto *variables = new QVBoxLayout;
  variables->addWidget(new QLabel(QStringLiteral("Variables list:"), this));
  lbVariables = new VariableList(this);
  lbVariables->setObjectName(QStringLiteral("lbVariables"));
  lbVariables->setHeaderLabels({QStringLiteral("Channel:"), QStringLiteral("Variable:")});
  lbVariables->setRootIsDecorated(false);
  lbVariables->setSelectionBehavior(QAbstractItemView::SelectRows);
  lbVariables->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lbVariables->setDragEnabled(true);
  lbVariables->setDragDropMode(QAbstractItemView::DragOnly);
  lbVariables->setContextMenuPolicy(Qt::CustomContextMenu);
  variables->addWidget(lbVariables);
  btnEditVar = Button(this, "btnEditVar", QStringLiteral("Edit variable"));
  btnResetAllVariables = Button(this, "btnResetAllVariables", QStringLiteral("Reset all variables"));
  variables->addWidget(btnEditVar);
  variables->addWidget(btnResetAllVariables);
  lists->addLayout(variables);
  side->addLayout(lists, 1);

  menuVariable = new QMenu(this);
  menuVariable->setObjectName(QStringLiteral("menuVariable"));
  QAction *resetOne =
      menuVariable->addAction(QStringLiteral("Reset variable"), this, [this] { ResetVariable(); });
  menuVariable->addSeparator();
  menuVariable->addAction(QStringLiteral("Reset all variables"), this, [this] { ResetAllVariables(); });
  // The single reset needs a current row, so its state is set anew at each popup; the reset of all
  // variables does not depend on a row.
  connect(lbVariables, &QWidget::customContextMenuRequested, this, [this, resetOne](const QPoint &pos) {
    resetOne->setEnabled(lbVariables->currentItem() != nullptr);
    // An item view reports this position in viewport coordinates. Mapping it through the tree
    // itself would shift the menu by the header's height.
    menuVariable->popup(lbVariables->viewport()->mapToGlobal(pos));
  });

  auto *runs = new QHBoxLayout;
  btnRun = Button(this, "btnRun", QStringLiteral("Run"));
  // The doubled ampersand shows as one character, while the single one in the next caption marks
  // the Alt shortcut.
  btnRunExit = Button(this, "btnRunExit", QStringLiteral("Run&&Exit"));
  btnClose = Button(this, "btnClose", QStringLiteral("&Exit"));
  runs->addWidget(btnRun);
  runs->addWidget(btnRunExit);
  runs->addWidget(btnClose);
  side->addLayout(runs);
  top->addLayout(side);
  setFixedSize(1100, 700);

  connect(cbFormulas, &QComboBox::currentIndexChanged, this, [this] { FormulaChosen(); });
  connect(btnLoad, &QPushButton::clicked, this, [this] { LoadFormula(); });
  connect(btnManage, &QPushButton::clicked, this, [this] { ManageFormulas(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { SaveFormula(); });
  connect(btnSaveAs, &QPushButton::clicked, this, [this] { SaveFormulaAs(); });
  connect(btnNew, &QPushButton::clicked, this, [this] { NewFormula(); });
  connect(btnEditVar, &QPushButton::clicked, this, [this] { EditVariable(); });
  connect(lbVariables, &QTreeWidget::itemDoubleClicked, this, [this] { EditVariable(); });
  connect(btnResetAllVariables, &QPushButton::clicked, this, [this] { ResetAllVariables(); });
  connect(btnRun, &QPushButton::clicked, this, [this] { Run(); });
  // A failed check or execution leaves the dialog open, so that the user can correct the formula.
  connect(btnRunExit, &QPushButton::clicked, this, [this] {
    if (Run())
      accept();
  });
  // Leaving by this button accepts as well, so ShowFormulaEditor returns true for it; Escape
  // rejects.
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  // currentIndexChanged also reports changes made by code, hence m_filling and the signal
  // blockers. The clicked signal of cbIgnoreClass and the activated signal of cbDestination come
  // from the user, so setting these two from code starts no handler.
  connect(cbChannels, &QComboBox::currentIndexChanged, this, [this] { ReferenceChosen(); });
  connect(cbIgnoreClass, &QCheckBox::clicked, this, [this] { IgnoreClassToggled(); });
  connect(cbClassGroup, &QComboBox::currentIndexChanged, this, [this] { ClassGroupChanged(); });
  connect(cbOutputUnitGroup, &QComboBox::currentIndexChanged, this, [this] { QuantityChanged(); });
  connect(cbDestination, &QComboBox::activated, this, [this] { DestinationChosen(); });
  connect(lbSoilGroups, &QListWidget::currentRowChanged, this, [this] { SoilGroupSelected(); });
  connect(btnAddSoilGroup, &QPushButton::clicked, this, [this] { AddSoilGroup(); });
  connect(btnDelSoilGroup, &QPushButton::clicked, this, [this] { DeleteSoilGroup(); });
  connect(btnEditSoilGroup, &QPushButton::clicked, this, [this] { EditSoilGroup(); });
}

// ---- filling ------------------------------------------------------------------------------------

void TfrmFormulyWarunkowe::FillReferenceBox()
{
  const QSignalBlocker block(cbChannels);
  cbChannels->clear();
  // Data -1 means no reference; the other rows carry their channel number, so findData can look up
  // SelectedParameter() directly.
  cbChannels->addItem(QStringLiteral("Ignore parameter"), -1);
  // Depth is offered too, so that a formula with depth as reference keeps it when loaded and saved.
  for (int channel = 0; channel <= 500; ++channel) {
    const TCPTChannelSettings *d = formulas::GlobalChannel(channel);
    // Channel 0 passes without being marked defined and gets a fixed caption, but it still has to
    // exist.
    if (d && (d->Defined || channel == 0))
      cbChannels->addItem(
          channel == 0 ? QStringLiteral("Depth") : d->GetDisplayString(cdShortcut, udShort, false), channel);
  }
}

void TfrmFormulyWarunkowe::FillFormulaBox()
{
  const QSignalBlocker block(cbFormulas);
  cbFormulas->clear();
  // The rows carry raw pointers to the list's own formulas, so the box has to be refilled after
  // formulas may have been deleted, as ManageFormulas does.
  for (int i = 0; GlobalFormulaList && i < GlobalFormulaList->Count(); ++i)
    cbFormulas->addItem(GlobalFormulaList->Get(i)->Name,
                        QVariant::fromValue(reinterpret_cast<quintptr>(GlobalFormulaList->Get(i))));
  cbFormulas->setCurrentIndex(-1);
  // The blocker has swallowed the change signal, so the button states are brought up to date by
  // hand.
  FormulaChosen();
}

// Builds the page of one group and makes the group its owner. showRanges is false for a group just
// added by the user, and the frame is then left without a Fill.
void TfrmFormulyWarunkowe::AddPage(TSoilsGroup *group, bool showRanges)
{
  auto *frame = new TframeFormulas(lPages, fFormula.get());
  frame->SoilGroup = group;
  frame->SetFormulaColumnWidth(lPages->width() - 100 - 30);
  // The callback keeps a pointer to the dialog, which outlives the frames below it.
  frame->OnImportRanges = [this](TSoilsGroup &target) { return ImportRanges(target); };
  // Replacing an earlier EditForm deletes its frame through the link, so a group does not end up
  // with two pages.
  group->EditForm = std::make_unique<FrameLink>(frame);
  lPages->addWidget(frame);
  // Gives the new page the reference already chosen in the working copy.
  frame->SetFormulaParameter(Formula->SelectedParameter());
  if (showRanges)
    frame->Fill();
}

// Has to run before the groups of the working copy are cleared or replaced, because the rows and
// SelectedSoilGroup point to them. Resetting EditForm deletes the frame, and Qt then takes it out
// of lPages by itself.
void TfrmFormulyWarunkowe::ClearPages()
{
  for (const auto &entry : Formula->Classification)
    for (const auto &group : entry->SoilGroups)
      group->EditForm.reset();
  // Clearing the list would otherwise send a row change to SoilGroupSelected in the middle of the
  // clean-up.
  const QSignalBlocker block(lbSoilGroups);
  lbSoilGroups->clear();
  SelectedSoilGroup = nullptr;
}

// Compares pointers, not contents, so it finds pages for groups of the working copy only; the
// temporary copies made in ImportRanges have none. Null means that the group has no page.
TframeFormulas *TfrmFormulyWarunkowe::FrameOf(const TSoilsGroup *group) const
{
  for (int i = 1; i < lPages->count(); ++i)
    if (auto *frame = dynamic_cast<TframeFormulas *>(lPages->widget(i)); frame && frame->SoilGroup == group)
      return frame;
  return nullptr;
}

// Brings the dialog in line with the working copy. The handlers are silent while the controls are
// set; then quantity comes first, because the unit and destination lists are built from it,
// followed by the choices in those lists, the reference and the classification.
void TfrmFormulyWarunkowe::FillControls()
{
  m_filling = true;
  for (const auto &entry : Formula->Classification)
    for (const auto &group : entry->SoilGroups)
      AddPage(group.get(), true);
  // A reference that is not in the list falls back to row 0, "Ignore parameter", and the later
  // call of ReferenceChosen then writes -1 into the copy as well.
  const int reference = cbChannels->findData(Formula->SelectedParameter());
  cbChannels->setCurrentIndex(reference >= 0 ? reference : 0);
  cbIgnoreClass->setChecked(Formula->IgnoreClass);
  // Unit groups count from 1 and rows from 0, so group 5 is row 4.
  cbOutputUnitGroup->setCurrentIndex(Formula->OutputUnitGroup() - 1);
  m_filling = false;
  QuantityChanged();
  // Has to follow QuantityChanged, which sets the unit back to the first of the group.
  cbOutputUnit->setCurrentIndex(Formula->OutputUnit());
  // A destination that is not a candidate gives -1 and leaves the box without a choice;
  // CheckFormula then asks for one.
  const int destination = cbDestination->findData(Formula->Destination.Number);
  cbDestination->setCurrentIndex(destination);
  ReferenceChosen();
  ClassGroupChanged();
  UpdateCaption();
}

void TfrmFormulyWarunkowe::UpdateCaption()
{
  QString caption = QStringLiteral("Formula Editor");
  if (!Formula->Name.isEmpty())
    caption += QStringLiteral(" \"") + Formula->Name + u'"';
  setWindowTitle(caption);
}

// ---- classification entries and soil groups ------------------------------------------------------

void TfrmFormulyWarunkowe::IgnoreClassToggled()
{
  // Checked forces row 0 and locks the box. Unchecked unlocks it and goes to row 1, the first
  // method, or stays at row 0 when there are no methods. With the signal blocked,
  // ClassGroupChanged runs once, after both row and lock are set.
  const QSignalBlocker block(cbClassGroup);
  if (cbIgnoreClass->isChecked()) {
    cbClassGroup->setCurrentIndex(0);
    cbClassGroup->setEnabled(false);
  } else {
    cbClassGroup->setCurrentIndex(cbClassGroup->count() > 1 ? 1 : 0);
    cbClassGroup->setEnabled(true);
  }
  ClassGroupChanged();
}

void TfrmFormulyWarunkowe::ClassGroupChanged()
{
  if (m_filling)
    return;
  const int index = cbClassGroup->currentIndex();
  // Check box, row and lock have to agree: checked goes with row 0 and a locked box, unchecked
  // with a method's row and an unlocked one. Unchecked at row 0 is accepted only when the box has
  // no other row. On a mismatch IgnoreClassToggled sets all three right and calls this method
  // again, which then gets past the tests.
  const bool wrongForChecked = cbIgnoreClass->isChecked() && index != 0;
  const bool wrongForUnchecked = !cbIgnoreClass->isChecked() && index <= 0 && cbClassGroup->count() > 1;
  if (wrongForChecked || wrongForUnchecked || cbClassGroup->isEnabled() == cbIgnoreClass->isChecked()) {
    IgnoreClassToggled();
    return;
  }
  const int entryIndex = cbClassGroup->currentData().toInt();
  // The methods in the box and the entries of the formula come from separate containers, so the
  // index is checked before it is used.
  if (entryIndex < 0 || entryIndex >= int(Formula->Classification.size())) {
    ui::showError(QStringLiteral("Classification settings error"));
    return;
  }
  SelectedClass = Formula->Classification[size_t(entryIndex)].get();
  const TClassification *method = MethodOf(SelectedClass);
  // Soils are numbered from 1 up to SoilCount() - 1, so a count of 1 leaves nothing to put into a
  // group.
  const bool hasSoils = method && method->SoilCount() > 1;
  btnAddSoilGroup->setEnabled(hasSoils);
  btnDelSoilGroup->setEnabled(hasSoils);
  {
    const QSignalBlocker block(lbSoilGroups);
    lbSoilGroups->clear();
    // Rows follow the order of SoilGroups; EditSoilGroup relies on this when it passes the row as
    // group index.
    for (int g = 0; g < int(SelectedClass->SoilGroups.size()); ++g) {
      auto *item = new QListWidgetItem(SelectedClass->GetSoilsDescription(g), lbSoilGroups);
      item->setData(GroupRole, GroupData(SelectedClass->SoilGroups[size_t(g)].get()));
    }
    if (lbSoilGroups->count() > 0)
      lbSoilGroups->setCurrentRow(0);
  }
  btnEditSoilGroup->setEnabled(hasSoils && lbSoilGroups->count() > 0);
  // Called by hand, since the signals were blocked during the rebuild; it also covers an empty
  // list.
  SoilGroupSelected();
  RebuildAvailableSoils();
}

// Goes from the row to its group, from the group to its frame and from there to the page. Without
// a row or frame the blank page shows and SelectedSoilGroup is null, so a group set here has a
// page.
void TfrmFormulyWarunkowe::SoilGroupSelected()
{
  QListWidgetItem *item = lbSoilGroups->currentItem();
  SelectedSoilGroup = item ? DataGroup(item->data(GroupRole)) : nullptr;
  TframeFormulas *frame = SelectedSoilGroup ? FrameOf(SelectedSoilGroup) : nullptr;
  if (!frame)
    SelectedSoilGroup = nullptr;
  lPages->setCurrentIndex(frame ? lPages->indexOf(frame) : 0);
  btnEditSoilGroup->setEnabled(cbClassGroup->currentIndex() != 0 && SelectedSoilGroup);
}

// Offers the soils that no group of the selected entry holds. With SoilCount() at 5 and one group
// holding 1 and 3, soils 2 and 4 remain. Without a method the list stays empty.
void TfrmFormulyWarunkowe::RebuildAvailableSoils()
{
  AvailableSoils.clear();
  const TClassification *method = MethodOf(SelectedClass);
  if (!method)
    return;
  for (int soil = 1; soil < method->SoilCount(); ++soil) {
    bool used = false;
    for (const auto &group : SelectedClass->SoilGroups)
      used = used || std::find(group->SoilList.begin(), group->SoilList.end(), soil) != group->SoilList.end();
    if (!used)
      AvailableSoils.push_back({QString::number(soil) + QStringLiteral(", ") + method->SoilName(soil), soil});
  }
}

void TfrmFormulyWarunkowe::AddSoilGroup()
{
  TClassificationSettings *entry = SelectedClass;
  if (!entry || !btnAddSoilGroup->isEnabled())
    return;
  std::vector<int> soils;
  // Asked before the group is created, so cancelling leaves the entry as it was.
  if (!ShowSelectSoils(AvailableSoils, soils))
    return;
  TSoilsGroup *group = entry->AddSoilGroup();
  group->SoilList = soils;
  // The description is asked for by index, and the new group is taken to be the last one.
  auto *item =
      new QListWidgetItem(entry->GetSoilsDescription(int(entry->SoilGroups.size()) - 1), lbSoilGroups);
  item->setData(GroupRole, GroupData(group));
  // The page has to exist before the row becomes current, because SoilGroupSelected drops the
  // selection of a group without a frame.
  AddPage(group, false);
  if (!lbSoilGroups->currentItem())
    lbSoilGroups->setCurrentItem(item);
}

void TfrmFormulyWarunkowe::EditSoilGroup()
{
  if (!SelectedSoilGroup || !SelectedClass || !MethodOf(SelectedClass))
    return;
  const TClassification *method = MethodOf(SelectedClass);
  // The group's own soils count as used and are missing from AvailableSoils; they are put back for
  // the dialog so that the user can keep them.
  for (const int soil : SelectedSoilGroup->SoilList)
    if (soil > 0)
      AvailableSoils.push_back({QString::number(soil) + QStringLiteral(", ") + method->SoilName(soil), soil});
  // The soils put back stand at the end: 2, 4 followed by 1, 3 becomes 1, 2, 3, 4.
  std::sort(AvailableSoils.begin(), AvailableSoils.end(),
            [](const TAvailableSoil &a, const TAvailableSoil &b) { return a.number < b.number; });
  // A copy preset with the present choice; the group changes only on confirmation.
  std::vector<int> soils = SelectedSoilGroup->SoilList;
  if (ShowSelectSoils(AvailableSoils, soils)) {
    SelectedSoilGroup->SoilList = soils;
    const int row = lbSoilGroups->currentRow();
    lbSoilGroups->currentItem()->setText(SelectedClass->GetSoilsDescription(row));
  }
  // Needed after a cancel too, to take the group's own soils out of the list again.
  RebuildAvailableSoils();
}

void TfrmFormulyWarunkowe::DeleteSoilGroup()
{
  if (!SelectedSoilGroup || !SelectedClass || !btnDelSoilGroup->isEnabled())
    return;
  if (!ui::confirm(QStringLiteral("Are you sure?")))
    return;
  const int row = lbSoilGroups->currentRow();
  auto &groups = SelectedClass->SoilGroups;
  const auto found = std::find_if(groups.begin(), groups.end(),
                                  [this](const auto &group) { return group.get() == SelectedSoilGroup; });
  if (found == groups.end())
    return;
  // Moved out before the erase, so that the group stays alive until the row, the selection and the
  // soil list no longer refer to it.
  std::unique_ptr<TSoilsGroup> removed = std::move(*found);
  groups.erase(found);
  SelectedSoilGroup = nullptr;
  {
    const QSignalBlocker block(lbSoilGroups);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete lbSoilGroups->takeItem(row);
  }
  RebuildAvailableSoils();
  removed.reset(); // frees the frame and its page
  // Keeps the position, or takes the last row when the deleted one was at the end: deleting row 2
  // of three rows selects row 1.
  if (lbSoilGroups->count() > 0)
    lbSoilGroups->setCurrentRow(std::min(row, lbSoilGroups->count() - 1));
  // The list may have moved its current row while its signals were blocked, in which case
  // setCurrentRow reports no change; this call also shows the blank page when no group is left.
  SoilGroupSelected();
}

// ---- reference, quantity, destination ---------------------------------------------------------------

void TfrmFormulyWarunkowe::ReferenceChosen()
{
  if (m_filling)
    return;
  Formula->SetSelectedParameter(cbChannels->currentIndex() >= 0 ? cbChannels->currentData().toInt() : -1);
}

// Rebuilds both lists that depend on the quantity. The unit goes back to the first and the
// destination to no choice, so a caller that wants other values sets them afterwards.
void TfrmFormulyWarunkowe::QuantityChanged()
{
  if (m_filling)
    return;
  const int group = cbOutputUnitGroup->currentIndex() + 1;
  FillUnitBox(cbOutputUnit, group);
  // The linked formula is excluded, because the stored form of the formula being edited must not
  // make its own destination look taken.
  FillDestinationBox(cbDestination, group, GlobalFormulaList, Formula->Destination.Number,
                     Formula->LinkedFormula);
}

// An ordinary channel needs no action here, as CheckFormula reads the choice later; only the
// define-new item opens the wizard.
void TfrmFormulyWarunkowe::DestinationChosen()
{
  DefineNewDestination(cbDestination, cbOutputUnitGroup->currentIndex() + 1, [this] { QuantityChanged(); });
}

// ---- formula choice, load, new, save ---------------------------------------------------------------

void TfrmFormulyWarunkowe::FormulaChosen()
{
  const TConditionalFormula *chosen =
      cbFormulas->currentIndex() >= 0 ? DataFormula(cbFormulas->currentData()) : nullptr;
  btnLoad->setEnabled(chosen != nullptr);
  // Saving writes to the linked formula, not to the one chosen in the box. The button is therefore
  // off while another formula is chosen, and on without a link, where saving asks for a name.
  btnSave->setEnabled(!Formula->LinkedFormula || Formula->LinkedFormula == chosen);
}

void TfrmFormulyWarunkowe::LoadFormula()
{
  TConditionalFormula *chosen =
      cbFormulas->currentIndex() >= 0 ? DataFormula(cbFormulas->currentData()) : nullptr;
  if (!chosen)
    return;
  // The pages go first, while the groups they belong to still exist.
  ClearPages();
  Formula->Clear();
  Formula->Assign(chosen);
  // Set before FillControls, since QuantityChanged passes the link on when it looks for free
  // destinations.
  Formula->LinkedFormula = chosen;
  btnSave->setEnabled(true);
  FillControls();
}

void TfrmFormulyWarunkowe::NewFormula()
{
  ClearPages();
  Formula->Clear();
  // Gives the cleared formula a soil group, for which FillControls then builds a page.
  Formula->AddDefaultSoilGroup();
  FillControls();
  cbFormulas->setCurrentIndex(-1);
  // An index that was already -1 sends no signal, so the buttons are updated explicitly.
  FormulaChosen();
}

// A failed write is reported, but the changes stay in the list in memory.
bool TfrmFormulyWarunkowe::WriteFormulaList()
{
  if (GlobalFormulaList && GlobalFormulaList->SaveToXML(FormulaFilePath()))
    return true;
  ui::showError(QStringLiteral("Error saving formulas to file."));
  return false;
}

void TfrmFormulyWarunkowe::SaveFormula()
{
  if (!Formula->LinkedFormula) {
    SaveFormulaAs();
    return;
  }
  if (!CheckFormula())
    return;
  // Assigns into the existing object of the list, so the pointers held by cbFormulas and
  // LinkedFormula stay valid.
  Formula->LinkedFormula->Assign(Formula.get());
  WriteFormulaList();
}

void TfrmFormulyWarunkowe::SaveFormulaAs()
{
  if (!GlobalFormulaList || !CheckFormula())
    return;
  // The present name is the proposal; the working copy takes the new one only after confirmation.
  QString name = Formula->Name;
  if (!ShowSaveFormula(name))
    return;
  Formula->Name = name;
  // The list gets an object of its own, so later edits in the dialog do not reach it until the
  // next save.
  auto copy = std::make_unique<TConditionalFormula>();
  copy->Assign(Formula.get());
  // Taken before the move, after which copy is null.
  TConditionalFormula *added = copy.get();
  GlobalFormulaList->Add(std::move(copy));
  {
    // Blocked because FormulaChosen compares the choice with LinkedFormula, which is set to the
    // new entry only below.
    const QSignalBlocker block(cbFormulas);
    cbFormulas->addItem(added->Name, QVariant::fromValue(reinterpret_cast<quintptr>(added)));
    cbFormulas->setCurrentIndex(cbFormulas->count() - 1);
  }
  Formula->LinkedFormula = added;
  FormulaChosen();
  UpdateCaption();
  WriteFormulaList();
}

void TfrmFormulyWarunkowe::ManageFormulas()
{
  // Remembers the chosen formula by its address, as the rows are about to be replaced.
  const QVariant remembered = cbFormulas->currentIndex() >= 0 ? cbFormulas->currentData() : QVariant();
  if (!ShowFormulaManager())
    return;
  // A working copy whose formula the manager deleted saves under a new name.
  if (Formula->LinkedFormula && GlobalFormulaList->IndexOf(Formula->LinkedFormula) < 0)
    Formula->LinkedFormula = nullptr;
  WriteFormulaList();
  // The manager may have deleted formulas that the old rows still point to.
  FillFormulaBox();
  const int index = remembered.isValid() ? cbFormulas->findData(remembered) : -1;
  // The remembered address is only compared with the list's entries, not followed, so it does no
  // harm if its formula is gone.
  const bool stillListed = index >= 0 && GlobalFormulaList->IndexOf(DataFormula(remembered)) >= 0;
  cbFormulas->setCurrentIndex(stillListed ? index : -1);
  FormulaChosen();
}

// ---- checking and running ----------------------------------------------------------------------------

bool TfrmFormulyWarunkowe::CheckFormula()
{
  // Read from the item data, so an empty box and the define-new item both give -1 and are refused.
  const int destination = ChosenDestination(cbDestination);
  if (destination < 0) {
    ui::showError(QStringLiteral("Please select destination channel."));
    cbDestination->setFocus();
    return false;
  }
  Formula->IgnoreClass = cbIgnoreClass->isChecked();
  // Covers the pages of all classifications, not just the visible one, and stops at the first that
  // fails. The message names its classification and soil group, as that page may be hidden.
  for (const auto &entry : Formula->Classification)
    for (int g = 0; g < int(entry->SoilGroups.size()); ++g) {
      TframeFormulas *frame = FrameOf(entry->SoilGroups[size_t(g)].get());
      if (frame && !frame->CheckRanges()) {
        ui::showError(QStringLiteral("Checking settings error. Formula: %1 Classification: %2 Soil group: %3")
                          .arg(Formula->Name, entry->Name, entry->GetSoilsDescription(g)));
        return false;
      }
    }
  // Reached only when all pages have passed, so a failed check leaves the former destination and
  // unit in the copy. The quantity is set before the unit, which is an index within it.
  Formula->Destination.Assign(formulas::GlobalChannel(destination));
  Formula->SetOutputUnitGroup(cbOutputUnitGroup->currentIndex() + 1);
  Formula->SetOutputUnit(cbOutputUnit->currentIndex());
  return true;
}

// Executes the working copy, saved or not, on GlobalTest. The result tells the run-and-exit button
// whether it may close the dialog.
bool TfrmFormulyWarunkowe::Run()
{
  if (!CheckFormula())
    return false;
  QStringList log;
  // False means failure and the log is shown at once; after success a log that is not empty holds
  // remarks, which the user may view or skip.
  if (!Formula->Execute(GlobalTest, nullptr, &log, false)) {
    ui::showError(QStringLiteral("Critical error occured during execution this formula."));
    ShowErrorList(log);
    return false;
  }
  if (!log.isEmpty() &&
      ui::ask(QStringLiteral("There are some warnings and informations. Do you want to view them?"),
              ui::Yes | ui::No, ui::MessageKind::Information) == ui::Yes)
    ShowErrorList(log);
  return true;
}

// Offers the formula being edited as a source of ranges beside the stored ones. A temporary copy
// takes the rows as they stand in the frames, so edits that have not reached the working copy yet
// can be chosen too.
bool TfrmFormulyWarunkowe::ImportRanges(TSoilsGroup &target)
{
  TConditionalFormula current;
  current.Assign(Formula.get());
  for (size_t e = 0; e < current.Classification.size() && e < Formula->Classification.size(); ++e) {
    const auto &groups = Formula->Classification[e]->SoilGroups;
    const auto &copies = current.Classification[e]->SoilGroups;
    // Groups are paired by position: copy g takes the rows from the page of group g. Both sizes
    // limit the loop, and a group without a page keeps what Assign gave it.
    for (size_t g = 0; g < groups.size() && g < copies.size(); ++g)
      if (const TframeFormulas *frame = FrameOf(groups[g].get()))
        frame->RowsToGroup(*copies[g]);
  }
  current.IgnoreClass = cbIgnoreClass->isChecked();
  // The prefix tells this entry from the stored formula of the same name.
  current.Name = QStringLiteral("(Current formula) ") + Formula->Name;
  return ShowSelectRanges(current, GlobalFormulaList, target);
}

// ---- variables -------------------------------------------------------------------------------------

void TfrmFormulyWarunkowe::FillVariables()
{
  lbVariables->clear();
  for (int channel = 0; channel <= 500; ++channel) {
    const TCPTChannelSettings *d = formulas::GlobalChannel(channel);
    if (!d || !d->Defined)
      continue;
    auto *row =
        new QTreeWidgetItem(lbVariables, {d->GetDisplayString(cdShortcut, udShort, false), d->Variable});
    // Undefined channels are left out, so the row position does not give the channel; the number
    // is kept with the row for editing and resetting.
    row->setData(0, Qt::UserRole, channel);
  }
}

void TfrmFormulyWarunkowe::BuildCheckSymbols()
{
  // Without clearing, a name that has since been changed would still be accepted in an expression.
  fFormula->ClearSymbols();
  for (int channel = 0; channel <= 500; ++channel) {
    const TCPTChannelSettings *d = formulas::GlobalChannel(channel);
    if (!d || !d->Defined)
      continue;
    try {
      // Running an assignment such as "QC = 1" creates the symbol; the 1 merely gives the trial a
      // number to work with. A name that the interpreter refuses is reported with its channel, and
      // the loop goes on with the next.
      fFormula->ExecuteExpression(d->Variable + QStringLiteral(" = 1"));
    } catch (...) {
      ui::showError(QStringLiteral("Invalid variable. Channel name: \"%1\", channel number: %2, variable: %3")
                        .arg(d->Name)
                        .arg(channel)
                        .arg(d->Variable));
    }
  }
}

void TfrmFormulyWarunkowe::EditVariable()
{
  QTreeWidgetItem *row = lbVariables->currentItem();
  if (!row)
    return;
  const int channel = row->data(0, Qt::UserRole).toInt();
  TCPTChannelSettings *d = formulas::GlobalChannel(channel);
  if (!d)
    return;
  QString name = d->Variable;
  if (!ShowEditVariable(name, channel))
    return;
  // Changes the program's channel at once, independent of saving the formula.
  d->Variable = name;
  row->setText(1, name);
  // The check symbols still hold the old name at this point, so they are rebuilt.
  BuildCheckSymbols();
}

void TfrmFormulyWarunkowe::ResetVariable()
{
  QTreeWidgetItem *row = lbVariables->currentItem();
  // Without a current row there is no channel, and the method ends before asking.
  TCPTChannelSettings *d = row ? formulas::GlobalChannel(row->data(0, Qt::UserRole).toInt()) : nullptr;
  if (!d || !GlobalCFG)
    return;
  if (ui::ask(QStringLiteral("This will restet variable for channel \"") + d->Name +
                  QStringLiteral("\" to default value. Do you want to continue?"),
              ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return;
  GlobalCFG->ResetChannelVariable(d);
  // Shows the name that the reset has just put into the channel.
  row->setText(1, d->Variable);
  BuildCheckSymbols();
}

void TfrmFormulyWarunkowe::ResetAllVariables()
{
  if (!GlobalCFG || ui::ask(QStringLiteral("This will reset ALL variables to default values. Do you want to "
                                           "continue?"),
                            ui::Yes | ui::No, ui::MessageKind::Warning, ui::No) != ui::Yes)
    return;
  GlobalCFG->CreateFunctionVariables();
  // Any row may have a new name now, so the whole list is refilled before the symbols are rebuilt.
  FillVariables();
  BuildCheckSymbols();
}

// With enableRun false the user can still edit and save. True means that the dialog was accepted,
// by plain exit as well as by run and exit, so it does not tell whether a formula ran.
bool ShowFormulaEditor(bool enableRun)
{
  TfrmFormulyWarunkowe dialog(QApplication::activeWindow());
  dialog.btnRun->setEnabled(enableRun);
  dialog.btnRunExit->setEnabled(enableRun);
  return dialog.exec() == QDialog::Accepted;
}

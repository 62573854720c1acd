/*
 * Edits a list of layer parameters in a modal dialog that works on its own copy, so that Cancel
 * leaves the caller's list as it was. EditLayerDescriptionList fills the copy first, then sets the
 * level, runs the dialog and copies the result back only when it was accepted. Rows of the list
 * widget and entries of the copy share the same index, so an add or delete has to change both. The
 * flag for using the parent's list is carried separately from the entries at each copy.
 */
#include "LayerPropertiesList.h"

#include "CadApi.h"
#include "CadModel.h"
#include "CrossDatabase.h"
#include "EntitiesCross.h"
#include "EntitiesItems.h"
#include "FavoritesAndDisplaySettings.h"
#include "ParameterSettingsDialog.h"
#include "PropertyDefinitions.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmLayerPropertiesList::TfrmLayerPropertiesList(const TPropertyDefinitions *definitions, QWidget *parent)
    : QDialog(parent), m_definitions(definitions), FSettings(std::make_unique<TParametersDisplaySettings>())
{
  setWindowTitle("Edit display parameter list");
  // False from it means not confirmed: nothing is appended and no row text is changed.
  EditParameter = [](TParameterDisplaySettings *parameter, QWidget *owner) {
    return EditComplexParameter(parameter, 1, owner);
  };
  auto *layout = new QVBoxLayout(this);
  pGetFromParent = new QWidget(this);
  auto *parentRow = new QHBoxLayout(pGetFromParent);
  cbGetFromParent = new QCheckBox("Get from parent object", pGetFromParent);
  parentRow->addWidget(cbGetFromParent);
  layout->addWidget(pGetFromParent);
  pSelectedParameters = new QLabel("Selected parameters:", this);
  layout->addWidget(pSelectedParameters);
  auto *body = new QHBoxLayout;
  lbSetOfParametersList = new QListWidget(this);
  body->addWidget(lbSetOfParametersList, 1);
  auto *side = new QVBoxLayout;
  btnAdd = new QPushButton("Add", this);
  btnEdit = new QPushButton("Edit", this);
  btnDelete = new QPushButton("Delete", this);
  side->addWidget(btnAdd);
  side->addWidget(btnEdit);
  side->addWidget(btnDelete);
  side->addStretch();
  body->addLayout(side);
  layout->addLayout(body);
  auto *bottom = new QHBoxLayout;
  btnSetAsDefault = new QPushButton("Set as default", this);
  bottom->addWidget(btnSetAsDefault);
  bottom->addStretch();
  btnOK = new QPushButton("OK", this);
  btnCancel = new QPushButton("Cancel", this);
  bottom->addWidget(btnOK);
  bottom->addWidget(btnCancel);
  layout->addLayout(bottom);
  btnEdit->setEnabled(false);
  btnDelete->setEnabled(false);

  connect(cbGetFromParent, &QCheckBox::toggled, this, [this] { updateEnabled(); });
  connect(lbSetOfParametersList, &QListWidget::currentRowChanged, this, [this] { updateEnabled(); });
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnSetAsDefault, &QPushButton::clicked, this, [this] { btnSetAsDefaultClick(); });
}

TfrmLayerPropertiesList::~TfrmLayerPropertiesList() = default;

// Falls back to the number when there are no definitions or they do not know the id: an unknown
// parameter 57 reads "Parameter 57".
QString TfrmLayerPropertiesList::displayName(const TParameterDisplaySettings &parameter) const
{
  if (m_definitions && m_definitions->GetPropertyByID(parameter.ParameterID))
    return m_definitions->GetPropertyDisplayName(parameter.ParameterID, cdName, true, udShort);
  return QString("Parameter %1").arg(parameter.ParameterID);
}

// Has to run before SetLevel, which takes the check box from the copy filled here.
void TfrmLayerPropertiesList::LoadSettings(const TParametersDisplaySettings &settings)
{
  FSettings->Assign(&settings);
  FSettings->UseParentProperties = settings.UseParentProperties;
  lbSetOfParametersList->clear();
  for (int i = 0; i < FSettings->Count(); ++i)
    lbSetOfParametersList->addItem(displayName(*FSettings->Get(i)));
  updateEnabled();
}

// At level 0 there is no parent to take from, so the box is unticked and hidden, which leaves the
// own list editable whatever flag was loaded.
void TfrmLayerPropertiesList::SetLevel(int level)
{
  if (level <= 0) {
    cbGetFromParent->setChecked(false);
    pGetFromParent->setVisible(false);
  } else {
    pGetFromParent->setVisible(true);
    cbGetFromParent->setChecked(FSettings->UseParentProperties);
  }
  updateEnabled();
}

// The own list can be edited only while the parent's is not used; Edit and Delete need a current
// row besides, and currentRow is -1 when there is none.
void TfrmLayerPropertiesList::updateEnabled()
{
  const bool own = !cbGetFromParent->isChecked();
  for (QWidget *w :
       {static_cast<QWidget *>(pSelectedParameters), static_cast<QWidget *>(lbSetOfParametersList),
        static_cast<QWidget *>(btnAdd), static_cast<QWidget *>(btnSetAsDefault)})
    w->setEnabled(own);
  const bool row = own && lbSetOfParametersList->currentRow() >= 0;
  btnEdit->setEnabled(row);
  btnDelete->setEnabled(row);
}

void TfrmLayerPropertiesList::btnAddClick()
{
  auto parameter = std::make_unique<TParameterDisplaySettings>();
  if (!EditParameter || !EditParameter(parameter.get(), this))
    return;
  // The name is taken before the move, which leaves parameter empty.
  const QString name = displayName(*parameter);
  FSettings->Append(std::move(parameter));
  lbSetOfParametersList->addItem(name);
}

void TfrmLayerPropertiesList::btnEditClick()
{
  const int row = lbSetOfParametersList->currentRow();
  if (row < 0 || row >= FSettings->Count() || !EditParameter)
    return;
  // The entry is edited in place, so its position in both lists stays.
  if (EditParameter(FSettings->Get(row), this))
    lbSetOfParametersList->item(row)->setText(displayName(*FSettings->Get(row)));
}

void TfrmLayerPropertiesList::btnDeleteClick()
{
  const int row = lbSetOfParametersList->currentRow();
  if (row < 0 || row >= FSettings->Count()) {
    btnEdit->setEnabled(false);
    btnDelete->setEnabled(false);
    return;
  }
  const QString question =
      QString("You are going to remove \"%1\" from set of parameters. Do you want to continue?")
          .arg(displayName(*FSettings->Get(row)));
  if (ui::ask(question, ui::Yes | ui::No, ui::MessageKind::Warning, ui::No) != ui::Yes)
    return;
  // Both lists lose the same row, which keeps later indices matching; takeItem hands the item
  // over, so it is deleted here.
  FSettings->Delete(row);
  delete lbSetOfParametersList->takeItem(row);
  updateEnabled();
}

void TfrmLayerPropertiesList::btnOKClick()
{
  // isHidden tells only whether SetLevel hid the row; at level 0 the flag keeps the value it was
  // loaded with.
  if (!pGetFromParent->isHidden())
    FSettings->UseParentProperties = cbGetFromParent->isChecked();
  accept();
}

// Takes effect at once on the program-wide list, and a later Cancel does not undo it. That list's
// own parent flag is saved and put back, so only the entries come from the dialog.
void TfrmLayerPropertiesList::btnSetAsDefaultClick()
{
  TParametersDisplaySettings &program = ProgramLayerDescriptions();
  const bool useParent = program.UseParentProperties;
  program.Assign(FSettings.get());
  program.UseParentProperties = useParent;
}

bool EditLayerDescriptionList(TParametersDisplaySettings *list, int level,
                              const TPropertyDefinitions *definitions, QWidget *parent)
{
  if (!list)
    return false;
  TfrmLayerPropertiesList dialog(definitions, parent);
  dialog.LoadSettings(*list);
  dialog.SetLevel(level);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  const bool useParent = dialog.Settings().UseParentProperties;
  list->Assign(&dialog.Settings());
  list->UseParentProperties = useParent;
  return true;
}

// The text is traced from its handle to the section element, from there to the layer and its
// parent hole, and each failed step returns false. Once the text is recognised the result is true
// even when the dialog is cancelled, because the click has been dealt with.
bool EditSectionLayerDescriptions(TEntities_Cross &cross, int hEntity, QWidget *parent)
{
  if (!hEntity || CadEntityGetType(hEntity) != cad::TypeMText)
    return false;
  TEntities_TopBottomObject *element = cross.GetHoleElement(hEntity);
  auto *layer = element ? dynamic_cast<TCPTCross_Layer *>(element->Item) : nullptr;
  auto *hole = layer ? dynamic_cast<TCPTCross_HoleTBN *>(layer->ParentHole) : nullptr;
  if (!hole || hole->HoleType() != htDB)
    return false;
  CadSetReturnInt(1);
  // Without a database module the definitions stay null and the parameters are shown by number.
  const TPropertyDefinitions *definitions =
      dmDataModule && dmDataModule->Globals() ? dmDataModule->Globals()->LayerProperties.get() : nullptr;
  if (EditLayerDescriptionList(layer->SelectedProperties.get(), 2, definitions, parent)) {
    hole->SetupLayerDescriptions();
    element->Rebuild();
  }
  return true;
}

/*
 * Provides a dialog that edits an existing channel and a two-page wizard that fills in an unused
 * parameter, both built on the same field widget. Fill loads a channel into that widget,
 * converting stored base values to display units. The input is checked first, in accept or
 * CheckFinish, and only then written back by SetSelectedSettigs or Store. Both writers set the
 * display unit before converting the limits, because DisplayToBase is given just the number and
 * must take the unit from the channel.
 */
#include "ChannelDefinitionDialogs.h"

#include "ChannelSettings.h"
#include "FormulaChannels.h"
#include "LineSettings.h"
#include "NumberText.h"
#include "UnitsOfMeasure.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWizardPage>

#include <cmath>

namespace
{

constexpr int ColorRole = Qt::UserRole;

// Red is in the lowest byte and blue in the third, so 255 is pure red. This is the reverse of the
// usual RRGGBB order.
QColor FromTColor(TColor c)
{
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Inverse of FromTColor; alpha is dropped. Red 255, green 128, blue 0 gives 255 + 32768 = 33023.
TColor ToTColor(const QColor &c)
{
  return TColor(c.red() + 256 * c.green() + 65536 * c.blue());
}

// The "tcolor" property is where the chosen colour is kept; the style sheet only shows it. The
// click handler and ReadLines read the property back, so a colour must be set through here to keep
// both in step.
void ShowColor(QPushButton *button, TColor color)
{
  button->setProperty("tcolor", int(color));
  button->setStyleSheet(QStringLiteral("background-color: %1").arg(FromTColor(color).name()));
}

// A labelled edit box as the next row of a form.
QLineEdit *Field(QFormLayout *form, const QString &label, const char *name)
{
  auto *edit = new QLineEdit(form->parentWidget());
  edit->setObjectName(QLatin1String(name));
  // A line edit asks for almost no width, and the unit group beside these takes what the page
  // has: without a floor names and variables are squeezed to a few letters.
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);
  form->addRow(label, edit);
  return edit;
}

// NaN stands for a value that is not set and shows as a blank field. Other values are cut to fixed
// decimals, so what is read back from the field has no more precision than that.
QString FieldText(double displayValue)
{
  return std::isnan(displayValue) ? QString() : numtext::formatFixed(displayValue, 2);
}

// Always returns false, so a check can show its message, focus the field and fail in one return
// statement.
bool Refuse(const QString &message, QWidget *focus)
{
  ui::showError(message);
  focus->setFocus();
  return false;
}

} // namespace

// False means the text is no number; callers use the result to tell a missing entry from a real
// one.
bool ReadNumberField(const QLineEdit *field, double &value)
{
  return numtext::tryParseFloat(field->text().trimmed(), value);
}

TChannelFields::TChannelFields(QWidget *parent) : QWidget(parent)
{
  auto *layout = new QGridLayout(this);
  auto *channel = new QGroupBox(QStringLiteral("Channel:"), this);
  auto *channelForm = new QFormLayout(channel);
  edChannelName = Field(channelForm, QStringLiteral("Name:"), "edChannelName");
  edShortcut = Field(channelForm, QStringLiteral("Shortcut:"), "edShortcut");
  edVariable = Field(channelForm, QStringLiteral("Function variable:"), "edVariable");
  layout->addWidget(channel, 0, 0);

  auto *unit = new QGroupBox(QStringLiteral("Unit:"), this);
  auto *unitForm = new QFormLayout(unit);
  cbUnitGroup = new QComboBox(unit);
  cbUnitGroup->setObjectName(QStringLiteral("cbUnitGroup"));
  // Unit groups count from 1 and combo box rows from 0, which is why the rest of the class adds 1
  // to currentIndex() and Fill subtracts 1.
  for (int group = 1; group <= UnitGroupCount; ++group)
    cbUnitGroup->addItem(UnitGroup(group)->Name, group);
  cbDisplayUnit = new QComboBox(unit);
  cbDisplayUnit->setObjectName(QStringLiteral("cbDisplayUnit"));
  unitForm->addRow(QStringLiteral("Group:"), cbUnitGroup);
  unitForm->addRow(QStringLiteral("Display unit:"), cbDisplayUnit);
  layout->addWidget(unit, 0, 1);

  gRanges = new QGroupBox(QStringLiteral("Ranges:"), this);
  gRanges->setObjectName(QStringLiteral("gRanges"));
  auto *rangeForm = new QFormLayout(gRanges);
  edMin = Field(rangeForm, QStringLiteral("Minimum:"), "edMin");
  edMax = Field(rangeForm, QStringLiteral("Maximum:"), "edMax");
  edGridStep = Field(rangeForm, QStringLiteral("Grid step:"), "edGridStep");
  layout->addWidget(gRanges, 1, 0);

  // Builds the same three controls for the base and the alternative line and stores their pointers
  // in the given member, where Fill and ReadLines find them.
  auto lineGroup = [this](const QString &title, LineFields &fields) {
    auto *group = new QGroupBox(title, this);
    auto *form = new QFormLayout(group);
    fields.color = new QPushButton(group);
    ShowColor(fields.color, 0);
    // The handler keeps its own copy of the button pointer, as it runs long after this lambda's
    // parameter has gone.
    connect(fields.color, &QPushButton::clicked, group, [button = fields.color] {
      const QColor chosen = QColorDialog::getColor(FromTColor(button->property("tcolor").toInt()), button);
      // Cancelling the colour dialog yields an invalid colour, and the button then keeps its old
      // one.
      if (chosen.isValid())
        ShowColor(button, ToTColor(chosen));
    });
    fields.style = new QComboBox(group);
    // The row is used directly as the pen style number by Fill and ReadLines, so the order of
    // these names must match TPenStyle.
    for (const char *style : {"Solid", "Dash", "Dot", "Dash dot", "Dash dot dot", "Clear", "Inside frame"})
      fields.style->addItem(QLatin1String(style));
    fields.width = new QDoubleSpinBox(group);
    fields.width->setDecimals(2);
    // The spin box clamps what Fill sets, so a stored width of 0 appears as 0.01 and is written
    // back as such.
    fields.width->setMinimum(0.01);
    fields.width->setSingleStep(0.1);
    fields.width->setValue(0.2);
    form->addRow(QStringLiteral("Color:"), fields.color);
    form->addRow(QStringLiteral("Style:"), fields.style);
    form->addRow(QStringLiteral("Width:"), fields.width);
    return group;
  };
  auto *lines = new QGroupBox(QStringLiteral("Line settings:"), this);
  auto *linesLayout = new QHBoxLayout(lines);
  linesLayout->addWidget(lineGroup(QStringLiteral("Base:"), base));
  linesLayout->addWidget(lineGroup(QStringLiteral("Alternative:"), alternative));
  layout->addWidget(lines, 1, 1);

  // Connected last because the first addItem above already moves the index from -1 to 0, at a time
  // when the display unit box does not exist yet. The display units therefore stay empty until
  // Fill runs or the user changes the group.
  connect(cbUnitGroup, &QComboBox::currentIndexChanged, this, [this] { FillDisplayUnits(); });
  connect(cbDisplayUnit, &QComboBox::currentIndexChanged, this, [this] { UpdateRangeCaption(); });
}

// Rebuilds the list for the chosen group and selects its first unit. Without a group the list
// stays empty and the index is -1.
void TChannelFields::FillDisplayUnits()
{
  cbDisplayUnit->clear();
  const TUnitGroup *group = UnitGroup(cbUnitGroup->currentIndex() + 1);
  for (int i = 0; group && i < group->Count(); ++i)
    cbDisplayUnit->addItem(group->GetDisplayUnitName(i, udName), i);
  cbDisplayUnit->setCurrentIndex(cbDisplayUnit->count() > 0 ? 0 : -1);
}

void TChannelFields::UpdateRangeCaption()
{
  const TUnitGroup *group = UnitGroup(cbUnitGroup->currentIndex() + 1);
  const int unit = cbDisplayUnit->currentIndex();
  // This also runs while the list is being cleared and refilled, when the index may be -1 or the
  // group missing; the box's own text then serves as caption.
  const QString shortcut =
      group && unit >= 0 && unit < group->Count() ? group->Shortcut(unit) : cbDisplayUnit->currentText();
  gRanges->setTitle(QStringLiteral("Ranges [%1]").arg(shortcut));
}

// Converts by the group and unit selected in the boxes, not by those stored in a channel.
double TChannelFields::ToBase(double displayValue) const
{
  return UnitToBaseValue(cbUnitGroup->currentIndex() + 1, cbDisplayUnit->currentIndex(), displayValue);
}

// clearNaN decides what an unset limit does to its field: true blanks it, false leaves the text
// already there.
void TChannelFields::Fill(const TCPTChannelSettings &channel, int unitGroup, bool clearNaN)
{
  edChannelName->setText(channel.Name);
  edShortcut->setText(channel.Shortcut);
  cbUnitGroup->setCurrentIndex(unitGroup - 1);
  // Called directly because setCurrentIndex sends no signal when the row stays the same, and the
  // list would then keep its old state. UpdateRangeCaption is called below for the same reason.
  FillDisplayUnits();
  // The caller may pass a group other than the channel's own, so the stored unit can lie past the
  // end of this list; the first unit then stays selected.
  if (channel.DisplayUnit() < cbDisplayUnit->count())
    cbDisplayUnit->setCurrentIndex(channel.DisplayUnit());
  UpdateRangeCaption();
  auto show = [clearNaN](QLineEdit *field, double base, const TCPTChannelSettings &c) {
    const double value = c.BaseToDisplay(base);
    if (!std::isnan(value) || clearNaN)
      field->setText(FieldText(value));
  };
  show(edMin, channel.Minimum, channel);
  show(edMax, channel.Maximum, channel);
  show(edGridStep, channel.Step, channel);
  for (auto [fields, line] : {std::pair{&base, &channel.Line}, std::pair{&alternative, &channel.AltLine}}) {
    ShowColor(fields->color, line->Color());
    // A style past the end of the list falls back to the last entry: with seven entries, 9 becomes
    // 6.
    fields->style->setCurrentIndex(std::min(int(line->Style()), fields->style->count() - 1));
    fields->width->setValue(line->Width());
  }
}

// Writes straight into both targets without any check, so call it once the input has been
// accepted.
void TChannelFields::ReadLines(TLineSettings &line, TLineSettings &altLine) const
{
  for (auto [fields, target] : {std::pair{&base, &line}, std::pair{&alternative, &altLine}}) {
    target->SetColor(fields->color->property("tcolor").toInt());
    target->SetStyle(TPenStyle(fields->style->currentIndex()));
    target->SetWidth(fields->width->value());
  }
}

// ---- Channel properties -----------------------------------------------------------------------------

TfrmChannelProperties::TfrmChannelProperties(QWidget *parent, int channelNr)
    : QDialog(parent), ChannelNr(channelNr)
{
  setObjectName(QStringLiteral("TfrmChannelProperties"));
  setWindowTitle(QStringLiteral("Channel properties"));
  auto *layout = new QVBoxLayout(this);
  Fields = new TChannelFields(this);
  layout->addWidget(Fields);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // The reset role sends neither accepted nor rejected, so the dialog stays open after loading.
  btnLoadCurrent = buttons->addButton(QStringLiteral("Load current settings"), QDialogButtonBox::ResetRole);
  connect(btnLoadCurrent, &QPushButton::clicked, this, [this] { GetFromCurrentConfig(); });
  // accept is virtual, so the OK button reaches the override below and its checks.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// Overwrites what the user has typed with the channel's stored settings, except for limits that
// are NaN, whose fields keep their text. An unknown channel number changes nothing.
void TfrmChannelProperties::GetFromCurrentConfig()
{
  const TCPTChannelSettings *channel = formulas::GlobalChannel(ChannelNr);
  if (!channel)
    return;
  Fields->Fill(*channel, channel->UnitGroup(), false);
  Fields->edVariable->setText(channel->Variable);
}

// Each early return leaves the dialog open for correction; only the call to QDialog::accept at the
// end closes it.
void TfrmChannelProperties::accept()
{
  const QString variable = Fields->edVariable->text().trimmed();
  if (variable.isEmpty()) {
    Refuse(QStringLiteral("Variable cannot be empty."), Fields->edVariable);
    return;
  }
  // Numbers without a channel return null and are skipped, as is the edited channel itself, which
  // may keep its variable. The comparison is exact, so names that differ in case do not clash
  // here.
  for (int nr = 0; nr <= 500; ++nr) {
    const TCPTChannelSettings *other = formulas::GlobalChannel(nr);
    if (nr != ChannelNr && other && other->Variable == variable) {
      Refuse(QStringLiteral("This variable is already assigned to channel: ") + other->Name,
             Fields->edVariable);
      return;
    }
  }
  // Both limits are compared as typed, in the same display unit, so no conversion is needed. Equal
  // limits are refused too: 5 and 5 make no range.
  double minimum = 0, maximum = 0;
  // A field that is no number cannot make a range either.
  if (!ReadNumberField(Fields->edMin, minimum) || !ReadNumberField(Fields->edMax, maximum) ||
      minimum >= maximum) {
    Refuse(QStringLiteral("Minimum value cannot be greater than maximum"), Fields->edMin);
    return;
  }
  QDialog::accept();
}

// The unit group is not written, which fits EditChannelProperties locking that box. False means
// the channel no longer exists and nothing was stored.
bool TfrmChannelProperties::SetSelectedSettigs()
{
  TCPTChannelSettings *channel = formulas::GlobalChannel(ChannelNr);
  if (!channel)
    return false;
  channel->Name = Fields->edChannelName->text();
  channel->Shortcut = Fields->edShortcut->text();
  channel->Variable = Fields->edVariable->text();
  channel->SetDisplayUnit(Fields->cbDisplayUnit->currentIndex());
  Fields->ReadLines(channel->Line, channel->AltLine);
  double value = 0;
  if (ReadNumberField(Fields->edMin, value))
    channel->Minimum = channel->DisplayToBase(value);
  if (ReadNumberField(Fields->edMax, value))
    channel->Maximum = channel->DisplayToBase(value);
  // The step is not checked by accept; a blank or unreadable one leaves the stored step as it was.
  if (ReadNumberField(Fields->edGridStep, value))
    channel->Step = channel->DisplayToBase(value);
  return true;
}

// The dialog is filled before it opens, so the load button has no use and is hidden. The channel
// is changed only after OK; cancelling returns false and leaves it alone.
bool EditChannelProperties(int channelNr)
{
  TfrmChannelProperties dialog(QApplication::activeWindow(), channelNr);
  dialog.GetFromCurrentConfig();
  dialog.btnLoadCurrent->hide();
  dialog.Fields->cbUnitGroup->setEnabled(false);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  return dialog.SetSelectedSettigs();
}

// ---- Define new parameter ---------------------------------------------------------------------------

TfrmDefineParameter::TfrmDefineParameter(QWidget *parent) : QWizard(parent)
{
  setObjectName(QStringLiteral("TfrmDefineParameter"));
  setWindowTitle(QStringLiteral("Define new parameter"));
  setButtonText(QWizard::BackButton, QStringLiteral("< &Back"));
  setButtonText(QWizard::NextButton, QStringLiteral("&Next >"));
  setButtonText(QWizard::FinishButton, QStringLiteral("&Finish"));
  setButtonText(QWizard::CancelButton, QStringLiteral("Cancel"));
  setOptions(QWizard::NoBackButtonOnStartPage);

  auto *mode = new QWizardPage(this);
  mode->setObjectName(QStringLiteral("pNewParameterMode"));
  mode->setTitle(QStringLiteral("Add new parameter"));
  auto *modeLayout = new QVBoxLayout(mode);
  auto *group = new QGroupBox(QStringLiteral("Number of new parameter:"), mode);
  auto *groupLayout = new QVBoxLayout(group);
  rbFirstAvailable = new QRadioButton(QStringLiteral("first available"), group);
  rbSelectNumber = new QRadioButton(QStringLiteral("select number"), group);
  rbFirstAvailable->setChecked(true);
  groupLayout->addWidget(rbFirstAvailable);
  groupLayout->addWidget(rbSelectNumber);
  modeLayout->addWidget(group);
  modeLayout->addWidget(new QLabel(QStringLiteral("Select parameter number:"), mode));
  cbChannels = new QComboBox(mode);
  cbChannels->setObjectName(QStringLiteral("cbChannels"));
  cbChannels->setEnabled(false);
  modeLayout->addWidget(cbChannels);
  // The number list can be used only while "select number" is checked.
  connect(rbSelectNumber, &QRadioButton::toggled, cbChannels, &QWidget::setEnabled);
  // QWizard numbers pages in the order they are added, so this page is 0 and the next is 1.
  // validateCurrentPage and initializePage depend on these ids.
  addPage(mode);

  auto *properties = new QWizardPage(this);
  properties->setObjectName(QStringLiteral("pNewParameterProperties"));
  properties->setFinalPage(true);
  auto *propertiesLayout = new QVBoxLayout(properties);
  Fields = new TChannelFields(properties);
  propertiesLayout->addWidget(Fields);
  addPage(properties);
}

// Offers the parameters from 201 to 500 that exist but are not yet defined. The number travels as
// item data since rows do not match numbers: with 201 and 203 taken, rows 0 and 1 are 202 and 204.
// A null list leaves the box empty.
void TfrmDefineParameter::SetParameterList(TCPTChannelList *list)
{
  FParameterList = list;
  cbChannels->clear();
  for (int nr = 201; list && nr <= 500; ++nr)
    if (TCPTChannelSettings *d = list->GetByNumber(nr); d && !d->Defined)
      cbChannels->addItem(d->Name, nr);
  cbChannels->setCurrentIndex(cbChannels->count() > 0 ? 0 : -1);
}

// Runs on Next and on Finish; returning false keeps the current page.
bool TfrmDefineParameter::validateCurrentPage()
{
  if (currentId() == 0) {
    // The list was filled in ascending order, so row 0 is the lowest free number. With an empty
    // list the range test below fails, no parameter is chosen and the wizard stays here.
    const int index = rbFirstAvailable->isChecked() ? 0 : cbChannels->currentIndex();
    FNewParameter = index >= 0 && index < cbChannels->count() && FParameterList
                        ? FParameterList->GetByNumber(cbChannels->itemData(index).toInt())
                        : nullptr;
    return FNewParameter != nullptr;
  }
  if (!CheckFinish())
    return false;
  Store();
  return true;
}

// Runs each time the second page is entered with Next, so going back and picking another number
// reloads the fields. It relies on validateCurrentPage having set FNewParameter.
void TfrmDefineParameter::initializePage(int id)
{
  if (id != 1 || !FNewParameter)
    return;
  // A default unit group above 0 takes precedence over the parameter's own. Unset limits blank
  // their fields, so nothing remains from a number chosen earlier.
  Fields->Fill(*FNewParameter, FDefaultUnitGroup > 0 ? FDefaultUnitGroup : FNewParameter->UnitGroup(), true);
  const TCPTChannelSettings *own = formulas::GlobalChannel(FNewParameter->Number);
  Fields->edVariable->setText(own ? own->Variable : FNewParameter->Variable);
}

// Stops at the first failed check, with a message and the focus on its field. FNewParameter must
// be set, because its number is compared below.
bool TfrmDefineParameter::CheckFinish()
{
  const QString variable = Fields->edVariable->text();
  if (variable.isEmpty())
    return Refuse(QStringLiteral("Function variable cannot be empty"), Fields->edVariable);
  if (TCPTChannelList *channels = formulas::GlobalChannels())
    for (int i = 0; i < channels->Count(); ++i) {
      const TCPTChannelSettings *other = channels->Get(i);
      // Only defined channels numbered from 1 block a name, and case is ignored: "qc" clashes with
      // "QC". The parameter's own number is left out so that it can keep its variable.
      if (other->Number >= 1 && other->Number != FNewParameter->Number && other->Defined &&
          other->Variable.compare(variable, Qt::CaseInsensitive) == 0)
        return Refuse(QStringLiteral("Function variable is already assigned and cannot te used"),
                      Fields->edVariable);
    }
  double minimum = 0, maximum = 0, step = 0;
  if (!ReadNumberField(Fields->edMin, minimum))
    return Refuse(QStringLiteral("Minimum range cannot be empty"), Fields->edMin);
  if (!ReadNumberField(Fields->edMax, maximum))
    return Refuse(QStringLiteral("Maximum range cannot be empty"), Fields->edMax);
  if (minimum >= maximum)
    return Refuse(QStringLiteral("Maximum range must be greater than minimum."), Fields->edMin);
  // The grid step is optional, so a blank field skips both checks. If given, it must be positive
  // and smaller than the range: from 0 to 10, a step of 10 is refused and 9.99 passes.
  const bool hasStep = !Fields->edGridStep->text().trimmed().isEmpty();
  if (hasStep && !(ReadNumberField(Fields->edGridStep, step) && step > 0))
    return Refuse(QStringLiteral("Grid step must be greater than 0"), Fields->edGridStep);
  if (hasStep && !(step < std::abs(maximum - minimum)))
    return Refuse(QStringLiteral("Grid step exceeds parameter range"), Fields->edGridStep);
  return true;
}

// Call it only after CheckFinish has succeeded: the results of reading the two limits are ignored
// here because that check has already read them as numbers.
void TfrmDefineParameter::Store()
{
  TCPTChannelSettings *p = FNewParameter;
  p->Name = Fields->edChannelName->text();
  p->Shortcut = Fields->edShortcut->text();
  p->Variable = Fields->edVariable->text();
  p->SetUnitGroup(Fields->cbUnitGroup->currentIndex() + 1);
  p->SetDisplayUnit(Fields->cbDisplayUnit->currentIndex());
  double value = 0;
  ReadNumberField(Fields->edMin, value);
  p->Minimum = p->DisplayToBase(value);
  ReadNumberField(Fields->edMax, value);
  p->Maximum = p->DisplayToBase(value);
  // A blank step is stored as NaN, which FieldText later shows as a blank field again.
  p->Step = ReadNumberField(Fields->edGridStep, value) ? p->DisplayToBase(value) : std::nan("");
  Fields->ReadLines(p->Line, p->AltLine);
}

// Returns the entry that the list itself supplied, already filled by Store, or null when the
// wizard is cancelled. The list and the default group must be set before exec, since the pages
// read them while it runs.
TCPTChannelSettings *DefineNewParameter(TCPTChannelList *list, int defaultUnitGroup)
{
  TfrmDefineParameter wizard(QApplication::activeWindow());
  wizard.SetParameterList(list);
  wizard.FDefaultUnitGroup = defaultUnitGroup;
  return wizard.exec() == QDialog::Accepted ? wizard.FNewParameter : nullptr;
}

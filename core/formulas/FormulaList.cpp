/*
 * Owns a list of formulas, loads and saves them as XML, and settles which channel each may write
 * its results to. Loading can be followed by a two-pass destination check, and the file is saved
 * back when a destination needed attention. A file that could not be read completely is remembered
 * in m_unreadFile, so that a later save to that path first keeps the old content. Unusable
 * destinations go to a conversion callback, or to AskFormulaConversion when none is set. The
 * channel definitions are shared with the program, and the checks can change them.
 */
#include "FormulaList.h"

#include "DamagedFile.h"
#include "FormulaChannels.h"
#include "FormulaFileBackups.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QFileInfo>

namespace
{

const QString CurrentVersion = QStringLiteral("CPTFormula_100");
constexpr int FirstUserChannel = 201;
constexpr int LastUserChannel = 500;

enum DestinationProblem { dpNone = 0, dpSystemChannel, dpOtherQuantity, dpMeanDestination, dpOtherFormula };

QString problemText(int problem)
{
  switch (problem) {
  case dpSystemChannel:
    return QStringLiteral("Destination channel cannot be system channel.");
  case dpOtherQuantity:
    return QStringLiteral("Output formaula quantity is different than destination channel settings");
  case dpMeanDestination:
    return QStringLiteral("Destination channel cannot be result of mean values another channel.");
  case dpOtherFormula:
    return QStringLiteral("Destination channel cannot be destination another formula.");
  default:
    return {};
  }
}

// Makes relative and absolute spellings of one path compare equal; symbolic links are not
// resolved.
QString pathKey(const QString &fileName)
{
  return QFileInfo(fileName).absoluteFilePath();
}

bool convert(TConditionalFormula &formula, const TFormulaList &list)
{
  const TFormulaConversion &dialog = FormulaConversionDialog();
  return dialog ? dialog(formula, list) : AskFormulaConversion(formula, list);
}

bool isUserChannel(int channelNr)
{
  return channelNr >= FirstUserChannel && channelNr <= LastUserChannel;
}

} // namespace

TConditionalFormula *TFormulaList::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

int TFormulaList::IndexOf(const TConditionalFormula *formula) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_items[size_t(i)].get() == formula)
      return i;
  return -1;
}

int TFormulaList::Add(std::unique_ptr<TConditionalFormula> formula)
{
  m_items.push_back(std::move(formula));
  return Count() - 1;
}

// The extracted pointer is dropped at once, which destroys the formula; an index out of range does
// nothing.
void TFormulaList::Delete(int index)
{
  Extract(index);
}

std::unique_ptr<TConditionalFormula> TFormulaList::Extract(int index)
{
  if (index < 0 || index >= Count())
    return nullptr;
  // Moved out before the erase, which would otherwise destroy the formula with its slot.
  std::unique_ptr<TConditionalFormula> formula = std::move(m_items[size_t(index)]);
  m_items.erase(m_items.begin() + index);
  return formula;
}

// exclude keeps a formula from being found as its own rival; null compares against the whole list.
TConditionalFormula *TFormulaList::IsFunctionDestination(int channelNr,
                                                         const TConditionalFormula *exclude) const
{
  for (const auto &formula : m_items)
    if (formula.get() != exclude && formula->Destination.Number == channelNr)
      return formula.get();
  return nullptr;
}

// Loading ------------------------------------------------------------------------------------------

bool TFormulaList::LoadFromXML(const QString &fileName, bool checkDestinations)
{
  // Earlier formulas are gone even when the file turns out to be missing.
  m_items.clear();
  if (!FileOperations || !QFileInfo(fileName).isFile())
    return false;
  bool writeBack = false;
  bool complete = false;
  try {
    complete = ReadFunctions(fileName, writeBack);
  } catch (const TFormulaFileError &) {
    complete = false;
  }
  if (!complete) {
    // What was not read must survive the next save of this list.
    m_unreadFile = pathKey(fileName);
    // Formulas added before an exception stay in the list, so false does not mean that it is
    // empty.
    return false;
  }
  // A complete read lifts the mark for this path only; a mark for another file stays.
  if (m_unreadFile == pathKey(fileName))
    m_unreadFile.clear();
  if (checkDestinations)
    CheckDestinations(writeBack);
  if (writeBack)
    SaveToXML(fileName);
  return true;
}

bool TFormulaList::ReadFunctions(const QString &fileName, bool &writeBack)
{
  xml::Document document;
  if (!document.loadFromFile(fileName))
    return false;
  const xml::Element *root = document.root();
  if (root->name().compare(QStringLiteral("Functions"), Qt::CaseInsensitive) != 0)
    return false;
  const QString version = root->attribute(u"Version");
  // A file without a version is copied before anything else. If the copy fails, the read ends as
  // incomplete, which also guards the file at the next save.
  if (version.isEmpty() && formulas::KeepTimestampedCopy(fileName).isEmpty())
    return false;
  for (const xml::Element *function : root->children(u"Function")) {
    auto formula = std::make_unique<TConditionalFormula>();
    if (!formula->LoadFromXML(function, version))
      continue;
    if (!isUserChannel(formula->Destination.Number)) {
      // Set before asking, because both outcomes, a new destination or a dropped formula, make the
      // list differ from the file.
      writeBack = true;
      if (!convert(*formula, *this))
        continue;
    }
    Add(std::move(formula));
  }
  return true;
}

// Returns the first problem found. Although const for the list, it can change the program's
// channels: an undefined destination takes the formula's settings and becomes defined.
int TFormulaList::CheckDestination(const TConditionalFormula &formula) const
{
  TCPTChannelSettings *d = formulas::GlobalChannel(formula.Destination.Number);
  if (!d)
    return dpNone;
  if (d->SystemChannel)
    return dpSystemChannel;
  if (!d->Defined) {
    d->CopySettings(&formula.Destination, false);
    d->Defined = true;
    return dpNone;
  }
  if (d->UnitGroup() != formula.Destination.UnitGroup())
    return dpOtherQuantity;
  // Either way round the layer means would write over the formula's results.
  if (d->MeanDestination != -1 || formulas::GlobalChannels()->IsMeanDestination(d->Number) != -1)
    return dpMeanDestination;
  if (IsFunctionDestination(d->Number, &formula))
    return dpOtherFormula;
  return dpNone;
}

void TFormulaList::CheckDestinations(bool &writeBack)
{
  // The first pass defines the destination channels that are not defined yet, so the second one
  // judges each formula against every other formula's channel.
  for (const auto &formula : m_items)
    CheckDestination(*formula);
  // Runs backwards so that Delete(i) does not shift items still to be visited. If formulas 0 and 1
  // both write to channel 210, formula 1 is judged first; once it is moved or deleted, formula 0
  // no longer has a rival.
  for (int i = Count() - 1; i >= 0; --i) {
    TConditionalFormula &formula = *m_items[size_t(i)];
    const int problem = CheckDestination(formula);
    if (problem == dpNone)
      continue;
    writeBack = true;
    ui::showWarning(QStringLiteral("Formula \"") + formula.Name + QStringLiteral("\": ") +
                    problemText(problem) + QStringLiteral(". Please select different destination channel"));
    if (problem == dpOtherQuantity &&
        ui::confirm(
            QStringLiteral("Would you like to correct channel definition to fit formula settings?"))) {
      // Not null here: dpOtherQuantity is reported only after the channel was found.
      TCPTChannelSettings *d = formulas::GlobalChannel(formula.Destination.Number);
      d->SetUnitGroup(formula.OutputUnitGroup());
      d->Defined = true;
      continue;
    }
    if (!convert(formula, *this))
      Delete(i);
  }
}

// Saving -------------------------------------------------------------------------------------------

bool TFormulaList::SaveToXML(const QString &fileName)
{
  if (!FileOperations || fileName.isEmpty())
    return false;
  if (!m_unreadFile.isEmpty() && m_unreadFile == pathKey(fileName) && QFileInfo::exists(fileName)) {
    // The mark is cleared only once the old content is kept; without a kept file the save stops
    // and the mark remains for the next try.
    const QString keptAs = cfgfile::KeepDamagedFile(fileName);
    if (keptAs.isEmpty())
      return false;
    m_unreadFile.clear();
    ui::showWarning(QStringLiteral("The formula file \"%1\" could not be read completely when it was loaded. "
                                   "It was kept as \"%2\" before the formulas were saved.")
                        .arg(fileName, keptAs));
  }
  // A failed rotation ends the save before the new document is written.
  if (QFileInfo::exists(fileName) && !formulas::RotateBackup(fileName))
    return false;
  xml::Document document;
  xml::Element *root = document.createRoot(QStringLiteral("Functions"));
  // With a version present, the next load makes no time-stamped copy.
  root->setAttribute(QStringLiteral("Version"), CurrentVersion);
  for (const auto &formula : m_items)
    formula->SaveToXML(root->addChild(QStringLiteral("Function")));
  return document.saveToFile(fileName);
}

// Conversion of a destination ---------------------------------------------------------------------

TFormulaConversion &FormulaConversionDialog()
{
  // Empty until something is assigned through the returned reference.
  static TFormulaConversion dialog;
  return dialog;
}

std::vector<TCPTChannelSettings *> FormulaDestinationCandidates(int unitGroup, const TFormulaList &list)
{
  std::vector<TCPTChannelSettings *> candidates;
  TCPTChannelList *channels = formulas::GlobalChannels();
  if (!channels)
    return candidates;
  for (int i = 0; i < channels->Count(); ++i) {
    TCPTChannelSettings *d = channels->Get(i);
    // Passing null counts every formula in the list as a taker, including the one being converted
    // if it is already there, so its present channel is not offered again. The pointers collected
    // belong to the channel list.
    if (d->Defined && isUserChannel(d->Number) && channels->IsMeanDestination(d->Number) == -1 &&
        d->UnitGroup() == unitGroup && !list.IsFunctionDestination(d->Number, nullptr))
      candidates.push_back(d);
  }
  return candidates;
}

bool AskFormulaConversion(TConditionalFormula &formula, const TFormulaList &list)
{
  const TCPTChannelSettings &old = formula.Destination;
  const QString caption = QStringLiteral("Formula conversion settings - Formula name: ") + formula.Name +
                          QStringLiteral(", Old destination: [") + QString::number(old.Number) +
                          QStringLiteral("], ") + old.Name + QStringLiteral(", [") +
                          old.GetUnitName(udShort) + u']';
  const QString discard =
      QStringLiteral("Formula \"") + formula.Name +
      QStringLiteral("\" cannot be converted and will be discarded.\n\rAre you sure to continue?");
  for (;;) {
    // Built anew each round from the old unit group, so only channels of the same quantity are
    // offered.
    const std::vector<TCPTChannelSettings *> candidates = FormulaDestinationCandidates(old.UnitGroup(), list);
    QStringList items;
    for (const TCPTChannelSettings *d : candidates)
      items << d->GetDisplayString(cdShortcutName, udShort, true);
    // An answer outside the list, such as -1, counts as no choice and leads to the discard
    // question.
    const int choice = ui::current().chooseItem(caption, items, -1);
    if (choice >= 0 && choice < int(candidates.size())) {
      // Group and unit are saved first because old refers to formula.Destination, which Assign
      // overwrites below.
      const int group = old.UnitGroup();
      const TUnitGroup *units = UnitGroup(group);
      // A display unit outside the group's units becomes 0: with 3 units, 2 is kept and 3 turns
      // into 0.
      const int unit =
          units && old.DisplayUnit() >= 0 && old.DisplayUnit() < units->Count() ? old.DisplayUnit() : 0;
      formula.Destination.Assign(candidates[size_t(choice)]);
      formula.SetOutputUnitGroup(group);
      formula.SetOutputUnit(unit);
      return true;
    }
    // On false the callers drop the formula: loading does not add it, and CheckDestinations
    // deletes it. Any answer but Yes shows the channel list again.
    if (ui::ask(discard, ui::Yes | ui::No, ui::MessageKind::Warning) == ui::Yes)
      return false;
  }
}

/*
 * Keeps a set of holes in memory with their headers loaded, and writes changed headers back one
 * hole at a time. LoadHole adds a hole, WriteHeaderCell puts edited grid texts into header fields,
 * and StoreChanged later walks the set, asks, takes the hole's edit flag and calls StoreHole. The
 * header's changed mark joins these steps: loading and a successful store clear it, and
 * StoreChanged passes over holes without it.
 */
#include "MultiHeaderHoles.h"

#include "DatabaseModule.h"
#include "HeaderField.h"
#include "Hole.h"
#include "UserInteraction.h"

#include <QSqlDatabase>

#include <cmath>
#include <exception>

TMultiHeaderHoles::TMultiHeaderHoles(TdbModule &aModule, const std::vector<int> *aDefaultStandards,
                                     const THoleDictionaries &aDictionaries)
    : m_module(aModule), m_defaultStandards(aDefaultStandards),
      m_dictionaries(std::make_unique<THoleDictionaries>(aDictionaries))
{
}

TMultiHeaderHoles::~TMultiHeaderHoles() = default;

THole *TMultiHeaderHoles::LoadHole(int aHoleID)
{
  auto hole = std::make_unique<THole>(m_defaultStandards, *m_dictionaries);
  hole->HoleID = aHoleID;
  m_module.LoadHeader(&hole->Header, "Hole_Header", "HoleID", aHoleID);
  // A freshly loaded header has to count as unchanged, or StoreChanged would ask about it.
  hole->Header.SetChanged(false);
  FHoles.push_back(std::move(hole));
  // The hole lives on the heap, so this pointer stays valid when the vector grows, until Clear or
  // the destructor runs.
  return FHoles.back().get();
}

QString TMultiHeaderHoles::HoleName(const THole *aHole)
{
  return aHole && aHole->HoleName() ? aHole->HoleName()->AsString() : QString();
}

bool TMultiHeaderHoles::StoreChanged()
{
  bool yesToAll = false;
  bool allStored = true;
  for (const auto &hole : FHoles) {
    if (!hole->Header.Changed())
      continue;
    if (!yesToAll) {
      const ui::Button answer =
          ui::ask(QString("Header of hole \"%1\" has been changed. Save changes into database?")
                      .arg(HoleName(hole.get())),
                  ui::Yes | ui::No | ui::Cancel | ui::YesToAll);
      if (answer == ui::Cancel)
        return false;
      if (answer == ui::No)
        continue;
      yesToAll = answer == ui::YesToAll;
    }
    QString user, computer;
    // A refused flag is handled in two ways: a hole that TestExists does not find ends the whole
    // run, while one held elsewhere is named and skipped, and the run goes on but returns false at
    // the end.
    if (!m_module.TakeHoleEditFlag(hole->HoleID)) {
      if (!m_module.TestExists(hole->HoleID)) {
        ui::showError(QString("Header for hole \"%1\" cannot be saved").arg(HoleName(hole.get())));
        return false;
      }
      m_module.CheckHoleLoacked(hole->HoleID, user, computer);
      ui::showWarning(
          QString("Hole \"%1\" is currently edited by user %2 on computer %3. Its header was not saved.")
              .arg(HoleName(hole.get()), user, computer));
      allStored = false;
      continue;
    }
    const bool stored = StoreHole(hole.get());
    // The flag is given back before the result is looked at, so a failed store does not leave the
    // hole locked.
    m_module.ClearHoleEditFlag(hole.get());
    if (!stored)
      return false;
  }
  return allStored;
}

bool TMultiHeaderHoles::StoreHole(THole *aHole)
{
  QSqlDatabase db = m_module.Connection();
  bool ok = db.transaction();
  try {
    ok = ok && m_module.SaveHoleBasicHeaderValues(aHole, nullptr);
    if (ok)
      m_module.SaveHeaderToDatabase(aHole, nullptr);
    ok = ok && db.commit();
  } catch (const std::exception &) {
    ok = false;
  }
  if (!ok) {
    db.rollback();
    ui::showError(QString("Header for hole \"%1\" cannot be saved").arg(HoleName(aHole)));
    return false;
  }
  // Cleared only after the commit, so after a failure the hole still counts as changed and is
  // asked about again.
  aHole->Header.SetChanged(false);
  return true;
}

void WriteHeaderCell(THeaderField *aField, const QString &aText, int aValueIndex)
{
  if (!aField || aField->ReadOnlyField)
    return;
  // The cell shows the value rounded to the field's precision: reading an untouched cell back would
  // round the stored value and mark every hole changed.
  if (aText == aField->AsString())
    return;
  switch (aField->ValueType) {
  case vaString:
    if (aField->IsDictionary())
      aField->SetDictionaryDBIndex(aValueIndex);
    else
      aField->SetValue(aText);
    aField->SetChanged(true);
    return;
  case vaTrue:
    aField->SetValue(aText);
    return;
  case vaDate: {
    const QString text = aText.trimmed();
    QDate date = SystemDateLocale().toDate(text, QLocale::ShortFormat);
    if (!date.isValid())
      date = QDate::fromString(text, Qt::ISODate);
    // A missing value is NaN, which is unequal even to itself, so two missing values need their
    // own test to count as equal.
    const double value = date.isValid() ? DateToDateTimeNumber(date) : std::nan("");
    if (!(value == aField->NativeValue() || (std::isnan(value) && std::isnan(aField->NativeValue())))) {
      aField->SetNativeValue(value);
      aField->SetChanged(true);
    }
    return;
  }
  default: {
    bool ok = false;
    const double shown = aText.trimmed().toDouble(&ok);
    const double value = ok ? shown : std::nan("");
    const double current = aField->FloatValue();
    // Typing 12.50 over a shown 12.5 changes the text but not the number, so the field stays
    // unmarked.
    if (!(value == current || (std::isnan(value) && std::isnan(current)))) {
      aField->SetFloatValue(value);
      aField->SetChanged(true);
    }
    return;
  }
  }
}

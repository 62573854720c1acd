/*
 * Keeps a list of units with conversion coefficients, hands out their names, shortcuts and
 * coefficients by index, coefficient or ID, and stores the list as a binary block or as XML. The
 * accessors turn their key into a checked index; the setters pass it to private methods that
 * change the unit, refresh the attached controls and menu, and then raise OnUnitsChange. The main
 * unit and the three style slots refer to units by ID, because sorting and removal shift
 * positions. Both loaders read into local variables first and commit only once the whole input is
 * accepted.
 */
#include "PelorUnits.h"

#include "ComponentErrors.h"
#include "NumberText.h"
#include "Text8Bit.h"
#include "XmlDom.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>

#include <cmath>
#include <limits>
#include <typeinfo>

namespace
{

constexpr double CoefTolerance = 1E-4;

QString caption(const TUnitInfo &unit)
{
  // The two-argument arg() fills both places in one pass, so a name that itself contains "%2" is
  // not substituted again.
  return QStringLiteral("%1 [%2]").arg(unit.UnitName, unit.UnitShortcut);
}

// The tolerance is absolute, not relative: 1000 and 1000.00005 are the same coefficient, and so
// are 0.00001 and 0.00002. A NaN equals nothing here, not even another NaN, so a unit without a
// coefficient cannot be found by coefficient.
bool sameCoef(double a, double b)
{
  return std::fabs(a - b) <= CoefTolerance;
}

// The message of the platform's "%g" for a coefficient.
QString coefText(double value)
{
  return QString::number(value, 'g', 15);
}

// Integers and numbers of the XML form: a text that is none raises, as the platform's conversions did.
std::int32_t xmlInt(const xml::Element *e)
{
  // Parsed into 64 bits so that a value beyond 32 bits is refused rather than wrapped:
  // "3000000000" parses, fails the range test and raises.
  long long value = 0;
  if (!numtext::tryParseInt(e->text(), value) || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(e->text()));
  return std::int32_t(value);
}

double xmlFloat(const xml::Element *e)
{
  // A missing value is written as empty text.
  if (e->text().trimmed().isEmpty())
    return std::numeric_limits<double>::quiet_NaN();
  double value = 0;
  if (!numtext::tryParseFloat(e->text(), value))
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(e->text()));
  return value;
}

// The set's XML names its children exactly: the DOM's own look-up ignores case.
const xml::Element *exactChild(const xml::Element *e, const QString &name)
{
  // The first child of that name wins when there are several; null means there is none, and the
  // callers test for it.
  for (const xml::Element *c : e->allChildren())
    if (c->name() == name)
      return c;
  return nullptr;
}

void addTextChild(xml::Element *e, const QString &name, const QString &text)
{
  e->addChild(name)->setText(text);
}

// "UnitsData" block reading: every length is checked against the bytes that are left.
class BlockReader
{
public:
  // The position never passes the end of the data: each read compares its size with left() before
  // it moves on, and a false result means the value must not be used.
  explicit BlockReader(QByteArray data) : m_data(std::move(data)) {}
  qsizetype left() const { return m_data.size() - m_pos; }
  qsizetype used() const { return m_pos; }
  bool int32(std::int32_t &value)
  {
    if (left() < 4)
      return false;
    value = qFromLittleEndian<std::int32_t>(m_data.constData() + m_pos);
    m_pos += 4;
    return true;
  }
  bool float64(double &value)
  {
    if (left() < 8)
      return false;
    value = qFromLittleEndian<double>(m_data.constData() + m_pos);
    m_pos += 8;
    return true;
  }
  bool text(QString &value)
  {
    std::int32_t length = 0;
    // The length is consumed before left() is taken, so it is compared with the bytes after it. It
    // counts encoded bytes: "mm" takes 6 bytes, four for the length 2 and two for the letters.
    if (!int32(length) || length < 0 || length > left())
      return false;
    value = text8::fromWindows1252(m_data.mid(m_pos, length));
    m_pos += length;
    return true;
  }

private:
  QByteArray m_data;
  qsizetype m_pos = 0;
};

// Fixed little-endian order keeps the block the same on every host; BlockReader::int32 is its
// counterpart.
void putInt32(QIODevice &out, std::int32_t value)
{
  char bytes[4];
  qToLittleEndian(value, bytes);
  out.write(bytes, 4);
}

void putText(QIODevice &out, const QString &text)
{
  // Encoded first, because the length written must be that of the bytes BlockReader::text will
  // take, not that of the QString.
  const QByteArray bytes = text8::toWindows1252(text);
  putInt32(out, std::int32_t(bytes.size()));
  out.write(bytes);
}

} // namespace

TPelorUnits::TPelorUnits(QObject *owner) : QObject(owner)
{
  // The factory receives a set whose fields hold their defaults and which has no units yet.
  // Without a factory m_menu stays null, which is why its users test it.
  if (MenuFactory)
    m_menu = MenuFactory(*this);
}

TPelorUnits::~TPelorUnits()
{
  // The list is moved out before the controls are told, so a control that calls RemoveControl from
  // UnitsDetached changes the emptied member and not the vector being walked.
  const std::vector<TPelorUnitsControl *> controls = std::move(m_controls);
  m_controls.clear();
  for (TPelorUnitsControl *c : controls)
    c->UnitsDetached();
}

void TPelorUnits::SetUnitsName(const QString &name)
{
  m_unitsName = name;
  // The name belongs to the whole set, so 0 is passed in place of a unit ID.
  Changed(wuoUnitsMainName, 0);
}

void TPelorUnits::Changed(TPelorUnitsOperation operation, int unitID)
{
  if (OnUnitsChange)
    OnUnitsChange(this, operation, unitID);
}

// Index checks and look-ups ----------------------------------------------------

int TPelorUnits::CheckIndex(int index) const
{
  // An empty set refuses every index; its message then shows the upper bound as -1.
  if (index < 0 || index >= Count())
    throw ERangeError(QStringLiteral("Unit Index (%1) out of bounds (0 - %2)").arg(index).arg(ItemsHigh()));
  return index;
}

int TPelorUnits::CheckedIndexOfCoef(double coefficient) const
{
  const int index = IndexOfCoef(coefficient);
  if (index < 0)
    throw ERangeError(QStringLiteral("Unit Coefficient (%1) not found").arg(coefText(coefficient)));
  return index;
}

int TPelorUnits::CheckedIndexOfID(std::int32_t id) const
{
  const int index = IndexOfID(id);
  if (index < 0)
    throw ERangeError(QStringLiteral("Unit ID (%1) not found").arg(id));
  return index;
}

int TPelorUnits::IndexOfID(std::int32_t id) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_units[i].ID == id)
      return i;
  return -1;
}

int TPelorUnits::IndexOfCoef(double coefficient) const
{
  // The first match in list order wins, so of two units whose coefficients lie within the
  // tolerance the later one is out of reach by this key.
  for (int i = 0; i < Count(); ++i)
    if (sameCoef(m_units[i].Coefficient, coefficient))
      return i;
  return -1;
}

int TPelorUnits::IndexOfShortcut(const QString &shortcut) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_units[i].UnitShortcut == shortcut)
      return i;
  return -1;
}

std::int32_t TPelorUnits::IDOfCoef(double coefficient) const
{
  // Absence is reported as NoUnitID, not as 0 or -1, since negative values are valid IDs of
  // special units.
  const int i = IndexOfCoef(coefficient);
  return i < 0 ? NoUnitID : m_units[i].ID;
}

std::int32_t TPelorUnits::IDOfName(const QString &name) const
{
  for (const TUnitInfo &u : m_units)
    if (u.UnitName.compare(name, Qt::CaseInsensitive) == 0)
      return u.ID;
  return NoUnitID;
}

std::int32_t TPelorUnits::IDOfShortcut(const QString &shortcut) const
{
  const int i = IndexOfShortcut(shortcut);
  return i < 0 ? NoUnitID : m_units[i].ID;
}

// Accessors ------------------------------------------------------------------

QString TPelorUnits::GetUnitNameByIndex(int index) const
{
  return m_units[CheckIndex(index)].UnitName;
}
QString TPelorUnits::GetUnitShortcutByIndex(int index) const
{
  return m_units[CheckIndex(index)].UnitShortcut;
}
double TPelorUnits::GetUnitCoefByIndex(int index) const
{
  return m_units[CheckIndex(index)].Coefficient;
}
std::int32_t TPelorUnits::GetUnitIDByIndex(int index) const
{
  return m_units[CheckIndex(index)].ID;
}
QString TPelorUnits::GetItemByIndex(int index) const
{
  return caption(m_units[CheckIndex(index)]);
}
void TPelorUnits::SetUnitNameByIndex(int index, const QString &name)
{
  SetNameAt(CheckIndex(index), name);
}
void TPelorUnits::SetUnitShortcutByIndex(int index, const QString &shortcut)
{
  SetShortcutAt(CheckIndex(index), shortcut);
}
void TPelorUnits::SetUnitCoefByIndex(int index, double coefficient)
{
  SetCoefAt(CheckIndex(index), coefficient);
}

QString TPelorUnits::GetUnitNameByCoef(double coefficient) const
{
  return m_units[CheckedIndexOfCoef(coefficient)].UnitName;
}
QString TPelorUnits::GetUnitShortcutByCoef(double coefficient) const
{
  return m_units[CheckedIndexOfCoef(coefficient)].UnitShortcut;
}
double TPelorUnits::GetUnitCoefByCoef(double coefficient) const
{
  return m_units[CheckedIndexOfCoef(coefficient)].Coefficient;
}
std::int32_t TPelorUnits::GetunitIDByCoef(double coefficient) const
{
  return m_units[CheckedIndexOfCoef(coefficient)].ID;
}
QString TPelorUnits::GetItemCoefByCoef(double coefficient) const
{
  return caption(m_units[CheckedIndexOfCoef(coefficient)]);
}
void TPelorUnits::SetUnitNameByCoef(double coefficient, const QString &name)
{
  SetNameAt(CheckedIndexOfCoef(coefficient), name);
}
void TPelorUnits::SetUnitShortcutByCoef(double coefficient, const QString &shortcut)
{
  SetShortcutAt(CheckedIndexOfCoef(coefficient), shortcut);
}
void TPelorUnits::SetUnitCoefByCoef(double coefficient, double newCoefficient)
{
  SetCoefAt(CheckedIndexOfCoef(coefficient), newCoefficient);
}

QString TPelorUnits::GetUnitNameByID(std::int32_t id) const
{
  return m_units[CheckedIndexOfID(id)].UnitName;
}
QString TPelorUnits::GetUnitShortcutByID(std::int32_t id) const
{
  return m_units[CheckedIndexOfID(id)].UnitShortcut;
}
double TPelorUnits::GetUnitCoefByID(std::int32_t id) const
{
  return m_units[CheckedIndexOfID(id)].Coefficient;
}
QString TPelorUnits::GetItemByID(std::int32_t id) const
{
  return caption(m_units[CheckedIndexOfID(id)]);
}
void TPelorUnits::SetUnitNameByID(std::int32_t id, const QString &name)
{
  SetNameAt(CheckedIndexOfID(id), name);
}
void TPelorUnits::SetUnitShortcutByID(std::int32_t id, const QString &shortcut)
{
  SetShortcutAt(CheckedIndexOfID(id), shortcut);
}
void TPelorUnits::SetUnitCoefByID(std::int32_t id, double coefficient)
{
  SetCoefAt(CheckedIndexOfID(id), coefficient);
}

// The index must already be checked: the callers pass it through CheckIndex or one of the
// CheckedIndexOf look-ups. The event comes after the refresh, so its handler runs when the
// controls have been told.
void TPelorUnits::SetNameAt(int index, const QString &name)
{
  m_units[index].UnitName = name;
  RefreshControls();
  Changed(wuoUnitName, m_units[index].ID);
}

void TPelorUnits::SetShortcutAt(int index, const QString &shortcut)
{
  m_units[index].UnitShortcut = shortcut;
  RefreshControls();
  Changed(wuoUnitShortcut, m_units[index].ID);
}

void TPelorUnits::SetCoefAt(int index, double coefficient)
{
  // The ID is taken before Sort, which may move the unit. With coefficients 1, 10, 100, setting
  // index 0 to 50 gives 10, 50, 100, and index 0 then names another unit.
  const std::int32_t id = m_units[index].ID;
  m_units[index].Coefficient = coefficient;
  Sort();
  RefreshControls();
  Changed(wuoUnitCoeff, id);
}

// Value styles ---------------------------------------------------------------

std::int32_t TPelorUnits::GetDefaultValueTab(TUnitValueStyle style) const
{
  switch (style) {
  case uvsLarge:
    return m_styleIDs[0];
  case uvsMiddle:
    return m_styleIDs[1];
  case uvsSmall:
    return m_styleIDs[2];
  // Serves uvsMain and also uvsUser, which has no slot of its own.
  default:
    return m_mainUnitID;
  }
}

void TPelorUnits::SetDefaultValueTab(TUnitValueStyle style, std::int32_t id)
{
  switch (style) {
  case uvsMain:
    // Only stores the ID; unlike the size styles below, it does not make the controls apply their
    // style again.
    m_mainUnitID = id;
    break;
  case uvsLarge:
    SetStyleID(0, id);
    break;
  case uvsMiddle:
    SetStyleID(1, id);
    break;
  case uvsSmall:
    SetStyleID(2, id);
    break;
  case uvsUser:
    break;
  }
}

void TPelorUnits::SetStyleID(int which, std::int32_t id)
{
  // The ID is stored even while loading; only the call to the controls is held back.
  m_styleIDs[which] = id;
  if (m_loading)
    return;
  // Walks a copy, so a control that attaches or detaches during the call does not upset the
  // iteration.
  for (TPelorUnitsControl *c : std::vector<TPelorUnitsControl *>(m_controls))
    c->ApplyValueStyle(c->ValueStyle());
}

// Changes --------------------------------------------------------------------

std::int32_t TPelorUnits::Add(const QString &name, const QString &shortcut, double coefficient,
                              bool refreshControls)
{
  // Counting up before use makes the first ID 1 and leaves 0 free to mean "no unit". Removal does
  // not lower the counter, so after adding 1, 2, 3 and removing 3 the next unit gets 4.
  const std::int32_t id = ++m_identity;
  m_units.push_back({name, shortcut, coefficient, id});
  // Slots still at 0 take the new unit, so the first unit added to a fresh set becomes the main
  // unit and the unit of all three size styles.
  for (std::int32_t *styleID : {&m_mainUnitID, &m_styleIDs[0], &m_styleIDs[1], &m_styleIDs[2]})
    if (*styleID == 0)
      *styleID = id;
  // The new unit may land anywhere in the list, which is why the ID and not an index is returned.
  Sort();
  if (refreshControls)
    RefreshControls();
  Changed(wuoAdd, id);
  return id;
}

void TPelorUnits::RemoveByIndex(int index)
{
  CheckIndex(index);
  // Kept before the erase, since the slots below and the event still need the ID of the unit that
  // is gone.
  const std::int32_t id = m_units[index].ID;
  m_units.erase(m_units.begin() + index);
  // The first remaining unit takes over from a removed main unit, as every style that named it does.
  if (m_mainUnitID == id)
    m_mainUnitID = m_units.empty() ? 0 : m_units.front().ID;
  // Must follow the main unit's replacement, whose result it uses. With main and large both 1 and
  // unit 2 first after the removal, both become 2. When the removed unit was the main and last
  // one, they become 0 and the next Add fills them.
  for (std::int32_t &styleID : m_styleIDs)
    if (styleID == id)
      styleID = m_mainUnitID;
  RefreshControls();
  Changed(wuoRemove, id);
}

void TPelorUnits::RemoveByCoef(double coefficient)
{
  RemoveByIndex(CheckedIndexOfCoef(coefficient));
}

void TPelorUnits::RemoveByID(std::int32_t id)
{
  RemoveByIndex(CheckedIndexOfID(id));
}

// Selection sort by rising coefficient, with NaN units gathered at the end. For NaN, 3, 1 the NaN
// is moved last and the range shrinks to 3, 1; one swap then gives 1, 3, NaN. Units with equal
// coefficients may change their relative order.
void TPelorUnits::Sort()
{
  if (m_units.size() < 2)
    return;
  size_t position = 0;
  size_t end = m_units.size(); // the unsorted range is [position, end)
  while (end - position > 1) {
    // A NaN must leave this position before the search: comparing against it is always false, so
    // it would stay in place as the "smallest".
    if (std::isnan(m_units[position].Coefficient)) {
      TUnitInfo unit = std::move(m_units[position]);
      m_units.erase(m_units.begin() + position);
      // The erase has shortened the vector by one, so end - 1 is the slot just before the NaN
      // units already set aside. Position stays, because another unit has moved into it.
      m_units.insert(m_units.begin() + (end - 1), std::move(unit));
      --end;
      continue;
    }
    size_t smallest = position;
    for (size_t i = position + 1; i < end; ++i)
      if (!std::isnan(m_units[i].Coefficient) && m_units[i].Coefficient < m_units[smallest].Coefficient)
        smallest = i;
    std::swap(m_units[position], m_units[smallest]);
    ++position;
  }
}

void TPelorUnits::CompressIdentity()
{
  if (!m_units.empty()) {
    // The new main ID is kept apart until the loop ends. With IDs 5, 1 and main unit 5, the first
    // unit becomes 1; had m_mainUnitID been set to 1 at once, the second unit, still holding 1,
    // would match too and the main unit would wrongly end as 2.
    std::int32_t newMain = m_mainUnitID;
    for (size_t i = 0; i < m_units.size(); ++i) {
      const std::int32_t id = std::int32_t(i + 1);
      if (m_units[i].ID == m_mainUnitID)
        newMain = id;
      m_units[i].ID = id;
    }
    m_mainUnitID = newMain;
    Sort();
    RefreshControls();
  }
  // The IDs now run from 1 to Count, so the next Add continues with Count + 1; an empty set starts
  // again at 1.
  m_identity = Count();
}

void TPelorUnits::PrepareSpecialIdentity()
{
  // The first unit decides the direction for all IDs, once and before any of them changes. IDs 1,
  // 2, 3 become -1, -2, -3, and a second call turns them back.
  const bool makePositive = !m_units.empty() && m_units.front().ID < 0;
  auto flip = [makePositive](std::int32_t &id) {
    const std::int32_t magnitude = id < 0 ? -id : id;
    id = makePositive ? magnitude : -magnitude;
  };
  for (TUnitInfo &u : m_units)
    flip(u.ID);
  // The main and style slots are flipped along with the units, or they would refer to IDs that no
  // longer exist. A slot at 0 stays 0.
  flip(m_mainUnitID);
  for (std::int32_t &styleID : m_styleIDs)
    flip(styleID);
  RefreshControls();
}

// Units are matched by shortcut first when asked, then special units by their negative ID; what is
// left is added. Only matches by negative ID count in the result, not those by shortcut.
int TPelorUnits::Merge(const TPelorUnits &other, bool byShortcut)
{
  int replaced = 0;
  // A set merged into itself reads a copy of what it held.
  const std::vector<TUnitInfo> incoming = other.m_units;
  for (const TUnitInfo &unit : incoming) {
    if (byShortcut) {
      const int index = IndexOfShortcut(unit.UnitShortcut);
      if (index >= 0) {
        TUnitInfo &mine = m_units[index];
        mine.UnitName = unit.UnitName;
        mine.UnitShortcut = unit.UnitShortcut;
        mine.Coefficient = unit.Coefficient;
        // A matched unit keeps its own ID, so slots that name it stay valid, unless the incoming
        // unit is special and brings its fixed ID.
        if (unit.ID < 0)
          mine.ID = unit.ID;
        continue;
      }
    }
    if (unit.ID < 0) {
      const int index = IndexOfID(unit.ID);
      if (index >= 0) {
        m_units[index] = unit;
        ++replaced;
      } else {
        m_units.push_back(unit);
      }
    } else {
      // An ordinary unit gets a fresh ID from this set, since its own may already be taken here.
      // Refreshing is put off to the single call after the loop, but each Add still raises its
      // event.
      Add(unit.UnitName, unit.UnitShortcut, unit.Coefficient, false);
    }
  }
  RefreshControls();
  return replaced;
}

void TPelorUnits::Assign(const TPelorUnits &source)
{
  if (&source == this)
    return;
  // Copied as they are held: a round trip through the 8-bit block would lose what Windows-1252 lacks.
  m_identity = source.m_identity;
  m_mainUnitID = source.m_mainUnitID;
  m_units = source.m_units;
  m_unitsName = source.m_unitsName;
  // These come after the units, because outside loading each call makes the controls apply their
  // style, and a look-up they make must find the new units. The attached controls themselves are
  // not copied, and no OnUnitsChange is raised.
  SetValueLarge(source.ValueLarge());
  SetValueMiddle(source.ValueMiddle());
  SetValueSmall(source.ValueSmall());
  Sorted = source.Sorted;
  Tag = source.Tag;
  RefreshControls();
}

void TPelorUnits::AssignTo(QObject *destination) const
{
  // The cast gives null for a null destination as well as for another class, so both end in the
  // exception below.
  if (auto *units = dynamic_cast<TPelorUnits *>(destination)) {
    units->Assign(*this);
    return;
  }
  const char *name = destination ? typeid(*destination).name() : "nil";
  throw EConvertError(QStringLiteral("Cannot assign a TPelorUnits to a %1").arg(QString::fromLatin1(name)));
}

// Controls -------------------------------------------------------------------

void TPelorUnits::AddControl(TPelorUnitsControl *control)
{
  if (!control)
    return;
  // The set stores a plain pointer and does not own the control, which must be removed before it
  // is destroyed.
  m_controls.push_back(control);
  RefreshControl(control);
}

void TPelorUnits::RemoveControl(TPelorUnitsControl *control)
{
  // Drops every entry for the control, also when it was added more than once.
  std::erase(m_controls, control);
  // Otherwise a later PopupUnitPicked would call a control that has detached.
  if (m_menuOpener == control)
    m_menuOpener = nullptr;
}

void TPelorUnits::RefreshControls()
{
  if (!m_loading)
    for (TPelorUnitsControl *c : std::vector<TPelorUnitsControl *>(m_controls))
      RefreshControl(c);
  // Outside the loading test: the menu is rebuilt even while the controls are left alone.
  if (m_menu)
    m_menu->RebuildUnits();
}

void TPelorUnits::RefreshControl(TPelorUnitsControl *control)
{
  switch (control->ControlKind()) {
  case TPelorUnitsControl::UnitPopupMenu:
  case TPelorUnitsControl::UnitComboBox:
  case TPelorUnitsControl::UnitEdit:
    control->RefreshUnits();
    return;
  case TPelorUnitsControl::OtherKind:
    break;
  }
  throw EPelorError(QStringLiteral("Unknown Control: %1\r\nControl Type: %2")
                        .arg(control->ControlName(), control->ControlClassName()));
}

void TPelorUnits::PopupOpening(TPelorUnitsControl *opener)
{
  // Stored before the early return, so a null opener also clears the previous one and a later pick
  // does nothing.
  m_menuOpener = opener;
  if (!m_menu || !opener)
    return;
  int mode = opener->ControlKind() == TPelorUnitsControl::UnitEdit ? 1 : 0;
  int index = opener->UnitIndex();
  // A control without a unit shows the set's main unit, and in mode 0 even when it is an edit. The
  // index can still be -1 if the main ID names no unit.
  if (index < 0) {
    index = IndexOfID(m_mainUnitID);
    mode = 0;
  }
  m_menu->ShowState(mode, index);
}

void TPelorUnits::PopupUnitPicked(int unitIndex)
{
  if (!m_menuOpener)
    return;
  // The unit is set before the handler runs, so the handler sees the new one.
  m_menuOpener->SetUnitIndex(unitIndex);
  m_menuOpener->UnitChanged();
}

void TPelorUnits::FillList(std::vector<std::pair<QString, std::int32_t>> &items, bool clear) const
{
  // With clear false the units are appended, so a caller can put entries of its own in front.
  if (clear)
    items.clear();
  for (const TUnitInfo &u : m_units)
    items.emplace_back(caption(u), u.ID);
}

bool TPelorUnits::RunEditor()
{
  return EditorHook ? EditorHook(*this) : false;
}

// "UnitsData" ------------------------------------------------------------------

void TPelorUnits::Write(QIODevice &stream) const
{
  // The order here is the format Read expects: identity, main unit ID and count in 12 bytes, then
  // the units. A unit named "metre" with shortcut "m" takes 4 + 8 + (4 + 5) + (4 + 1) = 26 bytes.
  // The set's name and style IDs are not part of the block.
  putInt32(stream, m_identity);
  putInt32(stream, m_mainUnitID);
  putInt32(stream, std::int32_t(m_units.size()));
  for (const TUnitInfo &u : m_units) {
    putInt32(stream, u.ID);
    char bytes[8];
    qToLittleEndian(u.Coefficient, bytes);
    stream.write(bytes, 8);
    putText(stream, u.UnitName);
    putText(stream, u.UnitShortcut);
  }
}

bool TPelorUnits::Read(QIODevice &stream, QString *error)
{
  // A stream standing at its end is rewound, so a buffer that has just been written can be read
  // back directly.
  if (stream.atEnd())
    stream.seek(0);
  const qint64 start = stream.pos();
  BlockReader in(stream.readAll());
  auto fail = [&](const QString &message) {
    if (error)
      *error = message;
    return false;
  };
  std::int32_t identity = 0, mainUnitID = 0, count = 0;
  if (!in.int32(identity) || !in.int32(mainUnitID) || !in.int32(count))
    return fail(QStringLiteral("Units data end before the count of units"));
  // ID, coefficient and two lengths: the least room one unit takes.
  constexpr qsizetype SmallestUnit = 4 + 8 + 4 + 4;
  // Tested before the vector is allocated, so a damaged count cannot ask for huge memory. With 50
  // bytes left at most 2 units fit; dividing the room avoids the overflow that multiplying the
  // count could bring.
  if (count < 0 || count > in.left() / SmallestUnit)
    return fail(QStringLiteral("Units data hold a count of %1 units that does not fit the block").arg(count));
  std::vector<TUnitInfo> units(static_cast<size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    TUnitInfo &u = units[size_t(i)];
    if (!in.int32(u.ID) || !in.float64(u.Coefficient) || !in.text(u.UnitName) || !in.text(u.UnitShortcut))
      return fail(QStringLiteral("Units data end inside unit %1 of %2").arg(i + 1).arg(count));
  }
  // What follows the block belongs to whoever reads on.
  if (!stream.isSequential())
    stream.seek(start + in.used());
  // Reached only when every unit was read, so a failure above leaves the members untouched. The
  // style IDs keep their values, as the block has none.
  m_identity = identity;
  m_mainUnitID = mainUnitID;
  m_units = std::move(units);
  RefreshControls();
  return true;
}

QByteArray TPelorUnits::UnitsData() const
{
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  Write(buffer);
  return data;
}

bool TPelorUnits::SetUnitsData(const QByteArray &data, QString *error)
{
  // QBuffer works on a non-const array, hence the copy of the argument.
  QByteArray copy = data;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  return Read(buffer, error);
}

bool TPelorUnits::StoresUnitsData(const TPelorUnits *ancestor) const
{
  if (!ancestor)
    return !Empty();
  // Comparing the written bytes also catches a changed identity, main unit or order, and lets two
  // equal NaN coefficients match, which comparing the doubles would not.
  return ancestor->Empty() != Empty() || ancestor->UnitsData() != UnitsData();
}

// XML ------------------------------------------------------------------------

void TPelorUnits::SaveToXML(xml::Element *element) const
{
  // The name is an attribute and the rest are child elements. LoadFromXML compares these names
  // with their case, so both sides must change together.
  element->setAttribute(QStringLiteral("Name"), m_unitsName);
  for (const TUnitInfo &u : m_units) {
    xml::Element *item = element->addChild(QStringLiteral("Item"));
    addTextChild(item, QStringLiteral("ID"), numtext::formatInt(u.ID));
    addTextChild(item, QStringLiteral("Name"), u.UnitName);
    addTextChild(item, QStringLiteral("Shortcut"), u.UnitShortcut);
    addTextChild(item, QStringLiteral("Coefficient"), numtext::formatFloat(u.Coefficient));
  }
  addTextChild(element, QStringLiteral("Identity"), numtext::formatInt(m_identity));
  addTextChild(element, QStringLiteral("Main_Unit"), numtext::formatInt(m_mainUnitID));
  addTextChild(element, QStringLiteral("Large"), numtext::formatInt(m_styleIDs[0]));
  addTextChild(element, QStringLiteral("Middle"), numtext::formatInt(m_styleIDs[1]));
  addTextChild(element, QStringLiteral("Small"), numtext::formatInt(m_styleIDs[2]));
}

bool TPelorUnits::LoadFromXML(const xml::Element *element, bool addMode)
{
  // Everything is read into copies first: a bad number raises and leaves the set as it was.
  std::int32_t identity = m_identity;
  std::int32_t mainUnitID = m_mainUnitID;
  std::int32_t styleIDs[3] = {m_styleIDs[0], m_styleIDs[1], m_styleIDs[2]};
  QString unitsName = m_unitsName;
  std::vector<TUnitInfo> units;
  size_t written = 0;
  // Adding starts from the held units and IDs, which the XML then overrides where it has values.
  // Replacing starts from nothing except the identity, which stays if the XML gives none.
  if (addMode) {
    units = m_units;
  } else {
    unitsName.clear();
    mainUnitID = 0;
    styleIDs[0] = styleIDs[1] = styleIDs[2] = 0;
    // One slot per child element is an upper bound, as only some of them are units; written counts
    // the slots used and the rest are cut off after the loop.
    units.resize(size_t(element->childCount()));
  }
  for (const xml::Attribute &a : element->attributes())
    if (a.name() == QLatin1String("Name")) {
      unitsName = a.value();
      break;
    }

  const QString itemName = QStringLiteral("Item");
  for (const xml::Element *child : element->allChildren()) {
    const QString &name = child->name();
    if (name == itemName) {
      const xml::Element *idElement = exactChild(child, QStringLiteral("ID"));
      const std::int32_t id = idElement ? xmlInt(idElement) : 0;
      // An item without an ID, or with ID 0, is passed over, because 0 stands for "no unit" in the
      // slots.
      if (id == 0)
        continue;
      TUnitInfo *slot = nullptr;
      // An item with a known ID updates that unit, and any of its values the XML leaves out stay
      // as they were. The pointer is good for this item only: the next emplace_back may move the
      // vector.
      if (addMode) {
        for (TUnitInfo &u : units)
          if (u.ID == id) {
            slot = &u;
            break;
          }
        if (!slot)
          slot = &units.emplace_back();
      } else {
        slot = &units[written++];
      }
      slot->ID = id;
      if (const xml::Element *e = exactChild(child, QStringLiteral("Name")))
        slot->UnitName = e->text();
      if (const xml::Element *e = exactChild(child, QStringLiteral("Shortcut")))
        slot->UnitShortcut = e->text();
      if (const xml::Element *e = exactChild(child, QStringLiteral("Coefficient")))
        slot->Coefficient = xmlFloat(e);
    } else if (name == QLatin1String("Identity")) {
      identity = xmlInt(child);
    } else if (name == QLatin1String("Main_Unit")) {
      mainUnitID = xmlInt(child);
    } else if (name == QLatin1String("Large")) {
      styleIDs[0] = xmlInt(child);
    } else if (name == QLatin1String("Middle")) {
      styleIDs[1] = xmlInt(child);
    } else if (name == QLatin1String("Small")) {
      styleIDs[2] = xmlInt(child);
    }
  }
  if (!addMode)
    units.resize(written);
  // Against the units held, not the slots made for every child element (most of which are no units).
  identity = std::max(identity, std::int32_t(units.size()));
  // IDs that name no unit are repaired, the main one first because the styles fall back on it.
  // With units 4 and 7, main 9, large 7 and middle 0, the result is main 4, large 7 and middle 4.
  // An empty set keeps the IDs as read.
  if (!units.empty()) {
    auto holds = [&units](std::int32_t id) {
      for (const TUnitInfo &u : units)
        if (u.ID == id)
          return true;
      return false;
    };
    if (!holds(mainUnitID))
      mainUnitID = units.front().ID;
    for (std::int32_t &styleID : styleIDs)
      if (!holds(styleID))
        styleID = mainUnitID;
  }

  // All parsing is done by now, so an exception from xmlInt or xmlFloat can no longer leave the
  // set half changed.
  m_identity = identity;
  m_mainUnitID = mainUnitID;
  std::copy(std::begin(styleIDs), std::end(styleIDs), std::begin(m_styleIDs));
  m_unitsName = unitsName;
  m_units = std::move(units);
  // No Sort runs here, so the units stand in the order they were read.
  Sorted = false;
  RefreshControls();
  return !m_units.empty();
}

#pragma once
// Small value types used all over the suite: the tri-state flag of header fields and of the
// offshore option, real points and rectangles of page layout (millimetres), named lists of IDs for
// favourites, the rule of the value-input dialog and the settings records of the two internal
// evaluations that name soils in a granular and a cohesive group.
#include <QString>
#include <QStringView>

#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

enum TTriBoolEnum : std::uint8_t { tbFalse = 0, tbTrue = 1, tbUnknown = 2 };

struct TTriBoolValue {
  TTriBoolEnum Value = tbUnknown;

  constexpr TTriBoolValue() = default;
  constexpr TTriBoolValue(TTriBoolEnum value) : Value(value) {}
  // Only a real bool converts; an int or a pointer must not turn into a tri-state silently.
  template <typename B, std::enable_if_t<std::is_same_v<B, bool>, int> = 0>
  constexpr TTriBoolValue(B value) : Value(value ? tbTrue : tbFalse)
  {
  }

  // "True" and "False" in any case; every other text (the empty one too) is unknown.
  static TTriBoolValue FromString(QStringView text);

  constexpr TTriBoolEnum ToEnum() const { return Value; }
  // "False", "True", or the empty text for unknown.
  QString ToString() const;
  // -1 false, 1 true, 0 unknown.
  constexpr int ToInt() const { return Value == tbFalse ? -1 : (Value == tbTrue ? 1 : 0); }

  constexpr bool IsTrue() const { return Value == tbTrue; }
  constexpr bool IsFalse() const { return Value == tbFalse; }
  constexpr bool IsUnknown() const { return Value == tbUnknown; }

  friend constexpr bool operator==(TTriBoolValue a, TTriBoolValue b) { return a.Value == b.Value; }
  // True wins; both false give false; anything else is unknown.
  friend constexpr TTriBoolValue operator|(TTriBoolValue a, TTriBoolValue b)
  {
    if (a.Value == tbTrue || b.Value == tbTrue)
      return tbTrue;
    if (a.Value == tbFalse && b.Value == tbFalse)
      return tbFalse;
    return tbUnknown;
  }
};
static_assert(sizeof(TTriBoolValue) == 1);

struct TPointD {
  double X = 0.0;
  double Y = 0.0;
  friend constexpr bool operator==(const TPointD &, const TPointD &) = default;
};

struct TRectD {
  double Left = 0.0;
  double Top = 0.0;
  double Right = 0.0;
  double Bottom = 0.0;

  constexpr TRectD() = default;
  constexpr TRectD(double left, double top, double right, double bottom)
      : Left(left), Top(top), Right(right), Bottom(bottom)
  {
  }
  constexpr TRectD(TPointD topLeft, TPointD bottomRight)
      : Left(topLeft.X), Top(topLeft.Y), Right(bottomRight.X), Bottom(bottomRight.Y)
  {
  }

  constexpr double Width() const { return Right - Left; }
  constexpr double Height() const { return Bottom - Top; }

  constexpr TPointD TopLeft() const { return {Left, Top}; }
  constexpr TPointD BottomRight() const { return {Right, Bottom}; }
  constexpr void SetTopLeft(TPointD p)
  {
    Left = p.X;
    Top = p.Y;
  }
  constexpr void SetBottomRight(TPointD p)
  {
    Right = p.X;
    Bottom = p.Y;
  }

  friend constexpr bool operator==(const TRectD &, const TRectD &) = default;
};

// A named list of IDs (header field IDs, channel numbers) in the user's order.
class TFavoriteList
{
public:
  explicit TFavoriteList(const QString &name = {}) : Name(name) {}

  QString Name;

  int Count() const { return int(m_items.size()); }
  int Get(int index) const { return m_items.at(std::size_t(index)); }
  int operator[](int index) const { return Get(index); }
  const std::vector<int> &Items() const { return m_items; }

  int Add(int id);
  void Insert(int index, int id);
  void Delete(int index);
  // Removes the first occurrence; returns its former position or -1.
  int Remove(int id);
  int IndexOf(int id) const;
  bool IsFavorite(int id) const { return IndexOf(id) >= 0; }
  void Clear() { m_items.clear(); }
  void Assign(const TFavoriteList &source);
  void SetItems(std::vector<int> ids) { m_items = std::move(ids); }

private:
  std::vector<int> m_items;
};

enum TValueRuleType { rtEqual, rtMoreThan, rtMoreThanOrEqual, rtLessThan, rtLessThanOrEqual, rtInRange };

// The rule of a value-input dialog: whether a missing value is acceptable. Present numbers pass
// whatever the rule says; callers rely only on the NaN behaviour.
struct TValueRuleChecker {
  double Value1 = std::nan("");
  double Value2 = std::nan("");
  TValueRuleType RuleType = rtEqual;
  bool CanBeNaN = true;

  TValueRuleChecker() = default;
  TValueRuleChecker(TValueRuleType ruleType, double value1, bool canBeNaN, double value2)
      : Value1(value1), Value2(value2), RuleType(ruleType), CanBeNaN(canBeNaN)
  {
  }

  bool IsValid(double value) const;
};

struct TLevel2ClassSoilDefinition {
  int Code = 0;
  QString Name;
  QString Shortcut;
};

struct TInternalEvalSetting_1 {
  std::array<TLevel2ClassSoilDefinition, 5> GranularSoilsDef;
  std::array<TLevel2ClassSoilDefinition, 5> CohisiveSoilsDef;
  std::vector<int> GranularSoils;
  std::vector<int> CohisiveSoils;
  bool DrawShort = false;
  bool UseSmooth = false;
  int UseChannel = 0;
  int SmoothValues = 0;

  // The granular group is searched first, so a code in both groups takes the granular text.
  QString GetDescription(int code) const;
};

struct TInternalEvalSetting_2 {
  std::array<QString, 5> GranularSoilDecription;
  std::array<QString, 5> GranularSoilDecriptionShort;
  std::array<QString, 6> CohisiveSoilDecription;
  std::array<QString, 6> CohisiveSoilDecriptionShort;
  std::vector<int> GranularSoils;
  std::vector<int> CohisiveSoils;
  int SuChannel = 0;
  int IDChannel = 0;
  bool DrawShort = false;
  bool UseSmooth = false;
  int Selected_Su = 0;
  int Selected_ID = 0;
  int SmoothValues = 0;
};

// Program-wide file paths filled in at start-up and emptied at the end.
namespace sharedpaths
{
QString &ProgramIniFile();
QString &DisplayStylesFile();
QString &ImagesFolder();
QString &CloudGroupsFile();
void Clear();
} // namespace sharedpaths

#pragma once
// Mirrors of a drawing's table objects (layers, text styles, dimension styles): they keep chosen
// settings, find their object in a drawing by ID or name, read it back, create or update it there,
// and store the settings as XML.
#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace xml
{
class Element;
}

// Reading settings back without any handle.
class ECADObjectError : public std::runtime_error
{
public:
  explicit ECADObjectError(const QString &text) : std::runtime_error(text.toStdString()), Text(text) {}
  QString Text;
};

class TCADObject_Common
{
public:
  virtual ~TCADObject_Common() = default;
  std::int32_t ID = -1;
  int Handle = 0;
  QString Name;

  // Takes the handle and reads the object's settings back from the drawing.
  virtual void ReadFromHandle(int handle) { Handle = handle; }
  virtual void WriteSettings(int hDwg) = 0;
  // By ID, then by name; stores the handle found (or 0).
  virtual bool Find(int hDwg) = 0;
  virtual void SaveToXML(xml::Element *element, bool saveID) const;
  virtual void LoadFromXML(const xml::Element *element);

  bool FindHandle(int hDwg);
  // True when the object was there (its settings are then read back); otherwise it is written.
  virtual bool CreateHandle(int hDwg);
  void ReadSettings(int handle = 0);

protected:
  virtual QString ClassName() const = 0;
};

class TCADObject_Layer : public TCADObject_Common
{
public:
  std::int32_t SortLevel = 0;
  std::int32_t Color = 7;
  std::int32_t Lineweight = -3;
  bool Locked = false;

  void ReadFromHandle(int handle) override;
  void WriteSettings(int hDwg) override;
  bool Find(int hDwg) override;
  void SaveToXML(xml::Element *element, bool saveID) const override;
  void LoadFromXML(const xml::Element *element) override;
  void Assign(const TCADObject_Layer &other);

protected:
  QString ClassName() const override { return QStringLiteral("TCADObject_Layer"); }
};

class TCADObject_TextStyle : public TCADObject_Common
{
public:
  QString Font = QStringLiteral("RomanS");
  double Width = 1.0;
  double Height = 2.5;
  bool UpsideDown = false;
  bool Backward = false;

  void ReadFromHandle(int handle) override;
  void WriteSettings(int hDwg) override;
  bool Find(int hDwg) override;
  void SaveToXML(xml::Element *element, bool saveID) const override;
  void LoadFromXML(const xml::Element *element) override;
  void Assign(const TCADObject_TextStyle &other);

protected:
  QString ClassName() const override { return QStringLiteral("TCADObject_TextStyle"); }
};

class TCADObject_DimensionStyle : public TCADObject_Common
{
public:
  TCADObject_DimensionStyle();
  int Drawing = 0; // the drawing it was last searched in
  QString Prefix;
  QString Suffix;
  std::int32_t TextPlace = 10;
  std::int32_t DecimalSeparator = 0;
  double ExtBeyond = 1.25, ExtOffset = 0.625, ArrowSize = 2.5, CenterMark = 2.5, TextHeight = 2.5,
         TextGap = 0.625;
  double Scale = 1;
  std::int32_t Lineweights[2] = {-2, -2}; // dimension line, extension line
  std::int32_t Colors[3] = {0, 0, 0};     // dimension line, extension line, text
  std::int32_t Units[2] = {2, 10};        // linear, angular
  std::int32_t Precisions[2] = {2, 0};    // linear, angular
  bool ZeroSups[2] = {false, true};       // linear, angular
  std::int32_t Arrows[3] = {0, 0, 0};     // first, second, leader

  const TCADObject_TextStyle &TextStyle() const { return *m_textStyle; }
  TCADObject_TextStyle &TextStyle() { return *m_textStyle; }
  // Copies the given style; when the copy has an ID it goes into the drawing's dimension style.
  void SetTextStyle(const TCADObject_TextStyle &style);
  double Size() const { return TextHeight; }
  void SetSize(double size);

  void ReadFromHandle(int handle) override;
  void WriteSettings(int hDwg) override;
  bool Find(int hDwg) override;
  bool CreateHandle(int hDwg) override;
  void SaveToXML(xml::Element *element, bool saveID) const override;
  void LoadFromXML(const xml::Element *element) override;
  void Assign(const TCADObject_DimensionStyle &other);

protected:
  QString ClassName() const override { return QStringLiteral("TCADObject_DimensionStyle"); }

private:
  std::unique_ptr<TCADObject_TextStyle> m_textStyle;
};

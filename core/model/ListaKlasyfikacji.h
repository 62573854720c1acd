#pragma once
// The list of all classification methods with the one the user selected. One program-wide
// instance lives for the whole run; every part that needs a method asks it by position, method
// number, class ID, name or soil-bar file extension.
#include "Classification.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TListaKlasyfikacji
{
public:
  TListaKlasyfikacji() = default;
  // Writes the configuration file given to InitMethods, then frees the methods.
  ~TListaKlasyfikacji();
  TListaKlasyfikacji(const TListaKlasyfikacji &) = delete;
  TListaKlasyfikacji &operator=(const TListaKlasyfikacji &) = delete;

  int IndeksWybranejMetody = -1; // -1: none selected

  int Count() const { return int(m_items.size()); }
  TClassification *Get(int index) const;
  TClassification *Items(int index) const { return Get(index); }
  TClassification *Add(std::unique_ptr<TClassification> method);

  // Appends the eleven methods and reads configFile ("CPTClassification.cfg" of the configuration
  // folder) into them; the same file is written back when the list is freed. An empty name reads
  // and writes nothing.
  void InitMethods(const QString &configFile = {});
  const QString &ConfigFile() const { return m_configFile; }

  bool ReadFromXML(const QString &fileName);
  bool SaveToXML(const QString &fileName) const;

  // Nil while no method is selected.
  TClassification *WybranaMetoda() const { return Get(IndeksWybranejMetody); }
  // Selects the method when listed, else the first method.
  void SetWybranaMetoda(const TClassification *method);
  QString NazwaWybranejMetody() const;

  // Position of the method of that display name; warns unless noMsg or the name is blank.
  int IndeksNazwy(const QString &name, bool noMsg = false) const;
  bool UstawMetode(const QString &name);
  bool TryToFindClassification(const QString &name, const QString &fileExtension);
  void SetSelectedIndex(int methodNumber);

  void PodajListeNazw(QStringList &names, std::vector<TClassification *> *objects = nullptr) const;
  TClassification *GetClassificationByID(int classID) const;
  TClassification *GetClassificationByNumber(int methodNumber) const;
  bool IsValidMethodID(int methodNumber) const { return GetClassificationByNumber(methodNumber) != nullptr; }
  QString GetClassificationName(int methodNumber) const;
  // The soil of a display code: method of class ID code / 100, soil at position code % 100.
  bool GetSoilByID(int displayCode, TClassificationSoil *&soil) const;

private:
  std::vector<std::unique_ptr<TClassification>> m_items;
  QString m_configFile;
};

// The program-wide list (not owned; set by the program's start-up while the list lives).
extern TListaKlasyfikacji *ListaKlasyfikacji;

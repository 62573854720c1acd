#pragma once
// Translation files of version 1.0: fourteen page texts and the soil names of eight classification
// charts in a fixed record. They are only read, converted into a TCPT_Language and then rewritten
// in the current format.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace xml
{
class Element;
}
class TCPT_Language;

struct TCPT_Main_Language {
  QString Main_tScale;
  QString Main_tPage;
  QString Main_tFig;
  QString Main_tFile;
  QString Main_tDepth;
  QString Main_tLength;
  QString Main_ClassLangBy;
  QString Main_tCoordZ;
  QString Main_tReference;
  QString Main_tDissTotalTime;
  QString Main_tDissEndValue;
  QString Main_tDissMaxValue;
  QString Main_tDissTimeAxisDescription;
  QString Main_tClassLegend;

  void SetDefaults();
  // Texts present and non-empty replace the defaults; the elevation texts always keep theirs.
  void LoadFromXML(const xml::Element *AItem);
};

struct TCPT_Class_Language {
  QStringList SoilNames;
  QString ClassName;
  int ClassNr = 0;
  // The element that holds the soil names in the file.
  QString SectionName;

  void LoadFromXML(const xml::Element *AItem);
};

class TCPTLanguage
{
public:
  explicit TCPTLanguage(const QString &FName);

  void SetDefaults();
  bool ReadFromXML();
  bool GetClassLanguage(int ClassNr, TCPT_Class_Language &classLanguage) const;

  QString FileName;
  QString LanguageName;
  TCPT_Main_Language MainSection;
  // Position k holds the classification with class ID 20 + k; positions 8 and 9 stay empty.
  std::array<TCPT_Class_Language, 10> ClassSections;
};

// Converts the version 1.0 file into the language; fields the old format does not know keep what
// the language held. When reported is given it tells whether a failure was shown to the user.
bool ConvertLanguageVersion10(const QString &fileName, TCPT_Language &language, bool *reported = nullptr);

// Soil names read from an old file are also pushed into the classification methods in force; the
// program's start-up connects this to its classification list (class ID, names in soil order).
using TOldLanguageSoilNamesSink = std::function<void(int classID, const QStringList &soilNames)>;
void SetOldLanguageSoilNamesSink(TOldLanguageSoilNamesSink sink);

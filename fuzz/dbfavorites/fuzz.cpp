// Any bytes read as an XML element of favourite soils and of parameter display settings (the root,
// and each of its children as a single parameter): nothing crashes, a standard never lists a soil
// twice, and what is written reads back into the same text.
#include "../FuzzCheck.h"
#include "FavoritesAndDisplaySettings.h"
#include "XmlDom.h"

#include <cstdint>

using fuzzcheck::check;

namespace
{

QByteArray favouritesText(const TStandardsFavorities &favourites)
{
  xml::Document document;
  favourites.SaveToXML(document.createRoot(QStringLiteral("SoilFavorities")));
  return document.saveToData(false);
}

QByteArray settingsText(const TParametersDisplaySettings &settings)
{
  xml::Document document;
  settings.SaveToXML(document.createRoot(QStringLiteral("Set")));
  return document.saveToData(false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  xml::Document document;
  if (!document.loadFromData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
    return 0;
  const xml::Element *root = document.root();

  TStandardsFavorities favourites;
  favourites.LoadFromXML(root);
  favourites.LoadFromXML(root);
  for (int i = 0; i < favourites.Count(); ++i) {
    const TStandardFavorities *standard = favourites.Get(i);
    for (int a = 0; a < standard->Count(); ++a)
      for (int b = a + 1; b < standard->Count(); ++b)
        check(standard->Get(a) != standard->Get(b), "a soil listed twice");
  }
  const QByteArray written = favouritesText(favourites);
  xml::Document reread;
  check(reread.loadFromData(written), "written favourites do not parse");
  TStandardsFavorities again;
  again.LoadFromXML(reread.root());
  check(favouritesText(again) == written, "favourites change on a round trip");

  TParametersDisplaySettings settings;
  settings.LoadFromXML(root, 200);
  for (const xml::Element *child : root->allChildren()) {
    TParameterDisplaySettings single;
    single.LoadFromXML(child, 200);
  }
  const QByteArray settingsWritten = settingsText(settings);
  xml::Document settingsReread;
  check(settingsReread.loadFromData(settingsWritten), "written settings do not parse");
  TParametersDisplaySettings settingsAgain;
  check(settingsAgain.LoadFromXML(settingsReread.root(), 0), "written settings refused");
  check(settingsText(settingsAgain) == settingsWritten, "display settings change on a round trip");
  return 0;
}

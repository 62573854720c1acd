/*
 * Writes the plan page's state to the document and reads it back: the erase switch, the distance
 * unit and the plan builder's entities. Loading settles the unit's coefficient first, because the
 * builder needs it when it reads its part.
 */
#include "CrossLineState.h"

#include "MapGlobals.h"
#include "NumberText.h"
#include "XmlDom.h"
#include "XmlUtils.h"

TCrossLinePageState::TCrossLinePageState(int hDwg, int hWin)
{
  Entities.hDwg = hDwg;
  Entities.hWin = hWin;
}

void TCrossLinePageState::SaveToXML(const TCPTCross_Cross &cross, xml::Element *node,
                                    TPelorCompression *archive, qsizetype &dataSize)
{
  node->addChild(QStringLiteral("SafeErase"))->setText(SafeErase ? QStringLiteral("1") : QStringLiteral("0"));
  xml::Element *units = node->addChild(QStringLiteral("Units"));
  units->setAttribute(QStringLiteral("ID"), QString::number(CurrentDistanceUnitID));
  QString name;
  if (dmGlobals) {
    const int index = dmGlobals->unitsDistance.IndexOfID(CurrentDistanceUnitID);
    if (index >= 0)
      name = dmGlobals->unitsDistance.GetUnitNameByIndex(index);
  }
  // For readers of the document only; loading goes by the ID.
  units->setAttribute(QStringLiteral("Name"), name);
  Entities.SaveToXML(cross, node->addChild(QStringLiteral("Entities")), archive, dataSize);
}

int TCrossLinePageState::LoadFromXML(const TCPTCross_Cross &cross, const xml::Element *node,
                                     const TPelorCompression *archive, TCPTCross_Holes &holes)
{
  const xml::Element *safe = FindChildElem(node, u"SafeErase");
  // A missing element or a text other than "0" switches safe erase on.
  SafeErase = !safe || safe->text().trimmed() != QLatin1String("0");
  double coef = 1;
  if (dmGlobals) {
    TPelorUnits &units = dmGlobals->unitsDistance;
    std::int32_t id = units.MainUnitID();
    if (const xml::Element *e = FindChildElem(node, u"Units")) {
      const int stored = numtext::readInt(e->attribute(u"ID"), -1);
      // An ID that is unreadable or not in the table leaves the main unit in place.
      if (units.IndexOfID(stored) >= 0)
        id = stored;
    }
    coef = units.GetUnitCoefByIndex(units.IndexOfID(id));
  }
  Entities.Coef = coef;
  const xml::Element *entities = FindChildElem(node, u"Entities");
  if (!entities)
    return -1;
  // The builder says when it had to draw the plan again; the document then reports it once.
  bool recreated = false;
  // The page's own handler is set aside and put back before any return, since the temporary one
  // refers to a local variable.
  auto message = std::move(Entities.OnMessage);
  Entities.OnMessage = [&recreated](const QString &) { recreated = true; };
  const int result = Entities.LoadFromXML(cross, entities, archive, holes);
  Entities.OnMessage = std::move(message);
  if (result < 0)
    return result;
  return result | (recreated ? CrossLineRecreated : 0);
}

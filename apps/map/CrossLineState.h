#pragma once
// What the plan page keeps besides its widgets: the plan builder on the page's drawing, its
// switches and its part of the document.
#include "PlanView.h"

#include <cstdint>

class TPelorCompression;
namespace xml
{
class Element;
}

// LoadFromXML: the plan was drawn again from its map file (the document held no plan drawing).
constexpr int CrossLineRecreated = 1;

class TCrossLinePageState
{
public:
  explicit TCrossLinePageState(int hDwg, int hWin = 0);

  TEntities_CrossLine Entities;
  bool SafeErase = true;

  void SaveToXML(const TCPTCross_Cross &cross, xml::Element *node, TPelorCompression *archive,
                 qsizetype &dataSize);
  // -1 without "Entities", else the builder's result (CrossLineRecreated when it rebuilt the plan).
  int LoadFromXML(const TCPTCross_Cross &cross, const xml::Element *node, const TPelorCompression *archive,
                  TCPTCross_Holes &holes);
};

#pragma once
// The favourite header fields of a test printed as a ruled table of name, value and unit, grouped
// by header field group, page after page, with a title on the first page.
#include <QString>

#include <vector>

class QPainter;
class TCPT_CFG;
class TDaneSondowania;
class TFavoriteList;
class THeaderField;
class TPreviewDevice;

struct TFavGroup {
  int GroupID = 0;
  QString Description;
  std::vector<THeaderField *> AList; // not owned
};

class THeaderPrint
{
public:
  THeaderPrint(const TCPT_CFG &cfg, const TDaneSondowania &test, const TPreviewDevice &device);

  std::vector<TFavGroup> AFavoritiesGrouped;
  int LastGroup = -1;       // group of the field printed last
  int LastHeaderField = -1; // that field's index in its group

  // Groups in the order of their first favourite field, fields in the favourites' order.
  void SplitFavoritiesToGroup(const TFavoriteList &favourites);
  // Starts the pages again from the first field.
  void SetMargins();
  // A page producer; true while favourite fields remain unprinted.
  bool DrawPage(QPainter &painter, int pageIndex);
  // "Header data for test %s" (translated when the translation is a valid format) with the test's name.
  QString TitleText() const;

private:
  const TCPT_CFG &m_cfg;
  const TDaneSondowania &m_test;
  const TPreviewDevice &m_device;
  int m_group = 0; // the next field to print
  int m_field = 0;
};

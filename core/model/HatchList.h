#pragma once
// The hatch patterns that soil layers are drawn with: pattern 0 ("SOLID", a plain fill) and the
// 128 patterns of the resource library "BrevandCommon", each with its definition lines and a
// 240 x 120 preview.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The hatch pattern that is no pattern: a plain fill in the soil's colour.
inline constexpr int SolidHatchID = 0;

class TCPTHatch
{
public:
  TCPTHatch(int id, const QString &name, const QString &displayName);

  int ID;
  QString Name;
  QString DisplayName;
  QStringList Definition;
  double Scale = 1.0;
  // The preview as set; when null, Picture() decodes the library's picture or gives a white one.
  QImage Bitmap;
  // The resource library the preview's PNG is read from on first use: start-up finds 128 of them
  // and hardly any is shown.
  QString PictureLibrary;

  // The 240 x 120 preview: Bitmap, made from the library's PNG (white where there is no picture)
  // the first time it is asked for.
  const QImage &Picture();
  // The name of the pattern's preview in the library.
  QString PictureResource() const;
};

class TCPTHatchList
{
public:
  // Loads the library when a name is given and, with writePatFile, writes the patterns to
  // patFilePath.
  explicit TCPTHatchList(const QString &libraryName = {}, const QString &patFilePath = {},
                         bool writePatFile = false);

  int Count() const { return int(m_items.size()); }
  TCPTHatch *Get(int index) const;

  // A library that cannot be loaded leaves the list as it is (empty at start-up) and says nothing.
  // A library without a preview of some pattern 1..128 raises reslib::EResNotFound.
  void InitializeHatches(const QString &libraryName);
  // Reads a definition text into the list (patterns opened by ";ID<n>" headers); lines before the
  // first header belong to pattern 0.
  void ReadDefinitions(const QString &text);

  // The pattern with that ID, unchanged, or a new one appended.
  TCPTHatch *AppendHatch(int id, const QString &name, const QString &displayName);
  TCPTHatch *GetHatchByID(int id) const;
  int IndexOfID(int id) const;
  // The pattern's own preview (owned by the list); nullptr when none.
  const QImage *GetBitmap(int id) const;
  // A copy of the preview stretched to the size; a null image when there is no such pattern.
  QImage GetBitmap(int id, int width, int height) const;
  // By name, code units compared case-sensitively.
  void SortByName();

  // Every pattern but 0 as "*Name,VOSPEL", its lines and an empty line, in 7-bit ASCII.
  bool WritePatFile(const QString &fileName) const;

private:
  std::vector<std::unique_ptr<TCPTHatch>> m_items;
};

// The program-wide list; set by the start-up of the global objects (nullptr until then).
extern TCPTHatchList *CPTHatchList;

#pragma once
// The contents of the interpretation program's menus that are built at run time: the scale box,
// the "Run module" table of the suite's programs (SuitePrograms.h) and the order of the "Language" items.
#include "SuitePrograms.h"

#include <QString>

#include <memory>
#include <vector>

class TCPTLanguageFile;

struct TScaleItem {
  QString Text; // "1:%d"
  int Scale = 0;
};

// The standard scales 1:10 ... 1:200.
std::vector<TScaleItem> StandardScaleItems();
// The index of the scale's item, appended first when missing.
int AddScale(std::vector<TScaleItem> &items, int scale);

// The language items top down: the language list in reverse order.
std::vector<const TCPTLanguageFile *>
LanguageMenuOrder(const std::vector<std::unique_ptr<TCPTLanguageFile>> &files);
// The position in that order of the selected language file (compared without regard to case), -1
// when none matches.
int CheckedLanguageItem(const std::vector<const TCPTLanguageFile *> &items, const QString &selectedFile);

#pragma once
// Macro M7: the same values of chosen header fields written into many test files at once. The
// current test is not touched; every file is read, changed and saved as an XML test file beside
// itself (.cpd files thus get a new .xcpd twin and stay as they are).
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TDaneSondowania;

// "Copy values from selected file": the chosen fields that both headers have, from the file into
// the working test's header. False, changing nothing, when the file cannot be read.
bool CopyHeaderValuesFromFile(TDaneSondowania &working, const std::vector<int> &fieldIDs,
                              const QString &file);

// "Execute". Returns the refusal ("Please select any header element to change", "Please add some
// files first") or an empty text after "Finished" has been shown, followed by the files that could
// not be read or written and the .cpd files left alone because writing them would replace an
// existing .xcpd twin. `skipped` receives those lines too.
// `progress` (when given) hears of each file before it is read, with its position from 0.
QString ExecuteCommonHeaderValues(const TDaneSondowania &working, const std::vector<int> &fieldIDs,
                                  const QStringList &files, QStringList *skipped = nullptr,
                                  const std::function<void(int index, const QString &file)> &progress = {});

#pragma once
// What the channel-operation forms share: the channels a test holds with their captions and the
// OK/Cancel row.
#include <QString>

#include <utility>
#include <vector>

class QBoxLayout;
class QDialog;
class QLineEdit;
class QPushButton;
class TDaneSondowania;

namespace dataops::ui
{
// The channels 1..500 the test holds, in number order, with "[n] shortcut [unit]" captions.
std::vector<std::pair<int, QString>> TestChannels(const TDaneSondowania &test, bool withUnit = true);
// OK (named okName, running onOk) and Cancel (rejecting) at the foot of the layout.
QPushButton *AddOkCancel(QDialog *dialog, QBoxLayout *layout, const QString &okName);
// The "edDepth" and "edVal" fields of the depth-and-value forms, as a labelled pair.
void AddDepthValueFields(QDialog *dialog, QBoxLayout *layout, const QString &depthLabel, const QString &valueLabel,
                         QLineEdit *&depth, QLineEdit *&value);
} // namespace dataops::ui

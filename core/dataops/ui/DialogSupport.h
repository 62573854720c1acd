#pragma once
// What the channel-operation forms share: the channels a test holds with their captions and the
// OK/Cancel row.
#include <QString>

#include <utility>
#include <vector>

class QBoxLayout;
class QDialog;
class QPushButton;
class TDaneSondowania;

namespace dataops::ui
{
// The channels 1..500 the test holds, in number order, with "[n] shortcut [unit]" captions.
std::vector<std::pair<int, QString>> TestChannels(const TDaneSondowania &test, bool withUnit = true);
// OK (named okName, running onOk) and Cancel (rejecting) at the foot of the layout.
QPushButton *AddOkCancel(QDialog *dialog, QBoxLayout *layout, const QString &okName);
} // namespace dataops::ui

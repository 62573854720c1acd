/*
 * Shows run messages on coloured grounds, edits the variable name of a channel and asks for an
 * arithmetic operator, each in a modal dialog. ErrorLineLook decides the text and ground of a line
 * from its first character, and ErrorLineDelegate paints the result. For the variable,
 * VariableValidator filters characters during typing and ValidateVar judges the whole name on OK,
 * comparing it with the other channels; the caller's string changes only after an accepted dialog.
 */
#include "FormulaMessageDialogs.h"

#include "ChannelSettings.h"
#include "FormulaChannels.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QValidator>

namespace
{

class ErrorLineDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
  {
    // A selected line gets no ground from ErrorLineLook, so the highlight colour is used instead;
    // with an invalid colour nothing is filled.
    const bool selected = option.state & QStyle::State_Selected;
    const TErrorLineLook look = ErrorLineLook(index.data().toString(), selected);
    QColor background = look.background;
    if (selected)
      background = option.palette.color(QPalette::Highlight);
    if (background.isValid())
      painter->fillRect(option.rect, background);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, look.text);
    if (option.state & QStyle::State_HasFocus) {
      painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
      // drawRect with a one-pixel pen covers one pixel more than the width and height given, so
      // the frame is made one smaller to stay inside the row.
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
  }
};

// Letters, digits and "_" only: the channel variables are plain identifiers of the interpreter.
class VariableValidator : public QValidator
{
public:
  using QValidator::QValidator;
  State validate(QString &input, int &) const override
  {
    // The limit of 128 is needed because isLetterOrNumber also accepts letters such as é. Invalid
    // makes the line edit refuse the change, while an empty text passes and is left to
    // ValidateVar.
    for (const QChar c : input)
      if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_'))) {
        QApplication::beep();
        return Invalid;
      }
    return Acceptable;
  }
};

} // namespace

TErrorLineLook ErrorLineLook(const QString &line, bool selected)
{
  // The empty test must come before front(), which needs a character. "!abc" gives "abc" on pale
  // yellow, "#abc" keeps its mark, and a selected "!abc" is shown whole.
  if (selected || line.isEmpty())
    return {line, QColor()};
  switch (line.front().unicode()) {
  case '!':
    return {line.mid(1), QColor(255, 255, 128)};
  case '#':
    return {line, QColor(Qt::yellow)};
  case '@':
    return {line, QColor(Qt::green)};
  default:
    return {line, QColor()};
  }
}

void ShowErrorListDialog(const QStringList &lines)
{
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("TfrmShowStrings"));
  dialog.setWindowTitle(QStringLiteral("Error list"));
  auto *layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("Errors, warnings and informations:"), &dialog));
  auto *list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("lbStrings"));
  list->setUniformItemSizes(true);
  // setItemDelegate does not take ownership, so the list is also made the delegate's parent.
  list->setItemDelegate(new ErrorLineDelegate(list));
  list->addItems(lines);
  layout->addWidget(list);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.resize(600, 400);
  dialog.exec();
}

TfrmEditVar::TfrmEditVar(QWidget *parent, int channelNr) : QDialog(parent), ChannelNr(channelNr)
{
  setObjectName(QStringLiteral("TfrmEditVar"));
  setWindowTitle(QStringLiteral("Edit variable for channel [%1].").arg(channelNr));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Edit variable name:"), this));
  edValue = new QLineEdit(this);
  edValue->setObjectName(QStringLiteral("edValue"));
  edValue->setValidator(new VariableValidator(edValue));
  layout->addWidget(edValue);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// The tests run in order and the first failure is the one reported: blank, longer than 50
// characters (50 still passes), then taken by another channel from 0 to 500. The channel's own
// number is skipped, so leaving the name unchanged is no clash; the comparison is case-sensitive,
// so "qc" and "Qc" count as different.
bool TfrmEditVar::ValidateVar()
{
  const QString text = edValue->text();
  QString error;
  if (text.trimmed().isEmpty())
    error = QStringLiteral("Variable name cannot be empty.");
  else if (text.size() > 50)
    error = QStringLiteral("Variable name is to long.");
  else
    for (int channel = 0; channel <= 500 && error.isEmpty(); ++channel) {
      const TCPTChannelSettings *definition = formulas::GlobalChannel(channel);
      if (channel != ChannelNr && definition && definition->Variable == text)
        error = QStringLiteral("Variable name already assigned to channel [%1].").arg(channel);
    }
  if (error.isEmpty())
    return true;
  ui::showError(error);
  edValue->setFocus();
  return false;
}

void TfrmEditVar::accept()
{
  // OK arrives here because accept is virtual; a refused name leaves the dialog open for
  // correction.
  if (ValidateVar())
    QDialog::accept();
}

bool ShowEditVariable(QString &varName, int channelNr)
{
  TfrmEditVar dialog(QApplication::activeWindow(), channelNr);
  // The validator refuses a stored name with other characters; it is shown as it stands.
  dialog.edValue->setValidator(nullptr);
  dialog.edValue->setText(varName);
  dialog.edValue->setValidator(new VariableValidator(dialog.edValue));
  if (dialog.exec() != QDialog::Accepted)
    return false;
  varName = dialog.edValue->text();
  return true;
}

bool ShowBasicOperand(QChar &op)
{
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("TBasicFForm"));
  dialog.setWindowTitle(QStringLiteral("Select basic operand"));
  auto *layout = new QVBoxLayout(&dialog);
  auto *group = new QButtonGroup(&dialog);
  const QStringList items{QStringLiteral("+ Add"), QStringLiteral("- Minus"),
                          QStringLiteral("* Multiplication"), QStringLiteral("/ Division"),
                          QStringLiteral("^ Power")};
  for (int i = 0; i < items.size(); ++i) {
    auto *radio = new QRadioButton(items[i], &dialog);
    radio->setChecked(i == 0);
    group->addButton(radio, i);
    layout->addWidget(radio);
  }
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted || group->checkedId() < 0)
    return false;
  op = QStringLiteral("+-*/^").at(group->checkedId());
  return true;
}

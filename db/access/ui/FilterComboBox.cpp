/*
 * Keeps a full list of items and rebuilds the visible ones from it whenever the text or the list
 * changes. Changes to the full list and typed text all end in ApplyFilter, and the m_filtering
 * flag stops its own text changes from starting it again.
 */
#include "FilterComboBox.h"

#include <QLineEdit>
#include <QSignalBlocker>

TFilterComboBox::TFilterComboBox(QWidget *parent) : QComboBox(parent)
{
  connect(this, &QComboBox::editTextChanged, this, [this](const QString &text) {
    if (!m_filtering)
      ApplyFilter(text);
  });
}

void TFilterComboBox::SetFullItems(const std::vector<TItem> &aItems)
{
  m_full = aItems;
  ApplyFilter(isEditable() ? currentText() : QString());
}

void TFilterComboBox::AddFullItem(const QString &aText, const QVariant &aObject)
{
  m_full.emplace_back(aText, aObject);
  ApplyFilter(isEditable() ? currentText() : QString());
}

void TFilterComboBox::ClearFullItems()
{
  m_full.clear();
  ApplyFilter(isEditable() ? currentText() : QString());
}

void TFilterComboBox::ApplyFilter(const QString &aTyped)
{
  // Rebuilding the items replaces the edit's text and caret; the user's typing is put back.
  m_filtering = true;
  QLineEdit *edit = lineEdit();
  const int cursor = edit ? edit->cursorPosition() : 0;
  const int selStart = edit ? edit->selectionStart() : -1;
  const int selLength = edit ? edit->selectionLength() : 0;
  {
    const QSignalBlocker block(this);
    clear();
    // Fewer than two characters show the full list. With "Sand", "Clay" and "Sandstone", typing
    // "s" shows all three and "sa" leaves "Sand" and "Sandstone".
    const bool all = aTyped.length() < 2;
    for (const auto &[text, object] : m_full)
      if (all || text.contains(aTyped, Qt::CaseInsensitive))
        addItem(text, object);
    setCurrentIndex(count() > 0 ? 0 : -1);
  }
  if (edit) {
    // The signal blocker has ended here, so this raises editTextChanged; m_filtering is still set
    // and keeps the handler from filtering again.
    edit->setText(aTyped);
    if (selStart >= 0)
      edit->setSelection(selStart, selLength);
    else
      edit->setCursorPosition(cursor);
  }
  m_filtering = false;
}

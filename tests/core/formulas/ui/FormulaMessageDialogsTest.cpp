/*
 * Tests the small dialogs around the formula editor: the coloured error list, the variable name
 * dialog and the choice of an operator. The dialogs are either built directly and clicked, or
 * opened through their Show functions while a handler set beforehand answers them. The variable
 * tests also follow a new name into the channel settings and on to the expression check of the
 * editor.
 */
#include "FormulaMessageDialogs.h"
#include "FormulaEditor.h"
#include "FormulaRangesFrame.h"
#include "FormulaUiFixture.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace
{

using MessageDialogs = FormulaForms;

// Samples the row's background: 4 pixels inside the right edge, at half height, where the short
// test lines leave no text.
QColor PixelBeside(QListWidget *list, int row)
{
  // Item rectangles are given in viewport coordinates, so the viewport is grabbed and not the list
  // with its frame.
  const QImage image = list->viewport()->grab().toImage();
  const QRect rect = list->visualItemRect(list->item(row));
  return image.pixelColor(rect.right() - 4, rect.center().y());
}

TEST_F(MessageDialogs, ErrorListColoursLinesByTheirPrefix)
{
  // The "!" is removed from the text when the second argument is false and kept when it is true;
  // "#" stays in the text.
  EXPECT_EQ(ErrorLineLook("!Open file error.", false).text, "Open file error.");
  EXPECT_EQ(ErrorLineLook("!Open file error.", true).text, "!Open file error.");
  EXPECT_EQ(ErrorLineLook("#Note", false).text, "#Note");

  QColor error, note, done, plain, selected, highlight;
  QString selectedText;
  WhenModal([&](QDialog *d) {
    auto *list = d->findChild<QListWidget *>("lbStrings");
    // A selected row is painted in the highlight colour, which would hide the colour given by the
    // prefix.
    list->clearSelection();
    list->setCurrentRow(-1);
    error = PixelBeside(list, 0);
    note = PixelBeside(list, 1);
    done = PixelBeside(list, 2);
    plain = PixelBeside(list, 3);
    list->setCurrentRow(0);
    selected = PixelBeside(list, 0);
    highlight = list->palette().color(QPalette::Highlight);
    d->reject();
  });
  ShowErrorListDialog({"!Open file error.", "#Note", "@Done", "plain"});
  // Error and note are both yellow and differ in blue, 128 against 0, so exact colours are
  // compared.
  EXPECT_EQ(error, QColor(255, 255, 128));
  EXPECT_EQ(note, QColor(Qt::yellow));
  EXPECT_EQ(done, QColor(Qt::green));
  EXPECT_NE(plain, QColor(255, 255, 128));
  EXPECT_EQ(selected, highlight);
}

TEST_F(MessageDialogs, EditVariableChecksLengthAndOtherChannels)
{
  Channel(2)->Variable = QStringLiteral("Sleeve");
  struct Case {
    QString typed;
    bool accepted;
    QString message;
  };
  // 50 characters are the longest name accepted. Names are compared with letter case, so "sleeve"
  // may stand beside the "Sleeve" of channel 2.
  const std::vector<Case> cases = {
      {QString(50, u'a'), true, {}},
      {QString(51, u'a'), false, "Variable name is to long."},
      {"sleeve", true, {}},
      {"Sleeve", false, "Variable name already assigned to channel [2]."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    answers.shown.clear();
    TfrmEditVar dialog(nullptr, 1);
    dialog.show();
    QTest::keyClicks(dialog.edValue, c.typed);
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
    // A refused name must leave the dialog open, so that it can be corrected.
    EXPECT_EQ(dialog.isVisible(), !c.accepted);
    EXPECT_EQ(shownTexts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
  }
}

TEST_F(MessageDialogs, EditVariableRefusesOtherCharactersTypedOrPasted)
{
  TfrmEditVar dialog(nullptr, 1);
  dialog.show();
  QTest::keyClicks(dialog.edValue, QStringLiteral("a-b c_1"));
  // This letter lies outside Latin-1, which the simulated key clicks are limited to, so the event
  // is built by hand with its text.
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ł"));
  QApplication::sendEvent(dialog.edValue, &letter);
  EXPECT_EQ(dialog.edValue->text(), "abc_1");
  // A paste with one forbidden character is refused as a whole: neither "x" nor "y" arrives.
  QGuiApplication::clipboard()->setText(QStringLiteral("x+y"));
  dialog.edValue->paste();
  EXPECT_EQ(dialog.edValue->text(), "abc_1");
  QGuiApplication::clipboard()->setText(QStringLiteral("xy"));
  dialog.edValue->paste();
  EXPECT_EQ(dialog.edValue->text(), "abc_1xy");
}

TEST_F(MessageDialogs, CancelKeepsTheName)
{
  QString name = QStringLiteral("qc");
  WhenModal([](QDialog *d) {
    QTest::keyClicks(d->findChild<QLineEdit *>("edValue"), QStringLiteral("x"));
    d->reject();
  });
  // The name is passed by reference, and the "x" typed before the cancel must not reach it.
  EXPECT_FALSE(ShowEditVariable(name, 1));
  EXPECT_EQ(name, "qc");
}

TEST_F(MessageDialogs, AfterResetAllVariablesExpressionsWithTheNewNamesPass)
{
  DefineUserChannel(201, 1);
  // Read before the rename, as the reset has to bring back exactly this name.
  const QString standard = Channel(1)->Variable;
  TfrmFormulyWarunkowe editor(nullptr);
  editor.show();
  auto *row = editor.lbVariables->topLevelItem(1);
  // Guards the choice of row 1: the test is about channel 1, whatever the order of the list.
  ASSERT_EQ(row->data(0, Qt::UserRole).toInt(), 1);
  editor.lbVariables->setCurrentItem(row);
  WhenModal([](QDialog *d) {
    auto *edit = d->findChild<QLineEdit *>("edValue");
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("cone"));
    d->accept();
  });
  QTest::mouseClick(editor.btnEditVar, Qt::LeftButton);
  EXPECT_EQ(Channel(1)->Variable, "cone");
  EXPECT_EQ(row->text(1), "cone");

  auto *frame = dynamic_cast<TframeFormulas *>(editor.lPages->currentWidget());
  ASSERT_NE(frame, nullptr);
  frame->Grid()->item(0, 2)->setText(QStringLiteral("cone*2"));
  // The check passes just when the editor's interpreter has learned the new name.
  EXPECT_TRUE(frame->CheckRanges());

  answers.queueAnswer(ui::Yes);
  QTest::mouseClick(editor.btnResetAllVariables, Qt::LeftButton);
  EXPECT_EQ(Channel(1)->Variable, standard);
  // After the reset "cone" is unknown again, so the expression that passed before must fail.
  EXPECT_FALSE(frame->CheckRanges());
  frame->Grid()->item(0, 2)->setText(standard + QStringLiteral("*2"));
  // The failed check above left a message, which would spoil the last comparison.
  answers.shown.clear();
  EXPECT_TRUE(frame->CheckRanges());
  EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(MessageDialogs, OperatorChoice)
{
  QChar op;
  WhenModal([](QDialog *d) {
    // The button is taken by its position among all buttons of the dialog, so a change in their
    // order breaks this line.
    d->findChildren<QAbstractButton *>().at(4)->click(); // "^ Power"
    d->accept();
  });
  ASSERT_TRUE(ShowBasicOperand(op));
  EXPECT_EQ(op, u'^');
  WhenModal([](QDialog *d) { d->reject(); });
  EXPECT_FALSE(ShowBasicOperand(op));
}

} // namespace

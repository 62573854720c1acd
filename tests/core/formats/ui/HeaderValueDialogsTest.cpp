/*
 * Drives the dialogs that edit a header value, a table cell's header fields and a list of header
 * elements, and checks what they write back. A test prepares a field, cell or list, constructs the
 * dialog on it directly, changes its widgets, calls Confirm and reads the target again; just the
 * value dialog opened from a table cell runs modally. The logo test makes its own image files, one
 * of them a PNG that is nothing but a header. Pointers and hooks that refer to a test's locals are
 * cleared again, because the objects holding them live longer than the test body.
 */
#include "HeaderValueDialogs.h"
#include "FormsFixture.h"

#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "HeaderDictionaries.h"
#include "HeaderTables.h"
#include "SharedTypes.h"
#include "TestHeader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QtEndian>

#include <cmath>

namespace
{

// CRC-32 of PNG chunks.
quint32 Crc32(const QByteArray &data)
{
  // The register starts with all bits set and is inverted on return, as PNG requires, and the
  // polynomial is in its reflected form because bits are taken lowest first.
  quint32 crc = 0xFFFFFFFFu;
  for (char byte : data) {
    // Without the cast a byte such as 0x89 would be sign-extended where char is signed and would
    // disturb the upper 24 bits of the register.
    crc ^= quint8(byte);
    // 0u - (crc & 1u) is all ones when the low bit is set and zero when it is not, so the
    // polynomial is applied or left out without a branch.
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

// A PNG whose header claims a picture of width x height and that has no pixel data.
QByteArray PngHeaderOnly(quint32 width, quint32 height)
{
  // The checksum covers the type letters and the data but not the length, so those two are
  // gathered first and the length is written separately.
  QByteArray chunk("IHDR");
  char numbers[8];
  // PNG keeps its integers with the most significant byte first, whatever the order of the host.
  qToBigEndian(width, numbers);
  qToBigEndian(height, numbers + 4);
  chunk.append(numbers, 8);
  // The length has to be given because the bytes contain zeros, where a plain C string would end.
  chunk.append("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  char length[4], crc[4];
  // Width and height take 4 bytes each and 5 single bytes follow, which gives 13; the four type
  // letters are not counted.
  qToBigEndian(quint32(13), length);
  qToBigEndian(Crc32(chunk), crc);
  png.append(length, 4).append(chunk).append(crc, 4);
  return png;
}

class HeaderValueDialogs : public FormsFixture
{
protected:
  void TearDown() override
  {
    // The chooser belongs to the class and not to a dialog, and tests put lambdas in it that refer
    // to their own locals, so it must be empty before the next test runs.
    TfrmEditHeaderValue::LogoFileChooser() = nullptr;
    FormsFixture::TearDown();
  }
};

// One dialog class chooses its page by the value type of the field. Each block opens a fresh
// dialog, so it starts from what the block before it stored in the field.
TEST_F(HeaderValueDialogs, EachValueTypeGetsItsEditorAndStoresWhatItShows)
{
  THeaderField *number = header->GetField(305);
  number->SetFloatValue(50.0);
  {
    TfrmEditHeaderValue dialog(number);
    ASSERT_EQ(dialog.Page(), TfrmEditHeaderValue::pgNumber);
    EXPECT_FALSE(dialog.NumberEdit()->text().isEmpty());
    dialog.NumberEdit()->clear(); // a cleared number is a missing value
    dialog.Confirm();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // A missing number is held as NaN, which is not equal even to itself, so isnan is the way to
    // test for it.
    EXPECT_TRUE(std::isnan(number->NativeValue()));
  }
  {
    TfrmEditHeaderValue dialog(number);
    EXPECT_TRUE(dialog.NumberEdit()->text().isEmpty());
    QTest::keyClicks(dialog.NumberEdit(), QStringLiteral("7a2.5")); // the letter is refused
    EXPECT_EQ(dialog.NumberEdit()->text(), QStringLiteral("72.5"));
    dialog.Confirm();
    EXPECT_DOUBLE_EQ(number->FloatValue(), 72.5);
  }
  {
    TfrmEditHeaderValue dialog(number);
    // setText puts the text in without key presses, so the lone minus sign gets past the refusal
    // seen above and reaches Confirm.
    dialog.NumberEdit()->setText(QStringLiteral("-"));
    // Without this isVisible would be false whatever Confirm did, and the check that the dialog
    // stays open would mean nothing.
    dialog.show();
    dialog.Confirm();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("'-' is not a valid number.")});
    EXPECT_DOUBLE_EQ(number->FloatValue(), 72.5);
  }

  // Whichever tri-state field comes first will do; testing !tri in both conditions ends both loops
  // as soon as one is found.
  THeaderField *tri = nullptr;
  for (int g = 0; !tri && g < header->Count(); ++g)
    for (int i = 0; !tri && i < header->Get(g)->Count(); ++i)
      if (header->Get(g)->Get(i)->ValueType == vaTrue)
        tri = header->Get(g)->Get(i);
  ASSERT_NE(tri, nullptr);
  tri->SetBoolValue(TTriBoolValue(tbTrue));
  {
    TfrmEditHeaderValue dialog(tri);
    ASSERT_EQ(dialog.Page(), TfrmEditHeaderValue::pgTriState);
    // Button 0 stands for true; button 2, clicked next, has to be stored as unknown.
    EXPECT_EQ(dialog.TriState()->checkedId(), 0);
    dialog.TriState()->button(2)->click();
    dialog.Confirm();
    EXPECT_TRUE(tri->BoolValue().IsUnknown());
  }

  THeaderField *date = header->GetField(115);
  ASSERT_EQ(date->ValueType, vaDate);
  {
    TfrmEditHeaderValue dialog(date);
    EXPECT_EQ(dialog.DateEdit()->date(), QDate::currentDate()); // a missing date starts at today
    dialog.DateEdit()->setDate(QDate(2024, 3, 5));
    dialog.Confirm();
    EXPECT_EQ(DateTimeNumberToDate(date->NativeValue()), QDate(2024, 3, 5));
  }

  THeaderFieldDictionaryItems dictionary(301, QStringLiteral("Cone types"));
  dictionary.AddItem(7, QStringLiteral("Piezocone"), QStringLiteral("P"), 0);
  dictionary.AddItem(9, QStringLiteral("Seismic cone"), QStringLiteral("S"), 0);
  THeaderField *coneType = header->GetField(301);
  coneType->SetDictionary(&dictionary);
  coneType->SetDictionaryDBIndex(9);
  {
    TfrmEditHeaderValue dialog(coneType);
    ASSERT_EQ(dialog.Page(), TfrmEditHeaderValue::pgDictionary);
    EXPECT_EQ(dialog.DictionaryList()->currentText(), QStringLiteral("Seismic cone"));
    // Entries are found by their database index, not by row, so the order of the list does not
    // matter here.
    dialog.DictionaryList()->setCurrentIndex(dialog.DictionaryList()->findData(7));
    dialog.Confirm();
    EXPECT_EQ(coneType->DictionaryDBIndex(), 7);
    EXPECT_EQ(coneType->Value(), QStringLiteral("Piezocone"));
  }
  // The dictionary is a local whose address was given to the field, so the field has to let go of
  // it before the test ends.
  coneType->SetDictionary(nullptr);
  EXPECT_FALSE(EditHeaderValue(nullptr));
}

// Each bad file has to give one message that names it and leave the good logo in place. A good
// file then takes the same path and is stored on Confirm.
TEST_F(HeaderValueDialogs, ALogoThatGivesNoPictureLeavesTheLogo)
{
  ASSERT_NE(GlobalTableHeader, nullptr);
  THeaderField *logo = GlobalTableHeader->GetField(-1);
  ASSERT_NE(logo, nullptr);
  // A real picture is needed, because the dialog must open with a pixmap before the bad files can
  // be shown to leave the logo alone.
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QString good = dir.filePath(QStringLiteral("logo.png"));
  ASSERT_TRUE(picture.save(good));
  logo->SetValue(good);

  // These fail in three ways: a valid signature followed by rubbish, plain text under an image
  // extension, and a header announcing 60000 x 60000 pixels, which at 4 bytes each would take
  // about 14.4 GB.
  const QString cases[] = {
      Write(QStringLiteral("damaged.png"), QByteArray("\x89PNG\r\n\x1a\n garbage", 17)),
      Write(QStringLiteral("text.bmp"), QByteArray("no picture at all")),
      Write(QStringLiteral("huge.png"), PngHeaderOnly(60000, 60000)),
  };
  TfrmEditHeaderValue dialog(logo);
  ASSERT_EQ(dialog.Page(), TfrmEditHeaderValue::pgLogo);
  ASSERT_FALSE(dialog.LogoPicture()->pixmap().isNull());
  EXPECT_EQ(dialog.size(), QSize(321, 402));
  for (const QString &bad : cases) {
    // Messages add up in this list, so it is emptied to count those of the current file alone.
    answers.shown.clear();
    // Stands in for the file dialog: it must be handed the folder of the current logo, and the
    // path it returns is taken as the user's choice.
    TfrmEditHeaderValue::LogoFileChooser() = [&](const QString &folder) {
      EXPECT_EQ(folder, dir.path());
      return bad;
    };
    dialog.LoadLogo();
    ASSERT_EQ(shownTexts().size(), 1) << bad.toStdString();
    EXPECT_TRUE(shownTexts().first().contains(bad));
    EXPECT_EQ(dialog.LogoFileName(), good);
  }
  const QString other = dir.filePath(QStringLiteral("other.png"));
  ASSERT_TRUE(picture.save(other));
  TfrmEditHeaderValue::LogoFileChooser() = [&](const QString &) { return other; };
  dialog.LoadLogo();
  dialog.Confirm();
  EXPECT_EQ(logo->Value(), other);
}

// Adds a table over two headers with one field in it, which starts with header field 100 on the
// left and nothing on the right.
class TableFieldDialog : public HeaderValueDialogs
{
protected:
  void SetUp() override
  {
    HeaderValueDialogs::SetUp();
    // A fatal assertion in the base SetUp leaves just that function, so its failure has to be
    // asked for before header is used.
    if (HasFatalFailure())
      return;
    header->Favorities = nullptr; // every field offered
    table = std::make_unique<TTable>(nullptr, 2, 2, nullptr);
    table->Headers.Add(header);
    ASSERT_EQ(table->Headers.Count(), 2);
    // The last two arguments are the left and right header field; 0 means that the part is empty.
    cell = table->AddField(1, 0, 1, 0, 1, 100, 0);
  }

  std::unique_ptr<TTable> table;
  TTableField *cell = nullptr;
};

// The dialog has to remember the choices per header: 100 and 115 for the first, -3 and none for
// the global one. The cell takes the choices of the header that is selected at Confirm.
TEST_F(TableFieldDialog, SwitchingHeadersAndBackRestoresTheChoices)
{
  TfrmEditTableField dialog(cell);
  EXPECT_EQ(dialog.SelectedHeader(), header);
  EXPECT_EQ(dialog.ChosenField(0), 100);
  EXPECT_EQ(dialog.ChosenField(1), 0);
  // The right part has no field yet, so its value button is off; picking 115 below gives the
  // right-hand buttons something to work on.
  EXPECT_TRUE(dialog.ValueButton(0)->isEnabled());
  EXPECT_FALSE(dialog.ValueButton(1)->isEnabled());
  dialog.RightList()->setCurrentIndex(dialog.RightList()->findData(115));
  EXPECT_TRUE(dialog.DescriptionButton(1)->isEnabled());

  dialog.HeaderList()->setCurrentIndex(dialog.HeaderList()->findData(GlobalTableHeader->HeaderID));
  EXPECT_EQ(dialog.LeftList()->itemText(0), QStringLiteral("None"));
  EXPECT_EQ(dialog.ChosenField(0), 0);
  dialog.LeftList()->setCurrentIndex(dialog.LeftList()->findData(-3));

  dialog.HeaderList()->setCurrentIndex(dialog.HeaderList()->findData(1));
  EXPECT_EQ(dialog.ChosenField(0), 100);
  EXPECT_EQ(dialog.ChosenField(1), 115);
  dialog.HeaderList()->setCurrentIndex(dialog.HeaderList()->findData(GlobalTableHeader->HeaderID));
  EXPECT_EQ(dialog.ChosenField(0), -3);

  dialog.SeparatorEdit()->setText(QStringLiteral(" - "));
  dialog.ShowDescription()->setChecked(false);
  dialog.Confirm();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(cell->HeaderID, GlobalTableHeader->HeaderID);
  EXPECT_EQ(cell->Header1ID, -3);
  EXPECT_EQ(cell->Header2ID, 0);
  EXPECT_EQ(cell->Separator, QStringLiteral(" - "));
  EXPECT_FALSE(cell->ShowTableDescription);
}

TEST_F(TableFieldDialog, NeitherPartRefusesOkAndANonFavouriteFieldIsStillShown)
{
  TFavoriteList favourites;
  favourites.Add(100);
  header->Favorities = &favourites;
  // The list would normally offer None and 100, so this current field has to be added by the
  // dialog or it could not be shown.
  cell->Header2ID = 319; // not a favourite
  TfrmEditTableField dialog(cell);
  EXPECT_EQ(dialog.ChosenField(1), 319);
  EXPECT_EQ(dialog.RightList()->count(), 3); // None, 100, and 319 added
  // Row 0 is the None entry, so after these two lines neither part has a field.
  dialog.LeftList()->setCurrentIndex(0);
  dialog.RightList()->setCurrentIndex(0);
  dialog.show();
  dialog.Confirm();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Please select at least one header field")});
  // The left list already stands at None, yet the cell still has 100: a refused OK stores nothing.
  EXPECT_EQ(cell->Header1ID, 100);
  // The favourites are a local, so the header must not keep their address beyond this test.
  header->Favorities = nullptr;
}

TEST_F(TableFieldDialog, TableDescriptionAndValueOfTheChosenField)
{
  TfrmEditTableField dialog(cell);
  // The text prompt takes its reply from this queue, so it has to be filled before the click that
  // opens the prompt.
  answers.queueText(QStringLiteral("Sounding"));
  dialog.DescriptionButton(0)->click();
  EXPECT_EQ(header->GetField(100)->TableDescription(), QStringLiteral("Sounding"));

  // The click below does not return while the value dialog runs modally. The timer fires inside
  // that dialog's event loop, where it can be reached and confirmed.
  QTimer::singleShot(0, [] {
    auto *value = dynamic_cast<TfrmEditHeaderValue *>(QApplication::activeModalWidget());
    ASSERT_NE(value, nullptr);
    value->TextEdit()->setText(QStringLiteral("CPT 7"));
    value->Confirm();
  });
  dialog.ValueButton(0)->click();
  EXPECT_EQ(GlobalTest->HeaderText(100), QStringLiteral("CPT 7"));
  EXPECT_FALSE(EditTableField(nullptr));
}

TEST_F(HeaderValueDialogs, AddHeaderElementsOffersOnlyFieldsNotInTheList)
{
  ASSERT_NE(GlobalFavoriteHeaderFields, nullptr);
  // With one field already in the list, more than two favourites leave at least two on offer, so
  // that front and back are different items.
  ASSERT_GT(GlobalFavoriteHeaderFields->Count(), 2);
  const int first = GlobalFavoriteHeaderFields->Get(0);
  TFavoriteList list;
  list.Add(first);
  TfrmAddHeaderFields dialog(&list);
  // The tree has groups at the top and fields below them; the fields are gathered here in tree
  // order.
  std::vector<QTreeWidgetItem *> offered;
  for (int g = 0; g < dialog.Fields()->topLevelItemCount(); ++g)
    for (int i = 0; i < dialog.Fields()->topLevelItem(g)->childCount(); ++i)
      offered.push_back(dialog.Fields()->topLevelItem(g)->child(i));
  EXPECT_EQ(int(offered.size()), GlobalFavoriteHeaderFields->Count() - 1);
  for (QTreeWidgetItem *item : offered)
    EXPECT_NE(item->data(0, Qt::UserRole).toInt(), first);
  // The last item is ticked before the first, to show that fields are added in the order of the
  // tree and not in the order of ticking.
  offered.back()->setCheckState(0, Qt::Checked);
  offered.front()->setCheckState(0, Qt::Checked);
  dialog.Confirm();
  EXPECT_EQ(list.Items(), (std::vector<int>{first, offered.front()->data(0, Qt::UserRole).toInt(),
                                            offered.back()->data(0, Qt::UserRole).toInt()}));
  EXPECT_FALSE(AddHeaderFields(nullptr));
}

} // namespace

/*
 * Builds two small modal dialogs from the same three helpers, which add a centred label, a link or
 * an OK button to the dialog's layout. Both constructors install the layout first and then append
 * to it, so the order of the calls is the order on screen. Clicked links go through the program
 * launcher instead of being opened by Qt.
 */
#include "AboutBox.h"

#include "ProgramLauncher.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The maker's contact data.
const QString kWebPage = QStringLiteral("https://pentara.example.org");
const QString kMail = QStringLiteral("support@pentara.example.org");

QLabel *addLabel(QVBoxLayout *layout, const QString &text, const QString &name = {})
{
  // Created without a parent; the layout is already set on the dialog, so addWidget makes the
  // dialog its owner.
  auto *label = new QLabel(text);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  return label;
}

// A label that opens its target through the desktop when clicked.
QLabel *addLink(QVBoxLayout *layout, const QString &text, const QString &target, const QString &name)
{
  // One arg call puts in both parts, so a percent sign in the target is not taken for a
  // placeholder. The visible text is escaped so that it reads as plain text inside the rich text.
  QLabel *label =
      addLabel(layout, QStringLiteral("<a href=\"%1\">%2</a>").arg(target, text.toHtmlEscaped()), name);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // With true, Qt would open the link itself and linkActivated would not be emitted.
  label->setOpenExternalLinks(false);
  QObject::connect(label, &QLabel::linkActivated, label, [](const QString &link) {
    // Without an installed Open handler a click does nothing.
    if (ProgramLauncher().Open)
      ProgramLauncher().Open(link);
  });
  return label;
}

void addOk(QDialog *dialog, QVBoxLayout *layout)
{
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  layout->addWidget(buttons);
}

} // namespace

TAboutForm::TAboutForm(const QString &programName, const QString &versionText, QWidget *parent)
    : QDialog(parent)
{
  setObjectName(QStringLiteral("TAboutForm"));
  setWindowTitle(QStringLiteral("About"));
  auto *layout = new QVBoxLayout(this);
  QLabel *product = addLabel(layout, programName, QStringLiteral("ProductName"));
  QFont big = product->font();
  // Twice the label's own size, so 9 points become 18.
  big.setPointSizeF(big.pointSizeF() * 2);
  big.setBold(true);
  product->setFont(big);
  addLabel(layout, QStringLiteral("CPT Data Interpretation Software"));
  VerLab = addLabel(layout, versionText, QStringLiteral("VerLab"));
  addLabel(layout, QStringLiteral("Pentara Software\nGeotechnical Street 1\n00-000 Example Town"));
  addLabel(layout, QStringLiteral("Tel. +00 000 000 000"));
  addLink(layout, kMail, QStringLiteral("mailto:") + kMail, QStringLiteral("MailLabel"));
  addLink(layout, kWebPage, kWebPage, QStringLiteral("WebLabel"));
  addOk(this, layout);
}

TManualF::TManualF(QWidget *parent) : QDialog(parent, Qt::Tool)
{
  setObjectName(QStringLiteral("TManualF"));
  setWindowTitle(QStringLiteral("Manual"));
  auto *layout = new QVBoxLayout(this);
  addLabel(
      layout,
      QStringLiteral("Can't find manual file.\nPlease download it from our web page \nand copy to folder "
                     "\"Manual\"."),
      QStringLiteral("MessageLabel"));
  addLink(layout, kWebPage, kWebPage, QStringLiteral("WebLabel"));
  addOk(this, layout);
}

void ShowAboutBox(QWidget *parent, const QString &programName, const QString &versionText)
{
  TAboutForm form(programName, versionText, parent);
  form.exec();
}

void ShowManualNotFound(QWidget *parent)
{
  TManualF form(parent);
  form.exec();
}

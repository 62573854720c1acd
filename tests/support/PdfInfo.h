#pragma once
// What a PDF file says of itself, read by pdfinfo (poppler-utils), not by the code that wrote it.
#include <QProcess>
#include <QRegularExpression>
#include <QString>

// The number of pages of a PDF file; -1 when pdfinfo cannot read it.
inline int PdfPages(const QString &fileName)
{
  QProcess process;
  process.start(QStringLiteral("pdfinfo"), {fileName});
  process.waitForFinished(60000);
  const QString info = QString::fromUtf8(process.readAllStandardOutput());
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of a PDF file as pdftotext (poppler-utils) reads it; empty when it cannot.
inline QString PdfText(const QString &fileName)
{
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

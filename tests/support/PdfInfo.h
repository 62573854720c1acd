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

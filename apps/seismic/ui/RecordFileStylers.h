#pragma once
// Syntax colouring of the three record file formats on the data window's file page.
#include <QSyntaxHighlighter>

class QTextDocument;

class TSCRecordFileStyler : public QSyntaxHighlighter
{
public:
  enum Kind { ACI, GEO, GRU };
  TSCRecordFileStyler(Kind kind, QTextDocument *document);
  Kind FileKind() const { return m_kind; }

protected:
  void highlightBlock(const QString &text) override;

private:
  Kind m_kind;
};

// The styler for a file's extension in any letter case; null for any other file.
TSCRecordFileStyler *CreateRecordFileStyler(const QString &fileName, QTextDocument *document);

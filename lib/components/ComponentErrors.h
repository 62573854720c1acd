#pragma once
// The errors the components raise. The layers above them have exception types of their own; these
// are the components' alone, so that a caller can tell a bad index from a damaged archive.
#include <QString>

#include <stdexcept>

// Any error of the components; what() is UTF-8.
class EPelorError : public std::runtime_error
{
public:
  explicit EPelorError(const QString &message) : std::runtime_error(message.toStdString()) {}
  QString Message() const { return QString::fromUtf8(what()); }
};

// An index, ID or coefficient that names no unit.
class ERangeError : public EPelorError
{
public:
  using EPelorError::EPelorError;
};

// An index outside a list of unit sets.
class EListError : public EPelorError
{
public:
  using EPelorError::EPelorError;
};

// A text that should be a number and is not.
class EConvertError : public EPelorError
{
public:
  using EPelorError::EPelorError;
};

// An archive that cannot be written or read, or a kind the container does not handle.
class EPelorArchiveError : public EPelorError
{
public:
  using EPelorError::EPelorError;
};

/*
 * Carries the database connection settings between the program and its XML configuration element.
 * The constructors preset the type for a file or a server database, and LoadFromXML and SaveToXML
 * use the same element names, so a name changed in one must change in the other. Both do nothing
 * on a null element.
 */
#include "ConnectionSettings.h"

#include "XmlValues.h"

TConnectionSettings::TConnectionSettings(const QString &aFileName)
    : ConnectionType(dcFileDB), FileDBPath(aFileName)
{
}

TConnectionSettings::TConnectionSettings(const QString &aServerName, const QString &aServerUser,
                                         const QString &aServerPassword, const QString &aServerDB)
    : ConnectionType(dcServerDB), ServerName(aServerName), ServerUserName(aServerUser),
      ServerPassword(aServerPassword), ServerDatabase(aServerDB),
      ServerDriver("Microsoft ODBC Drivers for SQL Server")
{
}

void TConnectionSettings::LoadFromXML(const xml::Element *aElement)
{
  if (!aElement)
    return;
  // A number other than 1 or 2, say 7, becomes dcUnknown rather than an enum value without a name.
  // When readInt returns false the type stays as it was.
  int type = ConnectionType;
  if (xmlv::readInt(aElement, u"ConnectionType", type))
    ConnectionType = type == dcFileDB || type == dcServerDB ? TDatabaseConnection(type) : dcUnknown;
  xmlv::readText(aElement, u"FileDBPath", FileDBPath);
  xmlv::readText(aElement, u"ServerName", ServerName);
  xmlv::readText(aElement, u"ServerUserName", ServerUserName);
  xmlv::readText(aElement, u"ServerPassword", ServerPassword);
  xmlv::readText(aElement, u"ServerDatabase", ServerDatabase);
  xmlv::readText(aElement, u"ServerDriver", ServerDriver);
}

void TConnectionSettings::SaveToXML(xml::Element *aElement) const
{
  if (!aElement)
    return;
  // ServerPassword is deliberately absent from this list although LoadFromXML reads it; adding it
  // for symmetry would put the password into the configuration file.
  xmlv::writeInt(aElement, "ConnectionType", ConnectionType);
  xmlv::writeText(aElement, "FileDBPath", FileDBPath);
  xmlv::writeText(aElement, "ServerName", ServerName);
  xmlv::writeText(aElement, "ServerUserName", ServerUserName);
  xmlv::writeText(aElement, "ServerDatabase", ServerDatabase);
  xmlv::writeText(aElement, "ServerDriver", ServerDriver);
}

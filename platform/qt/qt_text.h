#pragma once
// Texts between the program (8-bit std::string) and Qt (QString).
//
// The program's own texts are UTF-8; texts taken from files or the instrument may be
// single-byte code-page text. A text that is valid UTF-8 is taken as UTF-8, any other
// as Latin-1, so that no byte turns into a replacement character. Paths use the file
// system's encoding.

#include <QString>
#include <string>

namespace vorn {

QString ToQString(const std::string& text);
std::string FromQString(const QString& text);

QString PathToQString(const std::string& path);
std::string PathFromQString(const QString& path);

}  // namespace vorn
